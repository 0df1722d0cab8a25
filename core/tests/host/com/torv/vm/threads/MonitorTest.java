package com.torv.vm.threads;

import com.torv.vm.Memory;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import org.junit.Test;

/**
 * Object monitors: thin locks, inflation, image objects' table slots,
 * hand-over with priority inheritance, wait and notify. Threads are played
 * by the host ThreadContext. Host only.
 */
public class MonitorTest {
    private final SchedulerFixture f = new SchedulerFixture();

    private static MonitorRecord record(Object o) {
        return (MonitorRecord) Monitors.getMonitorRecord(o, false);
    }

    @Test
    public void aFirstLockIsThinAndASecondEntryInflates() {
        ThreadRecord a = f.thread(5);
        SchedulerFixture.runAs(a);
        Object o = f.object();
        Monitors.monitorEnter(o);
        assertEquals(Memory.addressOf(a), SchedulerFixture.lockWord(o));
        assertTrue(Monitors.ownsMonitor(o));
        assertNull("a thin lock has no record", record(o));
        Monitors.monitorEnter(o);
        MonitorRecord m = record(o);
        assertEquals(Memory.addressOf(m), SchedulerFixture.lockWord(o));
        assertSame(a, m.owner);
        assertEquals(1, m.count);
        assertSame(m, a.ownedMonitors);
        Monitors.monitorExit(o);
        Monitors.monitorExit(o);
        assertNull(m.owner);
        assertEquals(0, m.flags & MonitorRecord.LOCKED);
        assertNull(a.ownedMonitors);
        assertFalse(Monitors.ownsMonitor(o));
        try {
            Monitors.monitorExit(o);
            fail("exit of an unlocked monitor");
        } catch (IllegalMonitorStateException expected) {
            // no message
            assertNull(expected.getMessage());
        }
    }

    @Test
    public void imageObjectsKeepTheirLockInTheirTableSlot() {
        ThreadRecord a = f.thread(5);
        SchedulerFixture.runAs(a);
        Object o = f.imageObject(3);
        Monitors.monitorEnter(o);
        assertEquals(7, SchedulerFixture.lockWord(o));
        assertTrue(Monitors.ownsMonitor(o));
        Monitors.monitorEnter(o);
        MonitorRecord m = record(o);
        assertSame(a, m.owner);
        assertEquals(7, SchedulerFixture.lockWord(o));
        Monitors.monitorExit(o);
        Monitors.monitorExit(o);
        assertFalse(Monitors.ownsMonitor(o));

        Object thin = f.imageObject(4);
        Monitors.monitorEnter(thin);
        Monitors.monitorExit(thin);
        assertFalse(Monitors.ownsMonitor(thin));
        assertNull(record(thin));
    }

    @Test
    public void nullObjectsRaiseNullPointerException() {
        Runnable[] uses = {
            () -> Monitors.monitorEnter(null),
            () -> Monitors.monitorExit(null),
            () -> Monitors.ownsMonitor(null),
            () -> Monitors.getMonitorRecord(null, true),
        };
        for (Runnable use : uses) {
            try {
                use.run();
                fail("accepted null");
            } catch (NullPointerException expected) {
                // as compiled code's monitorenter does
            }
        }
    }

    @Test
    public void aBlockedHigherPriorityThreadRaisesTheOwnerUntilItHandsTheMonitorOver() {
        ThreadRecord low = f.thread(3);
        ThreadRecord high = f.thread(8);
        Object o = f.object();
        SchedulerFixture.runAs(low);
        Monitors.monitorEnter(o);
        int[] seen = new int[2];
        SchedulerFixture.behave(low, () -> {
            seen[0] = low.priority;
            seen[1] = record(o).entryQueue == high ? 1 : 0;
            Monitors.monitorExit(o);
        });
        SchedulerFixture.runAs(high);
        Monitors.monitorEnter(o);
        assertEquals("the owner ran at the blocked thread's priority", 8, seen[0]);
        assertEquals(1, seen[1]);
        MonitorRecord m = record(o);
        assertSame(high, Scheduler.current);
        assertSame(high, m.owner);
        assertEquals(0, m.count);
        assertEquals(3, low.priority);
        assertEquals(0, m.flags & MonitorRecord.RAISED_OWNER);
        assertNull(high.enteringMonitor);
        assertEquals("bah", SchedulerFixture.readyQueue(low, high));
    }

    @Test
    public void inheritanceFollowsTheChainAndReleaseFallsBackToTheNextWaiter() {
        ThreadRecord owner = f.thread(2);
        ThreadRecord middle = f.thread(4);
        MonitorRecord first = new MonitorRecord();
        MonitorRecord second = new MonitorRecord();
        MonitorRecord other = new MonitorRecord();
        MonitorRecord.enter(first, owner);
        MonitorRecord.enter(other, owner);
        MonitorRecord.enter(second, middle);
        // middle waits for first; a thread of 6 waits for other; one of 9 arrives at second
        MonitorQueues.enqueueEntry(first, middle);
        ThreadRecord six = f.thread(6);
        MonitorQueues.enqueueEntry(other, six);
        ThreadRecord nine = f.thread(9);
        SchedulerFixture.runAs(nine);
        MonitorRecord.acquire(second, nine);
        assertEquals(9, middle.priority);
        assertEquals(9, owner.priority);
        assertTrue((first.flags & MonitorRecord.RAISED_OWNER) != 0);

        SchedulerFixture.runAs(owner);
        MonitorRecord.release(first);
        assertEquals("the first waiter of a monitor still owned", 6, owner.priority);
        assertSame(middle, first.owner);
        assertEquals(1, middle.inReadyQueue);
    }

    @Test
    public void waitReleasesEveryHoldAndComesBackWithThem() {
        ThreadRecord waiter = f.thread(5);
        ThreadRecord notifier = f.thread(5);
        Object o = f.object();
        SchedulerFixture.runAs(waiter);
        Monitors.monitorEnter(o);
        Monitors.monitorEnter(o);
        Monitors.monitorEnter(o);
        MonitorRecord m = record(o);
        boolean[] ownedFree = new boolean[1];
        int[] turns = new int[1];
        SchedulerFixture.behave(notifier, () -> {
            if (turns[0]++ > 0) {
                Scheduler.block();
                return;
            }
            ownedFree[0] = m.owner == null && m.waitSet == waiter;
            Monitors.monitorEnter(o);
            MonitorRecord.notify(m);
            Monitors.monitorExit(o);
        });
        MonitorRecord.wait(m, 0, true);
        assertTrue("the wait released the monitor", ownedFree[0]);
        assertSame(waiter, m.owner);
        assertEquals(2, m.count);
        assertNull(m.waitSet);
        assertNull(waiter.waitingMonitor);
        assertEquals(0, waiter.interruptibleWait);
    }

    @Test
    public void anInterruptedThreadDoesNotWaitAndATimedWaitEndsOnTime() {
        ThreadRecord a = f.thread(5);
        Object o = f.object();
        SchedulerFixture.runAs(a);
        Monitors.monitorEnter(o);
        MonitorRecord m = (MonitorRecord) Monitors.getMonitorRecord(o, true);
        a.interrupted = 1;
        int switches = ThreadContext.switches;
        MonitorRecord.wait(m, 0, true);
        assertEquals(switches, ThreadContext.switches);
        assertSame(a, m.owner);
        assertTrue(ThreadRecord.interrupted());
        assertFalse(ThreadRecord.interrupted());

        // A timed wait: the host runs while the thread sleeps; the next decision after the time wakes it.
        SchedulerFixture.behave(f.host, () -> {
            SchedulerPort.time += 20000;
            Scheduler.reschedule();
        });
        long start = SchedulerPort.time;
        MonitorRecord.wait(m, 15000, true);
        assertEquals(start + 20000, SchedulerPort.time);
        assertSame(a, m.owner);
        assertNull(m.waitSet);
        assertEquals(0, a.inSleepList);
    }

    @Test
    public void interruptEndsAnInterruptibleWaitOnlyAndNotifyBoostKeepsTheQueueSorted() {
        ThreadRecord a = f.thread(5);
        ThreadRecord b = f.thread(7);
        ThreadRecord c = f.thread(6);
        MonitorRecord m = new MonitorRecord();
        MonitorRecord.enter(m, a);
        MonitorQueues.enqueueWaiter(m, b);
        Scheduler.removeReady(b);
        b.state = ThreadRecord.BLOCKED;
        Scheduler.sleepUntil(b, 1000000);

        ThreadRecord.interrupt(b);
        assertEquals("not an interruptible wait: only the flag", 0, b.inReadyQueue);
        assertEquals(1, b.interrupted);

        SchedulerFixture.runAs(a);
        MonitorRecord.notify(m);
        assertEquals(1, b.inReadyQueue);
        assertEquals(0, b.inSleepList);
        assertEquals("the notifier runs at the woken thread's priority, in its place", 7, a.priority);
        assertEquals("abch", SchedulerFixture.readyQueue(a, b, c));

        ThreadRecord d = f.thread(5);
        MonitorRecord n = new MonitorRecord();
        MonitorRecord.enter(n, a);
        MonitorQueues.enqueueWaiter(n, d);
        Scheduler.removeReady(d);
        d.state = ThreadRecord.BLOCKED;
        d.interruptibleWait = 1;
        Scheduler.sleepUntil(d, 1000000);
        ThreadRecord.interrupt(d);
        assertNull(n.waitSet);
        assertEquals(1, d.inReadyQueue);
        assertEquals("no later time-out wakes it again", 0, d.inSleepList);
    }

    @Test
    public void notifyAndWaitNeedTheOwner() {
        ThreadRecord a = f.thread(5);
        ThreadRecord b = f.thread(5);
        MonitorRecord m = new MonitorRecord();
        MonitorRecord.enter(m, a);
        SchedulerFixture.runAs(b);
        Runnable[] uses = {
            () -> MonitorRecord.notify(m),
            () -> MonitorRecord.notifyAll(m),
            () -> MonitorRecord.wait(m, 0, true),
            () -> MonitorRecord.exit(m),
        };
        for (Runnable use : uses) {
            try {
                use.run();
                fail("a thread that does not own the monitor");
            } catch (IllegalMonitorStateException expected) {
                // no message
            }
        }
        assertFalse(MonitorRecord.exitIfOwner(m));
        assertSame(a, m.owner);
    }

    @Test
    public void unwindingReleasesOneHoldOrReportsTheUnownedMonitor() {
        ThreadRecord a = f.thread(5);
        SchedulerFixture.runAs(a);
        Throwable e = new RuntimeException();
        Object thin = f.object();
        Object image = f.imageObject(2);
        Object inflated = f.object();
        Monitors.monitorEnter(thin);
        Monitors.monitorEnter(image);
        Monitors.monitorEnter(inflated);
        Monitors.monitorEnter(inflated);
        assertSame(e, Monitors.releaseMonitorOnUnwind(e, thin));
        assertSame(e, Monitors.releaseMonitorOnUnwind(e, image));
        assertSame(e, Monitors.releaseMonitorOnUnwind(e, inflated));
        assertTrue(Monitors.ownsMonitor(inflated));
        assertSame(e, Monitors.releaseMonitorOnUnwind(e, inflated));
        assertFalse(Monitors.ownsMonitor(thin) || Monitors.ownsMonitor(image) || Monitors.ownsMonitor(inflated));
        Throwable replaced = Monitors.releaseMonitorOnUnwind(e, thin);
        assertTrue(replaced instanceof IllegalMonitorStateException);
        assertSame(replaced, Monitors.releaseMonitorOnUnwind(e, image));
    }

    @Test
    public void joinReturnsAtOnceForAnEndedThreadAndWhenTheThreadEnds() {
        ThreadRecord worker = f.thread(5);
        ThreadRecord joiner = f.thread(5);
        worker.state = ThreadRecord.TERMINATED;
        SchedulerFixture.runAs(joiner);
        int switches = ThreadContext.switches;
        ThreadRecord.join(worker, 0, 0);
        assertEquals(switches, ThreadContext.switches);

        worker.state = ThreadRecord.READY;
        SchedulerFixture.behave(worker, () -> ThreadRecord.exit(worker));
        ThreadRecord.join(worker, 0, 0);
        assertFalse(ThreadRecord.isAlive(worker));
        assertSame(joiner, Scheduler.current);
        assertNull(worker.joinMonitor.owner);
        try {
            ThreadRecord.join(worker, 0, 1000000);
            fail("nanos out of range");
        } catch (IllegalArgumentException expected) {
            // no message
        }
    }
}
