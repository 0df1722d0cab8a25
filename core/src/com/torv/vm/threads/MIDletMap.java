package com.torv.vm.threads;

/**
 * The task context of a running MIDlet: its MIDlet, its Display and the
 * trust granted to it. Every thread record carries a task context and a new
 * thread inherits its creator's, so every thread of a MIDlet finds the same
 * map. The application manager and the display layer write midlet and disp
 * directly; System.exit refuses a task whose trust flags lack TRUSTED.
 *
 * The field order is fixed: midlet disp trustflags.
 */
public final class MIDletMap {
    /** The trust bit of a task created trusted, which may end the VM. */
    public static final int TRUSTED = 1;

    /** The MIDlet of the task. */
    public Object midlet;
    /** Its javax.microedition.lcdui.Display. */
    public Object disp;
    /** The trust granted to the task, a bit set. */
    public int trustflags;

    /** A context with TRUSTED set when trusted is true, else with no trust. */
    public MIDletMap(boolean trusted) {
        trustflags = trusted ? TRUSTED : 0;
    }

    /** Sets the bits of mask when set is true, else clears them. */
    public void setTrustFlag(int mask, boolean set) {
        if (set) {
            trustflags |= mask;
        } else {
            trustflags &= ~mask;
        }
    }

    /** The current thread's task context when it is a MIDletMap, else null. */
    public static MIDletMap current() {
        Object context = Scheduler.currentTaskContext();
        return context instanceof MIDletMap ? (MIDletMap) context : null;
    }

    /** Makes map (null allowed) the current thread's task context; threads it starts afterwards inherit it. */
    public static void setCurrent(MIDletMap map) {
        Scheduler.setCurrentTaskContext(map);
    }

    /** The Display of the current task; NullPointerException when the thread has no MIDlet task. */
    public static Object currentDisplay() {
        MIDletMap map = current();
        if (map == null) {
            throw new NullPointerException();
        }
        return map.disp;
    }

    public String toString() {
        return "MIDletMap[midlet: " + midlet + ", disp: " + disp + ", trustflags: " + trustflags + "]";
    }
}
