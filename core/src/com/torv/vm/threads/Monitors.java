package com.torv.vm.threads;

import com.torv.vm.Memory;
import com.torv.vm.UninterruptiblePragma;
import com.torv.vm.heap.Heap;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.objects.VM;
import com.torv.vm.stacks.BuiltinThrows;

/**
 * Object monitors, as compiled code (monitorenter, monitorexit, synchronized
 * methods), the unwinder and Object's wait and notify use them.
 *
 * A lock word of 0 is unlocked; a ThreadRecord is a thin lock held once by
 * that thread; a MonitorRecord is an inflated monitor. An image object's
 * lock word is a fixed odd number 2i + 1 naming slot i of the monitor
 * table, which holds the same three kinds of state. Re-entry, contention,
 * wait and notify inflate. Apart from the set-up of the table, none of
 * these methods has a preemption point (they declare
 * {@link UninterruptiblePragma}); they block only inside MonitorRecord.
 */
public final class Monitors {
    /** Lock states of image objects by slot: null, a ThreadRecord or a MonitorRecord. */
    private static Object[] monitorTable;
    /** Raised by unwinding a synchronized frame whose monitor the thread does not hold. */
    private static IllegalMonitorStateException unownedMonitor;

    /** At VM start: the monitor table with the image's preassigned slots, and the unwinding error. */
    public static void startMonitors() {
        monitorTable = new Object[Memory.loadWord(SchedulerPort.imageHeader() + 4 * VM.HEADER_MONITOR_SLOTS)];
        unownedMonitor = new IllegalMonitorStateException();
    }

    /** Enlarges the monitor table by n slots for the objects of newly installed classes. */
    public static void growMonitorTable(int n) {
        monitorTable = MonitorRecord.grownTable(monitorTable, n);
    }

    /** monitorenter: a free lock word takes the running thread; anything else goes the slow way. */
    public static void monitorEnter(Object object) throws UninterruptiblePragma {
        if (object == null) {
            BuiltinThrows.nullPointer();
            return;
        }
        int lockWord = Memory.addressOf(object) + ObjectLayout.LOCK_WORD;
        ThreadRecord self = Scheduler.current;
        int word = Memory.loadWord(lockWord);
        if (word == 0) {
            Memory.storeWord(lockWord, Memory.addressOf(self));
            return;
        }
        monitorEnterSlow(object, word, self);
    }

    /** An image object's free slot takes the thread; any other held state inflates and enters. */
    static void monitorEnterSlow(Object object, int word, ThreadRecord t) throws UninterruptiblePragma {
        Object state = lockState(word);
        if (state == null && (word & 1) != 0) {
            monitorTable[word >>> 1] = t;
            return;
        }
        MonitorRecord m = state instanceof MonitorRecord ? (MonitorRecord) state : inflate(object);
        MonitorRecord.enter(m, t);
    }

    /** monitorexit: a thin lock of the running thread is freed; anything else goes the slow way. */
    public static void monitorExit(Object object) throws UninterruptiblePragma {
        if (object == null) {
            BuiltinThrows.nullPointer();
            return;
        }
        int lockWord = Memory.addressOf(object) + ObjectLayout.LOCK_WORD;
        ThreadRecord self = Scheduler.current;
        int word = Memory.loadWord(lockWord);
        if (word == Memory.addressOf(self)) {
            Memory.storeWord(lockWord, 0);
            return;
        }
        monitorExitSlow(object, word, self);
    }

    /** An image object's slot held thinly by the thread is freed; an inflated monitor exits once. */
    static void monitorExitSlow(Object object, int word, ThreadRecord t) throws UninterruptiblePragma {
        Object state = lockState(word);
        if (state == t && (word & 1) != 0) {
            monitorTable[word >>> 1] = null;
            return;
        }
        if (!(state instanceof MonitorRecord)) {
            throw new IllegalMonitorStateException();
        }
        MonitorRecord.exit((MonitorRecord) state);
    }

    /**
     * The object's monitor record, made when it has none; a thin holder
     * keeps its hold, now in the record.
     */
    static MonitorRecord inflate(Object object) throws UninterruptiblePragma {
        int lockWord = Memory.addressOf(object) + ObjectLayout.LOCK_WORD;
        int word = Memory.loadWord(lockWord);
        Object state = lockState(word);
        if (state instanceof MonitorRecord) {
            return (MonitorRecord) state;
        }
        MonitorRecord m = new MonitorRecord();
        if (state != null) {
            MonitorRecord.enter(m, (ThreadRecord) state);
        }
        if ((word & 1) != 0) {
            monitorTable[word >>> 1] = m;
        } else {
            Memory.storeWord(Memory.addressOf(object) + ObjectLayout.LOCK_WORD, Memory.addressOf(m));
        }
        return m;
    }

    /** The object's inflated monitor, inflating only when create is set; else null when it has none. */
    public static Object getMonitorRecord(Object object, boolean create) throws UninterruptiblePragma {
        if (object == null) {
            BuiltinThrows.nullPointer();
            return null;
        }
        Object state = lockState(Memory.loadWord(Memory.addressOf(object) + ObjectLayout.LOCK_WORD));
        if (state instanceof MonitorRecord) {
            return state;
        }
        return create ? inflate(object) : null;
    }

    /** Whether the running thread holds the object's lock, thinly or inflated. */
    public static boolean ownsMonitor(Object object) throws UninterruptiblePragma {
        if (object == null) {
            BuiltinThrows.nullPointer();
            return false;
        }
        ThreadRecord self = Scheduler.current;
        Object state = lockState(Memory.loadWord(Memory.addressOf(object) + ObjectLayout.LOCK_WORD));
        return state == self || state instanceof MonitorRecord && ((MonitorRecord) state).owner == self;
    }

    /**
     * Unwinding out of a synchronized frame: releases one hold of the running
     * thread on the object's monitor. When it holds none, the exception
     * becomes the preallocated IllegalMonitorStateException (the
     * preallocated OutOfMemoryError stays).
     */
    public static Throwable releaseMonitorOnUnwind(Throwable e, Object object) throws UninterruptiblePragma {
        int lockWord = Memory.addressOf(object) + ObjectLayout.LOCK_WORD;
        ThreadRecord self = Scheduler.current;
        int word = Memory.loadWord(lockWord);
        Object state = lockState(word);
        if (state == self) {
            if ((word & 1) != 0) {
                monitorTable[word >>> 1] = null;
            } else {
                Memory.storeWord(lockWord, 0);
            }
            return e;
        }
        if (state instanceof MonitorRecord && MonitorRecord.exitIfOwner((MonitorRecord) state)) {
            return e;
        }
        return e == Heap.outOfMemory ? e : unownedMonitor;
    }

    /** Object.wait on an inflated monitor the caller owns (time-out in microseconds, 0: none). */
    public static void waitOnMonitor(Object record, long timeout) throws UninterruptiblePragma {
        MonitorRecord.wait((MonitorRecord) record, timeout, true);
    }

    /** Object.notify (all false) and notifyAll (all true) on an inflated monitor. */
    public static void notifyMonitor(Object record, boolean all) throws UninterruptiblePragma {
        if (all) {
            MonitorRecord.notifyAll((MonitorRecord) record);
        } else {
            MonitorRecord.notify((MonitorRecord) record);
        }
    }

    /** The lock state a lock word names: null (free), a ThreadRecord or a MonitorRecord. */
    private static Object lockState(int word) throws UninterruptiblePragma {
        if ((word & 1) != 0) {
            return monitorTable[word >>> 1];
        }
        return Memory.objectAt(word);
    }

    private Monitors() {
    }
}
