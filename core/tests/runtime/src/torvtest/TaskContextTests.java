package torvtest;

import com.torv.test.Checks;
import com.torv.vm.threads.MIDletMap;
import com.torv.vm.threads.Scheduler;

/**
 * Task contexts: the trust flags and text of a MIDletMap, the current
 * thread's context and display, and the inheritance of the context by the
 * threads a thread creates (fixed when the Thread is made, not when it
 * starts). The test thread's own context is restored at the end. Runs
 * inside the runtime.
 */
public final class TaskContextTests {
    // start flags, mask, set, expected flags
    private static final int[][] TRUST = {
        {1, 6, 1, 7}, {1, 6, 0, 1}, {7, 6, 0, 1}, {0, 1, 1, 1}, {7, -1, 0, 0}, {0, 0, 1, 0}, {5, 4, 1, 5},
    };

    /** Records the context its thread sees, and starts a thread of its own when asked. */
    static final class Probe implements Runnable {
        private final boolean startChild;
        volatile Object seen = "not run";
        volatile Object childSeen = "not run";

        Probe(boolean startChild) {
            this.startChild = startChild;
        }

        public void run() {
            seen = MIDletMap.current();
            if (startChild) {
                Probe child = new Probe(false);
                Thread thread = new Thread(child);
                thread.start();
                Waits.ended(thread, 2000);
                childSeen = child.seen;
            }
        }
    }

    public static int run() {
        Checks c = new Checks("task contexts");
        Object saved = Scheduler.currentTaskContext();
        try {
            maps(c);
            current(c);
            inherited(c);
            otherKinds(c);
        } finally {
            Scheduler.setCurrentTaskContext(saved);
        }
        return c.finish();
    }

    private static void maps(Checks c) {
        c.equal(1, new MIDletMap(true).trustflags, "a trusted map's flags");
        c.equal(0, new MIDletMap(false).trustflags, "an untrusted map's flags");
        for (int i = 0; i < TRUST.length; i++) {
            int[] row = TRUST[i];
            MIDletMap map = new MIDletMap(false);
            map.trustflags = row[0];
            map.setTrustFlag(row[1], row[2] != 0);
            c.equal(row[3], map.trustflags, "flags " + row[0] + (row[2] != 0 ? " with " : " without ") + row[1]);
        }
        MIDletMap map = new MIDletMap(true);
        map.midlet = "m";
        c.equal("MIDletMap[midlet: m, disp: null, trustflags: 1]", map.toString(), "text of a map");
        map.disp = "d";
        map.setTrustFlag(6, true);
        c.equal("MIDletMap[midlet: m, disp: d, trustflags: 7]", map.toString(), "text of a map with a display");
    }

    private static void current(Checks c) {
        MIDletMap.setCurrent(null);
        c.check(MIDletMap.current() == null, "no context: current is null");
        c.throwsExactly("java.lang.NullPointerException", displayOf(), "no context: currentDisplay");

        MIDletMap map = new MIDletMap(false);
        MIDletMap.setCurrent(map);
        c.check(MIDletMap.current() == map, "current is the map made current");
        c.check(Scheduler.currentTaskContext() == map, "the thread record holds it");
        c.check(MIDletMap.currentDisplay() == null, "a map without display: currentDisplay is null");
        Object display = new Object();
        map.disp = display;
        c.check(MIDletMap.currentDisplay() == display, "currentDisplay is the map's display");
        MIDletMap.setCurrent(null);
        c.check(MIDletMap.current() == null, "setCurrent(null) clears the context");
    }

    private static void inherited(Checks c) {
        Probe before = new Probe(false);
        Thread madeBefore = new Thread(before);
        MIDletMap map = new MIDletMap(false);
        MIDletMap.setCurrent(map);
        Probe probe = new Probe(true);
        Thread thread = new Thread(probe);
        MIDletMap.setCurrent(new MIDletMap(true));
        thread.start();
        madeBefore.start();
        c.check(Waits.ended(thread, 4000) && Waits.ended(madeBefore, 2000), "the probes end");
        c.check(probe.seen == map, "a thread made under a map has that map");
        c.check(probe.childSeen == map, "a thread started by that thread has the same map");
        c.check(before.seen == null, "a thread made before any map has none, though started under one");
        MIDletMap.setCurrent(null);
    }

    private static void otherKinds(Checks c) {
        Object other = new Object();
        Scheduler.setCurrentTaskContext(other);
        c.check(MIDletMap.current() == null, "another kind of context: current is null");
        c.throwsExactly("java.lang.NullPointerException", displayOf(), "another kind of context: currentDisplay");
        Probe probe = new Probe(false);
        Thread thread = new Thread(probe);
        thread.start();
        c.check(Waits.ended(thread, 2000), "the probe ends");
        c.check(probe.seen == null, "its thread sees null too");
        c.check(Scheduler.currentTaskContext() == other, "the context itself stays");
    }

    private static Checks.Attempt displayOf() {
        return new Checks.Attempt() {
            public void run() {
                MIDletMap.currentDisplay();
            }
        };
    }

    private TaskContextTests() {
    }
}
