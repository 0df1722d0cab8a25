package com.torv.vm.threads;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.List;
import org.junit.Test;

/**
 * The scheduling decision and the scheduler step, with the threads played by
 * the host ThreadContext: each behaviour is what a thread does in one turn,
 * the clock moving as it runs. Host only.
 */
public class SchedulerStepTest {
    private static final int MS = 1000;

    private final SchedulerFixture f = new SchedulerFixture();
    private final List<String> turns = new ArrayList<>();

    /** A compute-bound thread: each turn runs ms milliseconds and ends at a preemption point. */
    private void computes(ThreadRecord t, String name, int ms) {
        SchedulerFixture.behave(t, () -> {
            turns.add(name);
            SchedulerPort.time += ms * MS;
            Scheduler.preempted(ThreadContext.SAVED);
        });
    }

    private static void blocksForEver(ThreadRecord t) {
        SchedulerFixture.behave(t, Scheduler::block);
    }

    private static void exits(ThreadRecord t) {
        SchedulerFixture.behave(t, () -> ThreadRecord.exit(t));
    }

    @Test
    public void equalsShareTheProcessorInSlicesAndAHigherPriorityStarvesTheRest() {
        ThreadRecord a = f.thread(5);
        ThreadRecord b = f.thread(5);
        computes(a, "a", 1);
        computes(b, "b", 1);
        assertEquals(-1, Scheduler.runFor(44));
        StringBuilder expected = new StringBuilder();
        for (int k = 0; k < 4; k++) {
            expected.append(k % 2 == 0 ? "aaaaaaaaaaa" : "bbbbbbbbbbb");
        }
        assertEquals(expected.toString(), String.join("", turns));

        turns.clear();
        ThreadRecord high = f.thread(6);
        computes(high, "c", 1);
        assertEquals(-1, Scheduler.runFor(20));
        assertEquals("cccccccccccccccccccc", String.join("", turns));
        assertEquals("the tick is re-armed at each preemption taken", 64, SchedulerPort.ticksArmed);
    }

    @Test
    public void aSleeperWokenInsideTheBudgetRunsAgainAndTheStepAsksToBeCalledAgain() {
        ThreadRecord sleeper = f.thread(6);
        ThreadRecord worker = f.thread(5);
        long[] woke = new long[1];
        SchedulerFixture.behave(sleeper, () -> {
            if (turns.isEmpty()) {
                turns.add("sleep");
                ThreadRecord.sleep(30 * MS);
            } else {
                woke[0] = SchedulerPort.time;
                Scheduler.block();
            }
        });
        computes(worker, "w", 4);
        assertEquals(-1, Scheduler.runFor(50));
        assertEquals("woken at the first decision after 30 ms", SchedulerFixture.START + 32 * MS, woke[0]);
        assertSame(f.host, Scheduler.current);
        assertEquals(0, f.host.inSleepList);
        assertEquals(0, sleeper.interruptibleWait);
    }

    @Test
    public void waitTimesOfAStepWhoseThreadsAllBlock() {
        // {delay in microseconds of the one sleeper (-1: none), expected result}
        long[][] cases = {
            {-1, 0x7FFFFFFF},
            {120 * MS, 120},
            {500, 0},
            {(0x7FFFFFFFL + 5000) * MS, 0x7FFFFFFF},
            {Long.MAX_VALUE, 0x7FFFFFFF},
        };
        for (long[] c : cases) {
            ThreadRecord t = new SchedulerFixture().thread(5);
            long delay = c[0];
            SchedulerFixture.behave(t, () -> {
                if (delay >= 0) {
                    Scheduler.sleepUntil(t, delay);
                }
                Scheduler.block();
            });
            assertEquals("sleeper " + delay + " us", c[1], Scheduler.runFor(50));
            assertEquals(0, Scheduler.hostThread.inSleepList);
        }
    }

    @Test
    public void aBudgetOfZeroRunsUntilNoThreadIsReady() {
        ThreadRecord a = f.thread(5);
        int[] left = {300};
        SchedulerFixture.behave(a, () -> {
            SchedulerPort.time += 10 * MS;
            if (--left[0] == 0) {
                Scheduler.block();
            } else {
                Scheduler.preempted(ThreadContext.SAVED);
            }
        });
        assertEquals(0x7FFFFFFF, Scheduler.runFor(0));
        assertEquals(0, left[0]);
    }

    @Test
    public void theStepEndsWhenTheLastThreadEndsAndReturnsEarlyWhenAsked() {
        ThreadRecord a = f.thread(5);
        SchedulerFixture.behave(a, Scheduler::returnToHost);
        assertEquals(-4, Scheduler.runFor(50));
        assertEquals(-1, Scheduler.xIterate(50));

        exits(a);
        assertEquals(-3, Scheduler.xIterate(50));
        assertEquals(0, Scheduler.liveCount);
        assertEquals(ThreadRecord.TERMINATED, a.state);
        assertEquals(0, a.inReadyQueue);
    }

    @Test
    public void theStepRefusesJavaThreadsAndHugeBudgetsFatally() {
        ThreadRecord a = f.thread(5);
        ThreadRecord[] caller = {f.host, a};
        int[] budget = {Scheduler.MAX_BUDGET + 1, 50};
        for (int k = 0; k < caller.length; k++) {
            SchedulerFixture.runAs(caller[k]);
            try {
                Scheduler.xIterate(budget[k]);
                throw new AssertionError("accepted budget " + budget[k]);
            } catch (IllegalStateException expected) {
                assertEquals("fatal error xIterate", expected.getMessage());
            }
        }
    }

    @Test
    public void aWokenHostGoesAheadOfEveryJavaThreadOnce() {
        ThreadRecord a = f.thread(10);
        Scheduler.sleepUntil(f.host, 0);
        SchedulerFixture.runAs(a);
        Scheduler.pickNext();
        assertSame(f.host, Scheduler.current);
        assertEquals(0, f.host.priority);
        assertEquals("ha", SchedulerFixture.readyQueue(a));
    }

    @Test
    public void aPreemptedThreadIsReadyAndItsTimeIsAccounted() {
        ThreadRecord a = f.thread(5);
        ThreadRecord b = f.thread(5);
        blocksForEver(b);
        SchedulerFixture.runAs(a);
        a.sliceTicks = 10;
        SchedulerPort.time += 3 * MS;
        Scheduler.preempted(ThreadContext.SAVED);
        assertSame(b, Scheduler.current);
        assertEquals(ThreadRecord.READY, a.state);
        assertEquals(ThreadRecord.RUNNING, b.state);
        assertEquals(3 * MS, a.runTime);
        assertEquals(ThreadContext.SAVED, a.savedContext);
        assertEquals(0, a.sliceTicks);
    }

    @Test
    public void aTickTakenBeforeInitResumesTheHostInPlace() {
        // A restart drops the queues until init makes them again; a tick
        // taken at a preemption point in between must not need them.
        ThreadRecord host = ThreadRecord.createHostRecord(0x7000, 4096, null);
        Scheduler.adoptHost(host);
        int armed = SchedulerPort.ticksArmed;
        Scheduler.preempted(ThreadContext.SAVED);
        assertSame(host, Scheduler.current);
        assertEquals("the next tick is armed", armed + 1, SchedulerPort.ticksArmed);
        Scheduler.init();
        assertSame(host, Scheduler.current);
    }
}
