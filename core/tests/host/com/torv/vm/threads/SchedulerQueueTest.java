package com.torv.vm.threads;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.fail;

import org.junit.Test;

/** The scheduler's queues and lists and the thread table, without switching. Host only. */
public class SchedulerQueueTest {
    private final SchedulerFixture f = new SchedulerFixture();

    @Test
    public void readyQueueIsByPriorityThenFirstInFirstOut() {
        int[][] cases = {
            {5, 5, 5},
            {3, 8, 5},
            {5, 3, 5, 8, 3, 5},
            {1, 10, 10, 1},
        };
        String[] expected = {"abch", "bcah", "dacfbeh", "bcadh"};
        for (int i = 0; i < cases.length; i++) {
            new SchedulerFixture();
            ThreadRecord[] t = new ThreadRecord[cases[i].length];
            for (int k = 0; k < t.length; k++) {
                t[k] = threadAfterReset(cases[i][k]);
            }
            assertEquals("priorities " + java.util.Arrays.toString(cases[i]), expected[i], SchedulerFixture.readyQueue(t));
        }
    }

    private static ThreadRecord threadAfterReset(int priority) {
        ThreadRecord r = ThreadRecord.create(null, null, null);
        ThreadRecord.setPriority(r, priority);
        Scheduler.makeReady(r);
        return r;
    }

    @Test
    public void requeueMovesBehindEqualsAndMakeReadyTwiceIsOnce() {
        ThreadRecord a = f.thread(5);
        ThreadRecord b = f.thread(5);
        ThreadRecord c = f.thread(4);
        Scheduler.makeReady(a);
        assertEquals("abch", SchedulerFixture.readyQueue(a, b, c));
        Scheduler.requeue(a);
        assertEquals("bach", SchedulerFixture.readyQueue(a, b, c));
        Scheduler.removeReady(b);
        Scheduler.removeReady(b);
        assertEquals("ach", SchedulerFixture.readyQueue(a, b, c));
        assertNull(b.readyNext);
    }

    @Test
    public void monitorQueuesAreByPriorityThenFirstInFirstOut() {
        MonitorRecord m = new MonitorRecord();
        int[] priorities = {5, 3, 5, 8, 3, 8};
        ThreadRecord[] t = new ThreadRecord[priorities.length];
        for (int k = 0; k < t.length; k++) {
            t[k] = f.thread(priorities[k]);
            MonitorQueues.enqueueEntry(m, t[k]);
            MonitorQueues.enqueueWaiter(m, t[k]);
        }
        assertEquals("dfacbe", entries(m, t));
        assertEquals("dfacbe", waiters(m, t));
        MonitorQueues.dequeueEntry(m, t[0]);
        MonitorQueues.dequeueWaiter(m, t[3]);
        assertEquals("dfcbe", entries(m, t));
        assertEquals("facbe", waiters(m, t));
        assertNull(t[0].enteringMonitor);
        assertNull(t[3].waitingMonitor);
        assertSame(m, t[3].enteringMonitor);
    }

    @Test
    public void effectivePriorityReSortsEveryQueueTheThreadIsIn() {
        MonitorRecord entering = new MonitorRecord();
        MonitorRecord waiting = new MonitorRecord();
        ThreadRecord a = f.thread(5);
        ThreadRecord b = f.thread(5);
        ThreadRecord c = f.thread(3);
        MonitorQueues.enqueueEntry(entering, a);
        MonitorQueues.enqueueEntry(entering, b);
        MonitorQueues.enqueueWaiter(waiting, b);
        MonitorQueues.enqueueWaiter(waiting, c);
        Scheduler.setEffectivePriority(c, 7);
        Scheduler.setEffectivePriority(b, 6);
        assertEquals("cbah", SchedulerFixture.readyQueue(a, b, c));
        assertEquals("ba", entries(entering, a, b, c));
        assertEquals("cb", waiters(waiting, a, b, c));
        Scheduler.setEffectivePriority(b, 5);
        assertEquals("cabh", SchedulerFixture.readyQueue(a, b, c));
        assertEquals("ab", entries(entering, a, b, c));
    }

    @Test
    public void sleepListWakeTimesNeverWrap() {
        ThreadRecord a = f.thread(5);
        ThreadRecord b = f.thread(5);
        Scheduler.sleepUntil(a, 30000);
        Scheduler.sleepUntil(b, Long.MAX_VALUE - 10);
        assertEquals(SchedulerFixture.START + 30000, a.wakeTime);
        assertEquals(Long.MAX_VALUE, b.wakeTime);
        assertSame("new sleepers go first", b, Scheduler.anchor.sleepNext);
        Scheduler.sleepUntil(a, 10);
        assertEquals("a sleeper is on the list once", b, Scheduler.anchor.sleepNext);
        assertEquals(SchedulerFixture.START + 10, a.wakeTime);
        Scheduler.removeSleeper(b);
        assertSame(a, Scheduler.anchor.sleepNext);
        assertNull(a.sleepNext);
    }

    @Test
    public void threadTableReusesTheLowestSlotButNeverASerial() {
        ThreadRecord[] t = new ThreadRecord[SchedulerFixture.THREAD_TABLE];
        for (int k = 0; k < t.length; k++) {
            t[k] = f.thread(5);
            assertEquals(k, t[k].slot);
            assertEquals(k + 1, t[k].serial);
        }
        ThreadRecord refused = ThreadRecord.create(null, null, null);
        assertEquals("a thread is numbered when it is made", 65, refused.serial);
        try {
            ThreadRecord.start(refused, false);
            fail("a full table starts no thread");
        } catch (Error expected) {
            assertEquals(Error.class, expected.getClass());
        }
        assertEquals("a refused start leaves the thread new", ThreadRecord.NEW, refused.state);
        assertEquals(-1, refused.slot);
        assertEquals(64, Scheduler.liveCount);
        t[40].state = ThreadRecord.RUNNING;
        ThreadRecord.exit(t[40]);
        t[7].state = ThreadRecord.RUNNING;
        ThreadRecord.exit(t[7]);
        assertEquals(-1, t[7].slot);
        assertEquals(62, Scheduler.liveCount);
        ThreadRecord again = f.thread(5);
        assertEquals(7, again.slot);
        assertEquals(66, again.serial);
        assertEquals(40, f.thread(5).slot);
    }

    @Test
    public void anUnstartedThreadHoldsNoSlotAndKeepsNothingAlive() {
        ThreadRecord made = ThreadRecord.create(null, null, null);
        assertEquals(-1, made.slot);
        assertEquals(0, Scheduler.liveCount);
        assertEquals(0, Scheduler.activeCount());
        for (int k = 0; k < 2 * SchedulerFixture.THREAD_TABLE; k++) {
            ThreadRecord.create(null, null, null);
        }
        assertEquals("unstarted threads never fill the table", 0, f.thread(5).slot);
        assertEquals(1, Scheduler.liveCount);
    }

    @Test
    public void activeCountCountsLiveRegisteredThreads() {
        ThreadRecord a = f.thread(5);
        ThreadRecord b = f.thread(5);
        f.thread(5).state = ThreadRecord.NEW;
        a.state = ThreadRecord.BLOCKED;
        b.state = ThreadRecord.READY;
        assertEquals(2, Scheduler.activeCount());
    }

    @Test
    public void newThreadsTakeTheCreatorsEffectivePriority() {
        ThreadRecord creator = f.thread(3);
        SchedulerFixture.runAs(creator);
        creator.priority = 8;
        ThreadRecord made = ThreadRecord.create(null, null, "worker");
        assertEquals(8, made.basePriority);
        assertEquals(8, made.requestedPriority);
        assertEquals("worker", made.name);
        SchedulerFixture.runAs(f.host);
        assertEquals("the host's priority 0 is no Java priority", 5, ThreadRecord.create(null, null, null).priority);
    }

    private static String entries(MonitorRecord m, ThreadRecord... named) {
        StringBuilder s = new StringBuilder();
        for (ThreadRecord r = m.entryQueue; r != null; r = r.entryNext) {
            s.append(SchedulerFixture.name(r, named));
        }
        return s.toString();
    }

    private static String waiters(MonitorRecord m, ThreadRecord... named) {
        StringBuilder s = new StringBuilder();
        for (ThreadRecord r = m.waitSet; r != null; r = r.waitSetNext) {
            s.append(SchedulerFixture.name(r, named));
        }
        return s.toString();
    }
}
