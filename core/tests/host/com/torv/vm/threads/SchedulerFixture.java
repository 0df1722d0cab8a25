package com.torv.vm.threads;

import com.torv.vm.HostMemory;
import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.objects.VM;
import com.torv.tools.imagebuilder.SimulatedMemory;

/**
 * A fresh scheduler over simulated memory: an image header with the
 * scheduler's words, the host record current, the monitor table, and a
 * region for objects that can be locked. Threads are records registered in
 * the thread table and queued as if started; they run through the host
 * ThreadContext's behaviours.
 */
final class SchedulerFixture {
    static final int HEADER = 0x00100000;
    static final int SWITCH_REQUEST = HEADER + 0x100;
    static final int OBJECTS = 0x00200000;
    static final int MONITOR_SLOTS = 8;
    static final int THREAD_TABLE = 64;
    static final long START = 1000000;

    final SimulatedMemory memory = new SimulatedMemory();
    private final SimulatedMemory.Region objects;
    final ThreadRecord host;

    SchedulerFixture() {
        memory.map("header", HEADER, 0x200);
        objects = memory.map("objects", OBJECTS, 0x10000);
        header(Scheduler.HEADER_INITIAL_STACK, 22000);
        header(VM.HEADER_MONITOR_SLOTS, MONITOR_SLOTS);
        header(Scheduler.HEADER_STACK_HEADROOM, 12500);
        header(Scheduler.HEADER_THREAD_TABLE, THREAD_TABLE);
        header(Scheduler.HEADER_TICK_PERIOD, 10000);
        HostMemory.install(memory);
        ThreadContext.reset();
        SchedulerPort.time = START;
        SchedulerPort.ticksArmed = 0;
        host = ThreadRecord.createHostRecord(0x7000, 4096, null);
        Scheduler.adoptHost(host);
        Scheduler.init();
        Monitors.startMonitors();
    }

    private void header(int word, int value) {
        memory.storeWord(HEADER + 4 * word, value);
    }

    /** A registered thread of a priority, ready as if started. */
    ThreadRecord thread(int priority) {
        ThreadRecord r = ThreadRecord.create(null, null, null);
        ThreadRecord.setPriority(r, priority);
        ThreadRecord.register(r);
        r.state = ThreadRecord.STARTED;
        Scheduler.makeReady(r);
        return r;
    }

    /** Makes a thread the running one, as a dispatch would. */
    static void runAs(ThreadRecord r) {
        Scheduler.makeReady(r);
        Scheduler.current = r;
        r.state = ThreadRecord.RUNNING;
    }

    /** What the thread does each time it is dispatched. */
    static void behave(ThreadRecord r, Runnable step) {
        ThreadContext.behaviour.put(r, step);
    }

    /** A lockable heap object (lock word 0). */
    Object object() {
        Object o = new Object();
        memory.bind(o, memory.allocate(objects, 16, 8));
        return o;
    }

    /** An image object whose lock word names a monitor-table slot. */
    Object imageObject(int slot) {
        Object o = object();
        memory.storeWord(memory.addressOf(o) + ObjectLayout.LOCK_WORD, 2 * slot + 1);
        return o;
    }

    static int lockWord(Object o) {
        return Memory.loadWord(Memory.addressOf(o) + ObjectLayout.LOCK_WORD);
    }

    /** The ready queue from its head. */
    static String readyQueue(ThreadRecord... named) {
        StringBuilder s = new StringBuilder();
        for (ThreadRecord r = Scheduler.anchor.readyNext; r != null; r = r.readyNext) {
            s.append(name(r, named));
        }
        return s.toString();
    }

    /** Names records by their position in named: a, b, c ...; the host is h. */
    static String name(ThreadRecord r, ThreadRecord... named) {
        if (r == Scheduler.hostThread) {
            return "h";
        }
        for (int i = 0; i < named.length; i++) {
            if (named[i] == r) {
                return String.valueOf((char) ('a' + i));
            }
        }
        return "?";
    }
}
