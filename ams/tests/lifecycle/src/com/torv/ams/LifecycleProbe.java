package com.torv.ams;

import javax.microedition.midlet.MIDlet;

/** What the test programs reach of the manager: a MIDlet's runner state, the forced domain. */
public final class LifecycleProbe {
    /** The state of m's runner; -1 when m has none registered. */
    public static int stateOf(MIDlet m) {
        synchronized (Scheduler.lock) {
            for (int i = 0; i < Scheduler.runnerCount; i++) {
                if (Scheduler.runners[i].midlet == m) {
                    return Scheduler.runners[i].state;
                }
            }
            return -1;
        }
    }

    /** The "-domain" value the command line would have given. */
    public static void forceDomain(String domain) {
        Main.currentState().domain = domain;
    }

    private LifecycleProbe() {
    }
}
