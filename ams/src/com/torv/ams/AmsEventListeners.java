package com.torv.ams;

import com.torv.util.CompactVector;

/**
 * The report of a Throwable that application code threw into the user
 * interface: the catching code calls notifyA (callbacks) or notifyB (the
 * display loop's runnables) and goes on; every listener of the list is
 * handed the Throwable in order. Nothing is rethrown or printed.
 */
public final class AmsEventListeners {
    private static final CompactVector listA = new CompactVector(10, 0);
    private static final CompactVector listB = new CompactVector(10, 0);

    public static synchronized void addListenerA(AmsEventListener listener) {
        listA.addElement(listener);
    }

    public static synchronized void addListenerB(AmsEventListener listener) {
        listB.addElement(listener);
    }

    /** handler is the application object whose code threw, source the user-interface object. */
    public static synchronized void notifyA(Throwable t, Object handler, Object source) {
        deliver(listA, t);
    }

    public static synchronized void notifyB(Throwable t, Object handler, Object source) {
        deliver(listB, t);
    }

    private static void deliver(CompactVector list, Throwable t) {
        for (int i = 0; i < list.size(); i++) {
            ((AmsEventListener) list.elementAt(i)).awaitMonitor(t);
        }
    }

    private AmsEventListeners() {
    }
}
