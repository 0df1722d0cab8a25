package com.torv.ams;

import com.torv.i18n.AmsText;
import javax.microedition.midlet.MIDlet;

/**
 * The manager's MIDlet that is entry 0 of every run: it speaks to the user
 * while other MIDlets run, one screen at a time, the most urgent first
 * (mode is the priority of the screen shown). Until the runtime has a user
 * interface its screens are console lines; questions stay open until the
 * scheduler settles them (a second exit key press ends the MIDlet).
 */
public final class TaskManager extends MIDlet {
    static final int MODE_NONE = 0;
    static final int MODE_LIST = 1;
    static final int MODE_ENDING_NOTICE = 13;
    static final int MODE_INSTALL = 14;
    static final int MODE_EXIT_QUESTION = 15;
    static final int MODE_SYSTEM_EVENT = 17;

    private int mode;
    /** The MIDlet the exit question is about, or null. */
    private MIDletRunner exiting;
    private boolean showEndingNotice;
    private String installLocation;
    private Object installWaitLock;

    public void startApp() {
        synchronized (Scheduler.lock) {
            if (mode == MODE_NONE) {
                refresh(true);
            }
        }
    }

    public void pauseApp() {
        mode = MODE_NONE;
    }

    public void destroyApp(boolean unconditional) {
    }

    boolean isListShown() {
        return mode == MODE_LIST;
    }

    private void setMode(int m) {
        if (m != mode) {
            mode = m;
            Platform.notifyHost(19, m);
        }
    }

    /** The running MIDlets, one line each: "[" state "] " class name. */
    void showList() {
        synchronized (Scheduler.lock) {
            if (mode > MODE_LIST) {
                return;
            }
            if (mode != MODE_LIST && Scheduler.runnerCount > 1) {
                System.out.println(AmsText.get(130));
                for (int i = 1; i < Scheduler.runnerCount; i++) {
                    MIDletRunner r = Scheduler.runners[i];
                    System.out.println("[" + r.state + "] " + r.getClassName());
                }
            }
            setMode(MODE_LIST);
        }
    }

    /** Asks whether to end r after the first exit key press. */
    void confirmExit(MIDletRunner r) {
        exiting = r;
        if (Scheduler.pendingExit == r) {
            Scheduler.pendingExit = null;
        }
        if (r.state == MIDletRunner.DESTROY_REQUESTED || r.state == MIDletRunner.DESTROYED) {
            exiting = null;
            refresh(false);
        } else if (mode <= MODE_EXIT_QUESTION) {
            if (mode != MODE_EXIT_QUESTION) {
                System.out.println(AmsText.get(431) + ": " + AmsText.get(432, r.getName()));
            }
            setMode(MODE_EXIT_QUESTION);
        }
    }

    /** The notice that a MIDlet is being ended; it stays until the run ends. */
    void showEndingNotice() {
        showEndingNotice = true;
        if (mode < MODE_ENDING_NOTICE) {
            System.out.println(AmsText.get(309) + ": " + AmsText.get(310));
            setMode(MODE_ENDING_NOTICE);
        }
    }

    /** The host's system event 0x39: the question whether to pause every MIDlet. */
    void systemEvent0x39() {
        if (mode < MODE_SYSTEM_EVENT) {
            System.out.println(AmsText.get(138) + ": " + AmsText.get(139));
            setMode(MODE_SYSTEM_EVENT);
        }
    }

    /**
     * An install request: the next run installs the location through the
     * manager's screens. Without a waiting caller every MIDlet is asked to
     * end; a waiting caller (a platform request) is answered true.
     */
    void requestInstall(String location, Object waitLock, boolean flag, String user, String password) {
        installLocation = location;
        installWaitLock = waitLock;
        if (mode >= MODE_INSTALL) {
            return;
        }
        setMode(MODE_INSTALL);
        CommandState cs = Main.currentState();
        cs.url = location;
        cs.nextOperation = CommandState.INSTALL_SCREENS;
        installLocation = null;
        Object waiting = installWaitLock;
        installWaitLock = null;
        if (waiting == null) {
            Scheduler.destroyAll();
            refresh(true);
        } else {
            Scheduler.platformRequestResult = true;
            refresh(false);
            answerWaiter(waiting);
        }
    }

    /** Wakes a caller waiting for its install request to be handled. */
    static void answerWaiter(Object waitLock) {
        if (waitLock instanceof boolean[]) {
            boolean[] answered = (boolean[]) waitLock;
            synchronized (answered) {
                answered[0] = true;
                answered.notifyAll();
            }
        }
    }

    /** Shows the most urgent pending screen; with none, the list or nothing (the task manager pauses). */
    void refresh(boolean listWhenIdle) {
        setMode(MODE_NONE);
        if (exiting != null) {
            confirmExit(exiting);
        } else if (installLocation != null) {
            requestInstall(installLocation, installWaitLock, false, null, null);
        } else if (showEndingNotice) {
            showEndingNotice = false;
            showEndingNotice();
        } else if (listWhenIdle) {
            showList();
        } else {
            notifyPaused();
        }
    }
}
