package com.torv.ams;

import com.torv.i18n.AmsText;
import com.torv.vm.threads.MIDletMap;
import javax.microedition.io.ConnectionNotFoundException;
import javax.microedition.midlet.MIDlet;
import javax.microedition.midlet.MIDletStateChangeException;

/**
 * The state machine of one MIDlet. Requests (from the MIDlet, the scheduler
 * and the task manager) change the state under the scheduler lock; a
 * short-lived lifecycle thread in the MIDlet's task calls startApp,
 * pauseApp or destroyApp outside the lock and picks up any request that
 * arrived meanwhile when the call returns.
 */
public final class MIDletRunner implements Runnable {
    public static final int PAUSED = 0;
    public static final int PAUSE_REQUESTED = 1;
    public static final int PAUSING = 2;
    public static final int DESTROY_REQUESTED = 3;
    public static final int START_REQUESTED = 4;
    public static final int STARTING = 5;
    public static final int ACTIVE = 6;
    public static final int FOREGROUND = 7;
    /** Created, or asked to resume: waiting for the scheduler to start it. */
    public static final int WAITING = 8;
    public static final int DESTROYED = 9;

    /** Row s: the bit of every state a request may move state s to. */
    private static final int[] ALLOWED = {
        bits(3, 4, 8, 9), bits(0, 2, 3, 6, 9), bits(0, 3, 4, 9), 1 << 9, bits(0, 3, 5, 9),
        bits(0, 1, 3, 6, 9), bits(0, 1, 3, 7, 9), bits(0, 1, 3, 6, 9), bits(0, 3, 4, 9), 0,
    };

    int state = WAITING;
    /** The state remembered when every MIDlet was paused for run level 1. */
    int savedState;
    /** The MIDlet's registry node; null for the manager's own MIDlets. */
    RegistryNode midletNode;
    /** Presses of the host's exit key for this MIDlet. */
    int exitRequests;
    final MIDlet midlet;
    /** The task the lifecycle threads run in. */
    final MIDletMap taskContext;
    /** The MIDlet's Display; null while the runtime has no user interface. */
    final Object display;
    boolean wantsForeground;
    Thread thread;
    /** The root of the launch record for the MIDlet the scheduler launched; null for others. */
    String root;
    /** When a forced destroy gives up waiting for destroyApp (milliseconds); 0 when none. */
    long destroyDeadline;

    /** Registers the MIDlet with the scheduler; SecurityException when the suite may not create it. */
    public MIDletRunner(MIDlet midlet, Object display) {
        this.midlet = midlet;
        this.display = display;
        // A MIDlet with no display cannot ask for the foreground, which it
        // needs to be the exit key's target: it wants it from the start.
        wantsForeground = display == null;
        taskContext = MIDletMap.current();
        Scheduler.register(this);
    }

    private static int bits(int a, int b, int c, int d) {
        return (1 << a) | (1 << b) | (1 << c) | (1 << d);
    }

    private static int bits(int a, int b, int c, int d, int e) {
        return bits(a, b, c, d) | (1 << e);
    }

    /** The state without any check. */
    void setState(int s) {
        synchronized (Scheduler.lock) {
            if (s == state) {
                return;
            }
            state = s;
            if (s < START_REQUESTED || s > WAITING) {
                Scheduler.forgetAsAlive(this);
            }
            if (s == DESTROYED) {
                Scheduler.unregister(this);
            }
        }
    }

    /** Moves to state s when the table allows it from the current state. */
    public boolean requestState(int s) {
        synchronized (Scheduler.lock) {
            if (s < 0 || s > DESTROYED || (ALLOWED[state] & (1 << s)) == 0) {
                return false;
            }
            setState(s);
            if (needsCall(s) && thread == null) {
                startThread();
            }
            Scheduler.lock.notifyAll();
            return true;
        }
    }

    /** The MIDlet has ended by itself. */
    public void destroyed() {
        synchronized (Scheduler.lock) {
            if (state != DESTROYED) {
                setState(DESTROYED);
                Scheduler.lock.notifyAll();
            }
        }
    }

    private static boolean needsCall(int s) {
        return s == PAUSE_REQUESTED || s == START_REQUESTED || s == DESTROY_REQUESTED;
    }

    /** Called under the lock: a new lifecycle thread that belongs to the MIDlet's task. */
    private void startThread() {
        MIDletMap previous = MIDletMap.current();
        MIDletMap.setCurrent(taskContext);
        try {
            thread = new Thread(this);
            thread.start();
        } finally {
            MIDletMap.setCurrent(previous);
        }
    }

    /** The lifecycle thread: one call of startApp, pauseApp or destroyApp. */
    public void run() {
        int s;
        synchronized (Scheduler.lock) {
            if (state == START_REQUESTED) {
                state = STARTING;
            } else if (state == PAUSE_REQUESTED) {
                state = PAUSING;
            }
            s = state;
            if (s != STARTING && s != PAUSING && s != DESTROY_REQUESTED) {
                thread = null;
                return;
            }
        }
        MIDletMap previous = MIDletMap.current();
        MIDletMap.setCurrent(taskContext);
        int next;
        boolean failed = false;
        try {
            if (s == STARTING) {
                next = ACTIVE;
                MIDletAccess.start(midlet);
            } else if (s == PAUSING) {
                next = PAUSED;
                MIDletAccess.pause(midlet);
            } else {
                next = DESTROYED;
                MIDletAccess.destroy(midlet, true);
            }
        } catch (Throwable t) {
            next = s == DESTROY_REQUESTED ? DESTROYED : DESTROY_REQUESTED;
            if (s == STARTING && t instanceof MIDletStateChangeException) {
                next = PAUSED;
            } else {
                failed = true;
                if (s != DESTROY_REQUESTED && !Scheduler.MANAGER_ROOT.equals(root)) {
                    showFailure(t);
                }
            }
        } finally {
            MIDletMap.setCurrent(previous);
        }
        synchronized (Scheduler.lock) {
            thread = null;
            if (failed || state == s) {
                requestState(next);
                if (next == ACTIVE && wantsForeground) {
                    Scheduler.yieldForegroundTo(this);
                }
            }
            if (needsCall(state) && thread == null) {
                startThread();
            }
            Scheduler.lock.notifyAll();
        }
    }

    private void showFailure(Throwable t) {
        try {
            Dialogue.show(AmsText.get(49), AmsText.get(146, new String[] {getName(), String.valueOf(t)}));
        } catch (Throwable shown) {
            // The MIDlet is destroyed whether or not the dialogue could be shown.
            System.err.println("MIDlet " + getName() + " failed: " + t);
        }
    }

    public Object getDisplay() {
        return display;
    }

    public String getClassName() {
        return midlet.getClass().getName();
    }

    /** The name the registry gives the MIDlet, else its class name. */
    public String getName() {
        RegistryNode node = midletNode;
        return node != null && node.name != null ? node.name : getClassName();
    }

    /** The launch record's root; the MIDlet's registry node is the one of its class in that suite. */
    public void setRoot(String root) {
        this.root = root;
        RegistryNode suite = root == null ? null : SelectorStream.findSuiteByRoot(root);
        midletNode = suite == null ? null : SelectorStream.findMidletByClass(suite, getClassName());
    }

    public int getState() {
        synchronized (Scheduler.lock) {
            return state;
        }
    }

    /** MIDlet.platformRequest: true when the MIDlet must end before the request can be served. */
    public boolean platformRequest(String url) throws ConnectionNotFoundException {
        if (Scheduler.isEnding() || url == null) {
            throw new ConnectionNotFoundException();
        }
        if (url.length() == 0) {
            return false;
        }
        if (Scheduler.requestRotation(url)) {
            return true;
        }
        int answer = Platform.notifyHost(10, 0, url);
        if (answer == 9) {
            return false;
        }
        if (answer == 10) {
            return true;
        }
        String lower = url.toLowerCase();
        if (!lower.endsWith(".jar") && !lower.endsWith(".jad")) {
            throw new ConnectionNotFoundException(url);
        }
        boolean[] answered = new boolean[1];
        Scheduler.requestInstall(url, null, answered, true, null, null);
        synchronized (answered) {
            while (!answered[0]) {
                try {
                    answered.wait();
                } catch (InterruptedException e) {
                    // The request is still pending: wait on.
                }
            }
        }
        return Scheduler.platformRequestResult();
    }
}
