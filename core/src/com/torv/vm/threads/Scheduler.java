package com.torv.vm.threads;

import com.torv.vm.Memory;
import com.torv.vm.natives.NativeCallStateArea;
import com.torv.vm.Uninterruptible;
import com.torv.vm.boot.VMControl;
import com.torv.vm.heap.Heap;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.natives.RuntimeSupport;

/**
 * Green threads: every Java thread runs on the one VM thread, and this
 * class decides which. It keeps the ready queue (descending effective
 * priority, first in first out among equals; the running thread stays in
 * it, normally at its head), the unordered sleep list and the thread table,
 * and switches stacks between threads; {@link MonitorQueues} keeps the
 * monitors' queues in priority order.
 *
 * The host record stands for the VM thread's own execution. It has priority
 * 0, so it sits behind every Java thread and is dispatched only when no Java
 * thread can run or when its budget's sleep ends; running the host means
 * returning from the scheduler step xIterate to the native main loop.
 *
 * The ready queue and the sleep list hang off the anchor record (readyNext,
 * sleepNext); the first member's prev link is the anchor, the last member's
 * next link null. The ready queue is never empty while Java runs: the host
 * stays in it.
 *
 * A switch saves the running thread's registers on its own stack
 * (ThreadContext.switchThread), which calls contextSaved with the block's
 * address; the decision (pickNext) ends in dispatch, which resumes the
 * chosen thread's block and never returns. The class runs without
 * preemption points and allocates nothing on the switch path.
 */
public final class Scheduler implements Uninterruptible {
    /** Largest budget in milliseconds whose microseconds fit an int. */
    static final int MAX_BUDGET = 2147483;
    /** Step results: run again at once; the VM has ended; a Java thread asked to return. */
    static final int RESULT_AGAIN = RuntimeLayout.STEP_AGAIN;
    static final int RESULT_ENDED = RuntimeLayout.STEP_ENDED;
    static final int RESULT_RETURNED = RuntimeLayout.STEP_RETURNED;
    /** Step result: nothing will wake before something outside does. */
    static final int WAIT_FOREVER = RuntimeLayout.STEP_WAIT_FOREVER;
    /** A thread shares the processor with its equals after this many scheduling points. */
    static final int SLICE_TICKS = 9;
    /** Above every Java priority: where the woken host is put for one decision. */
    static final int HOST_WAKE_PRIORITY = 11;
    static final long NEVER = 0x7FFFFFFFFFFFFFFFL;

    // Image header words the scheduler reads.
    static final int HEADER_INITIAL_STACK = ImageHeaderWords.INITIAL_STACK;
    static final int HEADER_STACK_HEADROOM = ImageHeaderWords.STACK_HEADROOM;
    static final int HEADER_THREAD_TABLE = ImageHeaderWords.THREAD_TABLE_SIZE;
    static final int HEADER_TICK_PERIOD = ImageHeaderWords.TICK_PERIOD;
    /** Part of the initial stack given separately at start: at most this many bytes. */
    static final int FIRST_STACK_PART = 4096;

    /** The saved frame pointer of a compiled frame, below its frame pointer. */
    private static final int SAVED_FP = RuntimeLayout.FRAME_CALLER_FP;

    static ThreadRecord anchor;
    public static ThreadRecord current;
    public static ThreadRecord hostThread;
    /** While init gives the host its Thread: the record that Thread takes. */
    static ThreadRecord hostAwaitingThread;
    public static ThreadRecord[] threadTable;
    static int lowestFreeSlot;
    static int serialCounter;
    static int liveCount;
    static boolean returnToHostFlag;
    static boolean vmEnd;
    static long lastSwitchTime;
    static long now;
    /** While a Java thread runs: the host's saved stack pointer and stack base; 0 while the host runs. */
    static int hostStackPointer;
    static int hostStackBase;
    /** Bytes of a new thread stack, split as the image header says. */
    static int firstStackPart;
    static int restStackPart;
    /** Bytes between a thread's lowest usable address and its Java limit. */
    public static int stackHeadroom;

    // --- start ------------------------------------------------------------------------

    /**
     * At VM start, before any Java thread: hands the tick period to the port
     * layer and makes a host record for the calling thread current.
     */
    public static void start() {
        int header = SchedulerPort.imageHeader();
        SchedulerPort.setTickPeriod(Memory.loadWord(header + 4 * HEADER_TICK_PERIOD));
        adoptHost(ThreadRecord.createHostRecord(outermostFrame(), SchedulerPort.hostStackSize(),
                NativeCallStateArea.adoptCurrent()));
    }

    /** The host record current, and no queues until init (a restart drops the old ones). */
    static void adoptHost(ThreadRecord host) {
        anchor = null;
        hostThread = host;
        current = host;
        hostStackPointer = 0;
        SchedulerPort.publishHostStack(0, 0);
    }

    /** The frame at the end of the calling thread's frame chain. */
    private static int outermostFrame() {
        int fp = RuntimeSupport.framePointer();
        for (int up = Memory.loadWord(fp + SAVED_FP); up != 0; up = Memory.loadWord(fp + SAVED_FP)) {
            fp = up;
        }
        return fp;
    }

    /**
     * At boot, after start: the stack size of new threads, the queue
     * anchor, the host's Thread (serial 0, priority 0), an empty thread
     * table, and the host as the only ready thread.
     */
    public static void init() {
        int header = SchedulerPort.imageHeader();
        int stack = Memory.loadWord(header + 4 * HEADER_INITIAL_STACK);
        firstStackPart = Math.min(stack / 4, FIRST_STACK_PART);
        restStackPart = stack - firstStackPart;
        stackHeadroom = Memory.loadWord(header + 4 * HEADER_STACK_HEADROOM);
        anchor = new ThreadRecord();
        ThreadRecord host = hostThread;
        hostAwaitingThread = host;
        Thread thread = new Thread();
        hostAwaitingThread = null;
        host.javaThread = thread;
        host.serial = 0;
        host.basePriority = 0;
        host.priority = 0;
        host.requestedPriority = 0;
        threadTable = new ThreadRecord[Memory.loadWord(header + 4 * HEADER_THREAD_TABLE)];
        lowestFreeSlot = 0;
        serialCounter = 0;
        liveCount = 0;
        PolledWaitObjects.reset();
        returnToHostFlag = false;
        vmEnd = false;
        current = host;
        host.state = ThreadRecord.RUNNING;
        makeReady(host);
        lastSwitchTime = SchedulerPort.currentTimeMicros();
        now = lastSwitchTime;
    }

    /** A pinned stack array for a new thread. */
    static byte[] newThreadStack() {
        Heap.pinNextAllocation();
        return new byte[firstStackPart + restStackPart];
    }

    // --- the scheduler step -------------------------------------------------------------

    /**
     * The step the VM main loop runs with a budget in milliseconds: -3 when
     * the VM has ended, -1 to be called again at once, else how many
     * milliseconds the VM thread may wait (0x7FFFFFFF: until woken).
     * Anything escaping the step is fatal.
     */
    public static int xIterate(int budget) {
        int result;
        try {
            result = runFor(budget);
            if (vmEnd) {
                vmEnd = false;
                result = RESULT_ENDED;
            }
        } catch (Throwable e) {
            fatal(e);
            return RESULT_ENDED;
        }
        return result == RESULT_RETURNED ? RESULT_AGAIN : result;
    }

    private static void fatal(Throwable e) {
        try {
            e.printStackTrace();
        } catch (Throwable ignored) {
            // The message below is all that can still be said.
        }
        SchedulerPort.fatalError();
    }

    /**
     * Runs Java threads for at most budget milliseconds (0 or less: until
     * none is ready) and answers the step's result: -4 or -1 when the budget
     * ran out (-4 when a Java thread asked to return), else the wait time.
     */
    static int runFor(int budget) {
        ThreadRecord host = hostThread;
        if (current != host || budget > MAX_BUDGET) {
            throw new RuntimeException();
        }
        returnToHostFlag = false;
        requeue(host);
        if (budget > 0) {
            sleepUntil(host, budget * 1000L);
        }
        do {
            reschedule();
        } while (PolledWaitObjects.flagSet() && (host.inSleepList != 0 || budget <= 0));
        int result;
        if (host.inSleepList == 0 && budget > 0) {
            result = returnToHostFlag ? RESULT_RETURNED : RESULT_AGAIN;
        } else {
            removeSleeper(host);
            result = waitTime();
        }
        if (liveCount == 0 || VMControl.stopRequested()) {
            vmEnd = true;
        }
        return result;
    }

    /** Milliseconds from the last dispatch to the earliest sleeper's wake-up, within 0..0x7FFFFFFF. */
    static int waitTime() {
        ThreadRecord s = anchor.sleepNext;
        if (s == null) {
            return WAIT_FOREVER;
        }
        long earliest = s.wakeTime;
        for (s = s.sleepNext; s != null; s = s.sleepNext) {
            if (s.wakeTime < earliest) {
                earliest = s.wakeTime;
            }
        }
        long millis = (earliest - lastSwitchTime) / 1000;
        if (millis < 0) {
            return 0;
        }
        return millis > WAIT_FOREVER ? WAIT_FOREVER : (int) millis;
    }

    /**
     * Makes the step return soon: the host is put to sleep for no time, so
     * the next decision wakes it and runs it first.
     */
    public static void returnToHost() {
        if (current == hostThread) {
            return;
        }
        returnToHostFlag = true;
        sleepUntil(hostThread, 0);
        reschedule();
    }

    // --- switching ------------------------------------------------------------------------

    /**
     * Switches away from the running thread, which stays runnable. Before
     * init (boot code releasing an inflated monitor) only the host exists,
     * so there is nothing to switch to.
     */
    static void reschedule() {
        if (anchor == null) {
            return;
        }
        ThreadRecord cur = current;
        if (cur.state == ThreadRecord.RUNNING) {
            cur.state = ThreadRecord.READY;
        }
        ThreadContext.switchThread();
    }

    /** Switches away from the running thread, which leaves the ready queue until something wakes it. */
    static void block() {
        ThreadRecord cur = current;
        removeReady(cur);
        cur.state = ThreadRecord.BLOCKED;
        ThreadContext.switchThread();
    }

    /** Called by ThreadContext.switchThread with the running thread's saved block; never returns. */
    public static void contextSaved(int savedContext) {
        current.savedContext = savedContext;
        if (SchedulerPort.onHostStack()) {
            // Its frames lie below the host's saved context, which the host would overwrite.
            VMControl.fatalError("a thread switch in Java that a generated native frame called", null);
        }
        current.savedNativeArgs = SchedulerPort.nativeArgs();
        pickNext();
    }

    /**
     * Called at a preemption point that found a switch request, with the
     * running thread's saved block: re-arms the tick and decides; never
     * returns.
     */
    public static void preempted(int savedContext) {
        ThreadRecord cur = current;
        if (cur == null) {
            // Java the host calls while no thread runs (the VM's stop, after
            // every thread ended) has nothing to switch to: a late tick only
            // resumes it in place.
            ThreadContext.resume(savedContext);
        }
        if (anchor == null) {
            // A tick taken while the VM starts, before init has made the
            // queues (a slow start, or a request left over from the run
            // before a restart): only the host exists, so it goes on in
            // place, and the next tick comes as usual.
            SchedulerPort.armTick();
            ThreadContext.resume(savedContext);
            return;
        }
        if (SchedulerPort.onHostStack()) {
            // Java that a generated native called runs below the host's
            // saved context: no other thread (the host least) may run before
            // it returns.
            SchedulerPort.armTick();
            ThreadContext.resume(savedContext);
        }
        cur.savedContext = savedContext;
        cur.savedNativeArgs = SchedulerPort.nativeArgs();
        if (cur.state == ThreadRecord.RUNNING) {
            cur.state = ThreadRecord.READY;
        }
        SchedulerPort.armTick();
        pickNext();
    }

    /**
     * The scheduling decision: account the running thread's time, wake the
     * sleepers that are due, share the processor among equals every ten
     * decisions, put a woken host first, and dispatch.
     */
    static void pickNext() {
        long t = SchedulerPort.currentTimeMicros();
        ThreadRecord cur = current;
        cur.runTime += t - lastSwitchTime;
        lastSwitchTime = t;
        now = t;
        boolean hostWoken = wakeSleepers(t);
        if (PolledWaitObjects.flagSet()) {
            PolledWaitObjects.poll();
        }
        ThreadRecord next = cur.readyNext;
        if (cur.sliceTicks > SLICE_TICKS && next != null && next != cur && next.priority == cur.priority) {
            requeue(cur);
            cur.sliceTicks = 0;
        } else {
            cur.sliceTicks++;
        }
        if (hostWoken) {
            ThreadRecord host = hostThread;
            host.priority = HOST_WAKE_PRIORITY;
            requeue(host);
            host.priority = 0;
        }
        dispatch();
    }

    /** Readies every sleeper due at time t; true when the host was among them. */
    private static boolean wakeSleepers(long t) {
        boolean hostWoken = false;
        ThreadRecord s = anchor.sleepNext;
        while (s != null) {
            ThreadRecord following = s.sleepNext;
            if (s.wakeTime <= t) {
                removeSleeper(s);
                makeReady(s);
                if (s == hostThread) {
                    hostWoken = true;
                }
            }
            s = following;
        }
        return hostWoken;
    }

    /** Resumes the head of the ready queue; never returns. */
    static void dispatch() {
        ThreadRecord prev = current;
        ThreadRecord next = anchor.readyNext;
        lastSwitchTime = now;
        next.state = ThreadRecord.RUNNING;
        current = next;
        if (next != prev) {
            ThreadRecord host = hostThread;
            if (prev == host) {
                hostStackPointer = host.savedContext;
                hostStackBase = host.stackLimitBase;
            }
            if (next == host) {
                hostStackPointer = 0;
            }
            SchedulerPort.publishHostStack(hostStackPointer, hostStackBase);
            SchedulerPort.installStackLimits(next.stackLimitBase, next.stackArray != null ? next.stackLimitBase + stackHeadroom : 0);
        }
        SchedulerPort.setNativeArgs(next.savedNativeArgs);
        if (next != prev) {
            // Last before the switch: no native call may land in the wrong area.
            NativeCallStateArea.switchAreas(prev.nativeCallStateArea, next.nativeCallStateArea);
        }
        ThreadContext.resume(next.savedContext);
    }

    // --- the ready queue and the sleep list ----------------------------------------------------

    /** Into the ready queue behind every thread of equal or higher priority, unless already in it. */
    static void makeReady(ThreadRecord r) {
        if (r.inReadyQueue != 0) {
            return;
        }
        int p = r.priority;
        ThreadRecord prev = anchor;
        while (prev.readyNext != null && prev.readyNext.priority >= p) {
            prev = prev.readyNext;
        }
        ThreadRecord next = prev.readyNext;
        r.readyPrev = prev;
        r.readyNext = next;
        prev.readyNext = r;
        if (next != null) {
            next.readyPrev = r;
        }
        r.inReadyQueue = 1;
    }

    static void removeReady(ThreadRecord r) {
        if (r.inReadyQueue == 0) {
            return;
        }
        ThreadRecord next = r.readyNext;
        r.readyPrev.readyNext = next;
        if (next != null) {
            next.readyPrev = r.readyPrev;
        }
        r.readyNext = null;
        r.readyPrev = null;
        r.inReadyQueue = 0;
    }

    /** Moves a thread behind its equals (and into its place after a priority change). */
    static void requeue(ThreadRecord r) {
        removeReady(r);
        makeReady(r);
    }

    /**
     * Sets the wake-up time delay microseconds from now (never past the
     * latest time) and puts the thread on the sleep list unless it is on it.
     */
    static void sleepUntil(ThreadRecord r, long delay) {
        long t = SchedulerPort.currentTimeMicros();
        long wake = t + delay;
        r.wakeTime = delay > 0 && wake < t ? NEVER : wake;
        if (r.inSleepList != 0) {
            return;
        }
        ThreadRecord first = anchor.sleepNext;
        r.sleepPrev = anchor;
        r.sleepNext = first;
        anchor.sleepNext = r;
        if (first != null) {
            first.sleepPrev = r;
        }
        r.inSleepList = 1;
    }

    static void removeSleeper(ThreadRecord r) {
        if (r.inSleepList == 0) {
            return;
        }
        ThreadRecord next = r.sleepNext;
        r.sleepPrev.sleepNext = next;
        if (next != null) {
            next.sleepPrev = r.sleepPrev;
        }
        r.sleepNext = null;
        r.sleepPrev = null;
        r.inSleepList = 0;
    }

    // --- threads in monitor queues (kept in order by MonitorQueues) -------------------------------

    /**
     * Makes a blocked thread runnable at once (an interrupt): out of the
     * wait set or entry queue it is in, and off the sleep list, so that a
     * time-out cannot wake it again later from some other wait.
     */
    static void wake(ThreadRecord t) {
        if (t.waitingMonitor != null) {
            MonitorQueues.dequeueWaiter(t.waitingMonitor, t);
        }
        if (t.enteringMonitor != null) {
            MonitorQueues.dequeueEntry(t.enteringMonitor, t);
        }
        removeSleeper(t);
        makeReady(t);
    }

    /** Sets a thread's effective priority and moves it to its place in every queue it is in. */
    static void setEffectivePriority(ThreadRecord t, int p) {
        t.priority = p;
        if (t.inReadyQueue != 0) {
            requeue(t);
        }
        MonitorQueues.reorder(t);
    }

    /** Readies every waiter of a monitor, off the sleep list. */
    static void wakeAllWaiters(MonitorRecord m) {
        while (m.waitSet != null) {
            ThreadRecord t = m.waitSet;
            MonitorQueues.dequeueWaiter(m, t);
            removeSleeper(t);
            makeReady(t);
        }
    }

    // --- the thread table ------------------------------------------------------------------------

    /** The next thread serial number: 1, 2, 3 ..., never reused. */
    static int nextSerial() {
        return ++serialCounter;
    }

    /**
     * Registers a started thread in the lowest free slot; java.lang.Error
     * when the table is full. The registered threads are the live ones: the
     * VM ends when none is left.
     */
    static void addToThreadTable(ThreadRecord r) {
        ThreadRecord[] table = threadTable;
        int slot = lowestFreeSlot;
        if (slot >= table.length) {
            throw new Error();
        }
        table[slot] = r;
        r.slot = slot;
        liveCount++;
        int free = slot + 1;
        while (free < table.length && table[free] != null) {
            free++;
        }
        lowestFreeSlot = free;
    }

    static void removeFromThreadTable(ThreadRecord r) {
        int slot = r.slot;
        if (slot < 0) {
            return;
        }
        threadTable[slot] = null;
        if (slot < lowestFreeSlot) {
            lowestFreeSlot = slot;
        }
        r.slot = -1;
        liveCount--;
    }

    /** Registered threads that are alive (Thread.activeCount). */
    public static int activeCount() {
        int n = 0;
        ThreadRecord[] table = threadTable;
        for (int i = 0; i < table.length; i++) {
            if (table[i] != null && ThreadRecord.isAlive(table[i])) {
                n++;
            }
        }
        return n;
    }

    // --- accessors ---------------------------------------------------------------------------------

    /** The bootstrap's priority change: 1..10, else IllegalArgumentException. */
    public static void setThreadPriority(Thread thread, int priority) {
        if (priority < ThreadRecord.MIN_PRIORITY || priority > ThreadRecord.MAX_PRIORITY) {
            throw new IllegalArgumentException();
        }
        ThreadRecord.changePriority(recordOf(thread), priority);
    }

    /** A Thread's record: its first field. */
    public static ThreadRecord recordOf(Thread thread) {
        return (ThreadRecord) Memory.objectAt(Memory.loadWord(Memory.addressOf(thread) + ObjectLayout.FIRST_FIELD));
    }

    public static Thread currentThread() {
        return current.javaThread;
    }

    public static Thread hostThread() {
        return hostThread.javaThread;
    }

    public static Object currentWaitObject() {
        return current.waitObject;
    }

    public static Object currentTaskContext() {
        return current.taskContext;
    }

    public static void setCurrentTaskContext(Object context) {
        current.taskContext = context;
    }

    private Scheduler() {
    }
}
