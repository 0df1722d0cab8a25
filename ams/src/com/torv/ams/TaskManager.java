package com.torv.ams;

import com.torv.i18n.AmsText;
import javax.microedition.midlet.MIDlet;

/**
 * The manager's MIDlet that is entry 0 of every run: it speaks to the user
 * while other MIDlets run, one screen at a time, the most urgent first
 * (mode is the priority of the screen shown). Until the runtime has a user
 * interface its screens are console lines: alerts dismiss themselves, and
 * questions print their commands and take their answers from the keys
 * (soft key 1 the first command, soft key 2 the second, a digit a choice
 * of a list), which the host sends only while such a screen is shown. A
 * question that no key can answer (the host has no input) is settled at
 * once: a permission prompt refuses.
 */
public final class TaskManager extends MIDlet {
    static final int MODE_NONE = 0;
    static final int MODE_LIST = 1;
    static final int MODE_ALERT = 3;
    static final int MODE_PERMISSION = 5;
    static final int MODE_ENDING_NOTICE = 13;
    static final int MODE_INSTALL = 14;
    static final int MODE_EXIT_QUESTION = 15;
    static final int MODE_SYSTEM_EVENT = 17;
    static final int MODE_PAUSED_BY_HOST = 18;

    /** The key codes of the two soft keys. */
    static final int SOFT_KEY_1 = -6;
    static final int SOFT_KEY_2 = -7;

    private static final int TEXT_YES = 221;
    private static final int TEXT_NO = 510;
    private static final int TEXT_OK = 227;
    private static final int TEXT_CANCEL = 222;

    private int mode;
    /** Whether keys can come to answer the screen shown (the host's answer to its mode). */
    private boolean keysCome;
    /** The MIDlet the exit question is about, or null. */
    private MIDletRunner exiting;
    private boolean showEndingNotice;
    private String installLocation;
    private Object installWaitLock;
    /** The permission prompt shown or waiting to be shown, or null. */
    private PermissionQuestion permission;
    /** Alerts not yet shown, as title and text pairs. */
    private final java.util.Vector alerts = new java.util.Vector();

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
            keysCome = Platform.notifyHost(19, m) != 0;
        }
    }

    /** The console line of a screen's commands on the soft keys; a text id of -1 leaves that key out. */
    static String keys(int first, int second) {
        StringBuffer b = new StringBuffer("(");
        if (first >= 0) {
            b.append("soft key 1: ").append(AmsText.get(first));
        }
        if (second >= 0) {
            b.append(first >= 0 ? ", " : "").append("soft key 2: ").append(AmsText.get(second));
        }
        return b.append(')').toString();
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
            // The host learns of the screen before it is printed, so that a key answering it is not lost.
            boolean shown = mode == MODE_EXIT_QUESTION;
            setMode(MODE_EXIT_QUESTION);
            if (!shown) {
                System.out.println(AmsText.get(431) + ": " + AmsText.get(432, r.getName()));
                System.out.println(keys(TEXT_YES, TEXT_NO));
            }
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
            setMode(MODE_SYSTEM_EVENT);
            System.out.println(AmsText.get(138) + ": " + AmsText.get(139));
            System.out.println(keys(TEXT_OK, TEXT_CANCEL));
        }
    }

    /**
     * A system alert: its title and text on the console. It dismisses
     * itself, so it is shown at once unless a more urgent screen is up;
     * then it waits for that screen to be answered.
     */
    void showAlert(String title, String text) {
        if (mode < MODE_ALERT) {
            setMode(MODE_ALERT);
            System.out.println(title + ": " + text);
            refresh(false);
        } else {
            alerts.addElement(new String[] {title, text});
        }
    }

    /**
     * Shows the permission prompt, or keeps it until the screen shown is
     * answered. A prompt that no key can answer is settled at once without
     * an answer (the check refuses and remembers nothing).
     */
    void showPermissionPrompt(PermissionQuestion q) {
        permission = q;
        if (mode < MODE_PERMISSION) {
            setMode(MODE_PERMISSION);
            q.print();
            if (!keysCome) {
                permission = null;
                q.settle(-1);
                refresh(false);
            }
        }
    }

    /** The prompt is no longer wanted (its MIDlets are ending): it is answered with level 1, a refusal. */
    void closePermissionPrompt() {
        PermissionQuestion q = permission;
        if (q != null) {
            permission = null;
            q.settle(1);
            if (mode == MODE_PERMISSION) {
                refresh(false);
            }
        }
    }

    /**
     * A key pressed while a question is shown: true when it answered it.
     * Called under the scheduler lock.
     */
    boolean answerKey(int key) {
        switch (mode) {
        case MODE_PERMISSION:
            PermissionQuestion q = permission;
            if (q == null || !q.answerKey(key)) {
                return false;
            }
            permission = null;
            refresh(false);
            return true;
        case MODE_EXIT_QUESTION:
            if (key != SOFT_KEY_1 && key != SOFT_KEY_2) {
                return false;
            }
            MIDletRunner r = exiting;
            exiting = null;
            if (r != null) {
                if (key == SOFT_KEY_1) {
                    Scheduler.forceDestroy(r);
                    Scheduler.startGrace(r);
                    showEndingNotice = true;
                }
                r.exitRequests = 0;
            }
            Scheduler.lock.notifyAll();
            refresh(false);
            return true;
        case MODE_SYSTEM_EVENT:
            if (key == SOFT_KEY_1) {
                Scheduler.pauseAll();
                setMode(MODE_PAUSED_BY_HOST);
                System.out.println(AmsText.get(50) + ": " + AmsText.get(140));
                System.out.println(keys(TEXT_OK, -1));
            } else if (key == SOFT_KEY_2) {
                refresh(false);
            } else {
                return false;
            }
            Scheduler.lock.notifyAll();
            return true;
        case MODE_PAUSED_BY_HOST:
            if (key != SOFT_KEY_1) {
                return false;
            }
            Scheduler.resumeAll();
            Scheduler.lock.notifyAll();
            refresh(false);
            return true;
        default:
            return false;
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
        } else if (permission != null) {
            showPermissionPrompt(permission);
        } else if (!alerts.isEmpty()) {
            String[] alert = (String[]) alerts.elementAt(0);
            alerts.removeElementAt(0);
            showAlert(alert[0], alert[1]);
        } else if (listWhenIdle) {
            showList();
        } else {
            notifyPaused();
        }
    }
}
