package com.torv.vm.threads;

import com.torv.vm.heap.Heap;

import com.torv.vm.Memory;
import com.torv.vm.natives.NativeCallStateArea;
import com.torv.vm.Uninterruptible;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.stacks.BuiltinThrows;

/**
 * The runtime's side of a Java thread: its stack, its scheduling state and
 * its links into the scheduler's lists and the monitor queues. A Thread
 * keeps its record in its first field and the record points back at it.
 * Besides the records of Java threads there is the host record, which stands
 * for the operating-system thread that runs the scheduler step (no Java
 * stack, priority 0), and the scheduler's queue anchor.
 *
 * Records have no methods of their own: every operation is a static routine
 * taking the record first. The class runs without preemption points, so each
 * routine changes the lists in one piece; blocking happens only through
 * Scheduler.block and Scheduler.reschedule.
 *
 * The field order is fixed (the collector, stack growth and the native
 * interface read fields by position):
 *
 * <pre>
 * stackTop savedContext stackLimitBase stackArray nativeCallStateArea
 * javaThread joinMonitor name basePriority priority requestedPriority serial
 * state wakeTime runTime inReadyQueue inSleepList interrupted
 * interruptibleWait sliceTicks slot sleepNext sleepPrev readyNext readyPrev
 * waitSetNext entryNext enteringMonitor waitingMonitor ownedMonitors
 * taskContext savedNativeArgs waitObject
 * </pre>
 */
public final class ThreadRecord implements Uninterruptible {
    public static final int NEW = 0;
    public static final int STARTED = 1;
    static final int BLOCKED = 2;
    static final int RUNNING = 3;
    public static final int TERMINATED = 4;
    static final int READY = 5;

    static final int MIN_PRIORITY = 1;
    static final int NORM_PRIORITY = 5;
    static final int MAX_PRIORITY = 10;

    /** The longest time-out in milliseconds whose microseconds still fit a long. */
    static final long MAX_TIMEOUT_MILLIS = 9223372036854775L;

    /** Bytes below stackLimitBase that only the runtime's own paths may borrow. */
    static final int STACK_RESERVE = RuntimeLayout.STACK_RESERVE;

    /** Address just above the stack; it grows down from here. */
    public int stackTop;
    /** While switched out: the address of the saved register block. */
    public int savedContext;
    /** Lowest usable stack address: the stack body plus the reserve. */
    public int stackLimitBase;
    /** The stack; null for the host and once the thread has ended. */
    public byte[] stackArray;
    /**
     * The thread's own native call-state area (NativeCallStateArea), current
     * while it runs; the host's describes the area current when it was made.
     */
    public Object nativeCallStateArea;
    Thread javaThread;
    /** join waits on it; the thread's end notifies it. */
    MonitorRecord joinMonitor;
    /** Null until given or first asked for. */
    String name;
    int basePriority;
    /** The effective priority: basePriority raised by priority inheritance; the queues are ordered by it. */
    int priority;
    /** What Thread.getPriority reports; Thread.setPriority changes only this. */
    int requestedPriority;
    int serial;
    public int state;
    /** Absolute wake-up time in microseconds while on the sleep list. */
    long wakeTime;
    long runTime;
    byte inReadyQueue;
    byte inSleepList;
    byte interrupted;
    /** 1 while sleeping or waiting in a way an interrupt ends. */
    byte interruptibleWait;
    /** Scheduling points counted in the current time slice. */
    int sliceTicks;
    /** Index in the thread table, -1 when not registered. */
    int slot;
    ThreadRecord sleepNext;
    ThreadRecord sleepPrev;
    ThreadRecord readyNext;
    ThreadRecord readyPrev;
    ThreadRecord waitSetNext;
    ThreadRecord entryNext;
    MonitorRecord enteringMonitor;
    MonitorRecord waitingMonitor;
    /** First inflated monitor held; the rest are chained through MonitorRecord.nextOwned. */
    MonitorRecord ownedMonitors;
    Object taskContext;
    /** The native-argument block pointer while switched out. */
    int savedNativeArgs;
    /** The thread's native wait object, made on first use. */
    NativeWaitObject waitObject;

    /** The thread's wait object, made pinned on first use (native code holds its address). */
    public static NativeWaitObject getWaitObject(ThreadRecord t) {
        NativeWaitObject w = t.waitObject;
        if (w == null) {
            Heap.pinNextAllocation();
            w = new NativeWaitObject();
            w.init();
            t.waitObject = w;
        }
        return w;
    }

    // --- construction -------------------------------------------------------------

    /**
     * The record of a new Thread: initialised, given the creating thread's
     * effective priority (5 when that is not a Java priority), its serial
     * number and its name. It takes a slot of the thread table only when it
     * starts: a thread that never starts is not alive, holds no slot and
     * keeps nothing running, and the collector frees it with its Thread.
     * While the scheduler gives the host record its Thread, the host record
     * is returned instead.
     */
    public static ThreadRecord create(Thread thread, Object runnable, String name) {
        ThreadRecord host = Scheduler.hostAwaitingThread;
        if (host != null) {
            Scheduler.hostAwaitingThread = null;
            host.javaThread = thread;
            return host;
        }
        ThreadRecord r = new ThreadRecord();
        init(r, thread, runnable);
        ThreadRecord creator = Scheduler.current;
        int p = creator == null ? NORM_PRIORITY : creator.priority;
        setPriority(r, p >= MIN_PRIORITY && p <= MAX_PRIORITY ? p : NORM_PRIORITY);
        r.serial = Scheduler.nextSerial();
        r.name = name;
        return r;
    }

    /** Stores the Thread, makes the join monitor and inherits the creating thread's task context. */
    static void init(ThreadRecord r, Thread thread, Object runnable) {
        r.javaThread = thread;
        r.joinMonitor = new MonitorRecord();
        ThreadRecord creator = Scheduler.current;
        r.taskContext = creator == null ? null : creator.taskContext;
        r.slot = -1;
    }

    /** All three priorities, without requeueing. */
    static void setPriority(ThreadRecord r, int p) {
        r.basePriority = p;
        r.priority = p;
        r.requestedPriority = p;
    }

    /** Enters a starting thread into the thread table; java.lang.Error when the table is full. */
    static void register(ThreadRecord r) {
        Scheduler.addToThreadTable(r);
    }

    /**
     * The host record: its stack is the calling operating-system thread's,
     * from the outermost frame down by the host stack size; no Java stack,
     * state running.
     */
    static ThreadRecord createHostRecord(int stackTop, int stackSize, Object callStateArea) {
        ThreadRecord r = new ThreadRecord();
        r.stackTop = stackTop;
        r.stackLimitBase = stackTop - stackSize + STACK_RESERVE;
        r.joinMonitor = new MonitorRecord();
        r.state = RUNNING;
        r.slot = -1;
        r.nativeCallStateArea = callStateArea;
        return r;
    }

    // --- life ---------------------------------------------------------------------

    /**
     * Starts a new thread: a slot of the thread table (java.lang.Error when
     * the table is full; the thread stays new), a pinned stack of the
     * scheduler's stack size, the first context at its top, the record in
     * the ready queue, and with yieldNow a reschedule, so a thread of higher
     * priority runs at once. When the stack cannot be allocated the thread
     * ends before it was ever queued (not alive, joiners return) and the
     * allocation's error reaches the caller.
     */
    public static void start(ThreadRecord r, boolean yieldNow) {
        if (r.state != NEW) {
            throw new IllegalThreadStateException();
        }
        register(r);
        r.state = STARTED;
        byte[] stack;
        try {
            stack = Scheduler.newThreadStack();
            r.nativeCallStateArea = NativeCallStateArea.create();
        } catch (RuntimeException e) {
            exit(r);
            throw e;
        } catch (Error e) {
            exit(r);
            throw e;
        }
        int body = Memory.addressOf(stack) + ObjectLayout.ARRAY_ELEMENTS;
        r.stackArray = stack;
        r.stackTop = body + stack.length;
        r.stackLimitBase = body + STACK_RESERVE;
        r.savedContext = ThreadContext.newThreadContext(r.stackTop, r.stackLimitBase + Scheduler.stackHeadroom);
        Scheduler.makeReady(r);
        if (yieldNow) {
            Scheduler.reschedule();
        }
    }

    /**
     * The first Java code of every thread, entered from the thread start
     * routine with the new record current. Never returns: it ends in exit,
     * which switches away for good.
     */
    public static void threadEntry() {
        ThreadRecord self = Scheduler.current;
        try {
            run(self);
        } catch (Throwable e) {
            try {
                e.printStackTrace();
            } catch (Throwable ignored) {
                // Nothing is left to report it with.
            }
        }
        exit(self);
    }

    /** Calls run() of the record's Thread. */
    static void run(ThreadRecord r) {
        Thread t = r.javaThread;
        if (t == null) {
            BuiltinThrows.nullPointer();
            return;
        }
        t.run();
    }

    /**
     * Ends a thread: wakes its joiners, drops its stack (it keeps running on
     * it until the switch), takes it out of every list and the table, and
     * when it is the running thread switches away; nothing resumes it.
     */
    static void exit(ThreadRecord r) {
        if (r.joinMonitor != null) {
            Scheduler.wakeAllWaiters(r.joinMonitor);
        }
        r.stackArray = null;
        r.state = TERMINATED;
        Scheduler.removeReady(r);
        Scheduler.removeSleeper(r);
        Scheduler.removeFromThreadTable(r);
        if (r == Scheduler.current) {
            Scheduler.reschedule();
        }
    }

    public static boolean isAlive(ThreadRecord r) {
        int s = r.state;
        return s == STARTED || s == BLOCKED || s == RUNNING || s == READY;
    }

    /** A new base priority: when it differs, all three change and a queued thread moves to its new place. */
    public static void changePriority(ThreadRecord r, int p) {
        if (p == r.basePriority) {
            return;
        }
        setPriority(r, p);
        if (r.inReadyQueue != 0) {
            Scheduler.requeue(r);
            Scheduler.reschedule();
        }
    }

    /**
     * Waits at most millis and nanos for the thread to end (both 0: without
     * limit), on its join monitor. The caller tests the interrupt afterwards.
     */
    public static void join(ThreadRecord r, long millis, int nanos) {
        if (millis < 0 || nanos < 0 || nanos > 999999) {
            throw new IllegalArgumentException();
        }
        if (!isAlive(r)) {
            return;
        }
        if (r.joinMonitor == null) {
            r.joinMonitor = new MonitorRecord();
        }
        MonitorRecord m = r.joinMonitor;
        ThreadRecord self = Scheduler.current;
        MonitorRecord.enter(m, self);
        if (isAlive(r)) {
            MonitorRecord.wait(m, timeoutMicros(millis, nanos), true);
        }
        MonitorRecord.exit(m);
    }

    /**
     * A time-out of millis and nanos in microseconds, where 0 means no
     * limit: cut to the longest that fits a long, and a wait of 1..999
     * nanoseconds alone becomes 1 microsecond, since truncating it to 0
     * would wait for ever.
     */
    public static long timeoutMicros(long millis, int nanos) {
        if (millis >= MAX_TIMEOUT_MILLIS) {
            return MAX_TIMEOUT_MILLIS * 1000;
        }
        long micros = millis * 1000 + nanos / 1000;
        if (micros == 0 && nanos != 0) {
            return 1;
        }
        return micros;
    }

    /**
     * Sets the interrupt flag; a thread in an interruptible sleep or wait
     * becomes runnable at once.
     */
    public static void interrupt(ThreadRecord r) {
        r.interrupted = 1;
        if (r.interruptibleWait != 0 && r.state == BLOCKED) {
            Scheduler.wake(r);
        }
    }

    /** Tests and clears the running thread's interrupt flag. */
    public static boolean interrupted() {
        ThreadRecord self = Scheduler.current;
        boolean was = self.interrupted != 0;
        self.interrupted = 0;
        return was;
    }

    /** Sleeps the running thread; an interrupted one returns at once (the caller raises the exception). */
    public static void sleep(long micros) {
        ThreadRecord self = Scheduler.current;
        if (self.interrupted != 0) {
            return;
        }
        self.interruptibleWait = 1;
        Scheduler.sleepUntil(self, micros);
        Scheduler.block();
        self.interruptibleWait = 0;
    }

    /** Moves the running thread behind its equals and reschedules. */
    public static void yield() {
        Scheduler.requeue(Scheduler.current);
        Scheduler.reschedule();
    }

    public static Thread currentJavaThread() {
        return Scheduler.current.javaThread;
    }

    // --- what java.lang.Thread reads --------------------------------------------------

    public static String name(ThreadRecord r) {
        return r.name;
    }

    public static void setName(ThreadRecord r, String name) {
        r.name = name;
    }

    public static int serial(ThreadRecord r) {
        return r.serial;
    }

    public static int requestedPriority(ThreadRecord r) {
        return r.requestedPriority;
    }

    public static void setRequestedPriority(ThreadRecord r, int p) {
        r.requestedPriority = p;
    }

    ThreadRecord() {
    }
}
