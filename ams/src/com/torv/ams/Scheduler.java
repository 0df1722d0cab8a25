package com.torv.ams;

import com.torv.i18n.AmsText;
import com.torv.vm.boot.Bootstrap;
import com.torv.vm.threads.MIDletMap;

/**
 * Runs the MIDlets of one run of the VM. schedule creates the task manager
 * and the launched MIDlet, then loops (SchedulerLoop): it applies the run
 * level the host asks for, decides which MIDlet is in front, starts,
 * pauses and destroys MIDlets through their runners, and sleeps on the
 * lock until something changes. It returns when only the task manager is
 * left. Host events, the MIDlets' requests and the queries about the
 * running suite reach it through the other static operations; every one
 * that reads or changes the state holds lock.
 */
public final class Scheduler {
    /** The root of the suite manager's launch record, which is the manager itself. */
    public static final String MANAGER_ROOT = "manager_";
    /** The root of a run-class launch record. */
    public static final String RUN_CLASS_ROOT = "runclass_";

    /** The one lock of the scheduler, and what its loop waits on. */
    public static final Object lock;

    /**
     * How long a forced destroy waits for destroyApp before the MIDlet is
     * given up (the second exit key press, run level 0): a destroyApp that
     * never returns cannot keep the run going.
     */
    static final int DESTROY_GRACE_MILLIS = 3000;

    static final int PHASE_IDLE = 1;
    static final int PHASE_RUNNING = 2;
    static final int PHASE_ENDING = 3;

    static SuiteRecord currentLaunch;
    /** The root of currentLaunch, for the push layer. */
    static String runningRoot;
    /** Index 0 is always the task manager. */
    static MIDletRunner[] runners = new MIDletRunner[5];
    static int runnerCount;
    /** MIDlets constructed in this run; never goes down. */
    static int midletsCreated;
    static TaskManager taskManager;
    static MIDletRunner foreground;
    /** The last foreground MIDlet other than the task manager. */
    static MIDletRunner lastForeground;
    /** The MIDlet the task manager covered. */
    static MIDletRunner returnTo;
    /** The foreground MIDlet when all were paused. */
    static MIDletRunner pausedForeground;
    /** A MIDlet whose exit key was pressed once. */
    static MIDletRunner pendingExit;
    static String installUrl;
    static int phase;
    static int currentLevel;
    static int requestedLevel;
    static int announcedLevel;
    static boolean levelFromHost;
    static boolean pausedAll;
    static boolean platformRequestResult;

    // Kept for the runtime's own tests of the event pump.
    private static int exitKeyPresses;
    private static int rotationState;
    private static int rotationChanges;

    /** Held for the whole of a permission prompt, before lock: one prompt at a time. */
    private static final Object promptMonitor = new Object();

    static {
        lock = new Object();
        phase = PHASE_IDLE;
        // The registry's writer takes this lock after its own.
        SelectorStream.useSchedulerLock(lock);
    }

    /**
     * Runs the MIDlet of launch, and every MIDlet it leads to, until only
     * the task manager is left. RuntimeException "Suite already scheduled"
     * when a launch is under way. False when the launched MIDlet could not
     * be made (the error dialogue said why), so that the run reports a
     * failure; true otherwise, also when the host ended the run first.
     */
    public static boolean schedule(SuiteRecord launch) {
        synchronized (lock) {
            if (currentLaunch != null || runnerCount != 0) {
                throw new RuntimeException("Suite already scheduled");
            }
            currentLaunch = launch;
            runners = new MIDletRunner[5];
        }
        PermissionCheck.install(new SchedulerPermissions(), promptMonitor);
        MIDletMap caller = MIDletMap.current();
        try {
            // The task manager gets a trusted task of its own; the caller keeps its task.
            taskManager = new TaskManager();
        } finally {
            MIDletMap.setCurrent(caller);
        }
        synchronized (lock) {
            runners[0].setState(MIDletRunner.PAUSED);
            runningRoot = launch.root;
        }
        if (Bootstrap.runLevelWaitObject().value == 0) {
            end();
            return true;
        }
        requestedLevel = SchedulerLoop.LEVEL_FOREGROUND;
        boolean made = createLaunchedMidlet(launch);
        synchronized (lock) {
            announcedLevel = SchedulerLoop.LEVEL_BACKGROUND;
            currentLevel = SchedulerLoop.LEVEL_BACKGROUND;
            requestedLevel = SchedulerLoop.LEVEL_FOREGROUND;
            lastForeground = runnerCount > 1 ? runners[1] : null;
            phase = PHASE_RUNNING;
            SchedulerLoop.run();
            phase = PHASE_ENDING;
        }
        end();
        return made;
    }

    /**
     * The launched MIDlet, made in a fresh untrusted task; the caller's task
     * is restored. False when it could not be made.
     */
    private static boolean createLaunchedMidlet(SuiteRecord launch) {
        MIDletMap previous = MIDletMap.current();
        Object made = null;
        try {
            MIDletMap.setCurrent(new MIDletMap(false));
            if (!MANAGER_ROOT.equals(launch.root)) {
                Platform.notifyHost(15, 9);
            }
            String name = launch.getMidletClass();
            if (name == null) {
                throw new ClassNotFoundException("no MIDlet class");
            }
            Class cls = Class.forName(name);
            if (!Class.forName("javax.microedition.midlet.MIDlet").isAssignableFrom(cls)) {
                throw new ClassCastException(name);
            }
            made = cls.newInstance();
            MIDletRunner r = runnerOf(made);
            if (r != null) {
                r.setRoot(launch.root);
            }
        } catch (Throwable t) {
            MIDletMap.setCurrent(previous);
            synchronized (lock) {
                for (int i = runnerCount - 1; i >= 1; i--) {
                    if (!(runners[i].midlet instanceof Dialogue)) {
                        runners[i].setState(MIDletRunner.DESTROYED);
                    }
                }
            }
            Dialogue.show(AmsText.get(49), AmsText.get(145, String.valueOf(t)));
            return false;
        } finally {
            MIDletMap.setCurrent(previous);
        }
        return true;
    }

    private static MIDletRunner runnerOf(Object midlet) {
        synchronized (lock) {
            for (int i = 0; i < runnerCount; i++) {
                if (runners[i].midlet == midlet) {
                    return runners[i];
                }
            }
            return null;
        }
    }

    /** The end of a schedule: the record is dropped and the state starts over for a later one. */
    private static void end() {
        synchronized (lock) {
            taskManager = null;
            foreground = null;
            for (int i = runnerCount - 1; i >= 0; i--) {
                runners[i].setState(MIDletRunner.DESTROYED);
            }
            currentLaunch = null;
            runningRoot = null;
            lastForeground = null;
            returnTo = null;
            pausedForeground = null;
            pendingExit = null;
            pausedAll = false;
            midletsCreated = 0;
            currentLevel = 0;
            // A permission check still waiting for its prompt gives up.
            lock.notifyAll();
        }
    }

    /** From every runner's constructor: refuses a second MIDlet of a suite. */
    static void register(MIDletRunner r) {
        if (!isSystemMidlet(r.midlet)) {
            Platform.notifyHost(15, 7);
        }
        synchronized (lock) {
            if (!(r.midlet instanceof Dialogue) && midletsCreated >= 2 && !Main.currentState().creatingSystemMidlet) {
                throw new SecurityException("Spawning a MIDlet not permitted");
            }
            midletsCreated++;
            if (runnerCount == runners.length) {
                MIDletRunner[] grown = new MIDletRunner[runners.length + 5];
                System.arraycopy(runners, 0, grown, 0, runnerCount);
                runners = grown;
            }
            runners[runnerCount++] = r;
        }
    }

    private static boolean isSystemMidlet(Object m) {
        if (m instanceof Dialogue || m instanceof TaskManager) {
            return true;
        }
        String name = m.getClass().getName();
        return name.equals("com.torv.ams.Manager") || name.equals("com.torv.ams.TCKRunner");
    }

    /** The runner reached the destroyed state: it is forgotten everywhere. */
    static void unregister(MIDletRunner r) {
        synchronized (lock) {
            if (foreground == r) {
                foreground = null;
            }
            if (lastForeground == r) {
                lastForeground = null;
            }
            if (returnTo == r) {
                returnTo = null;
            }
            if (pausedForeground == r) {
                pausedForeground = null;
            }
            if (pendingExit == r) {
                pendingExit = null;
            }
            for (int i = 0; i < runnerCount; i++) {
                if (runners[i] == r) {
                    runners[i] = runners[runnerCount - 1];
                    runners[--runnerCount] = null;
                    break;
                }
            }
            if (taskManager != null && runnerCount > 0 && foreground == runners[0]) {
                taskManager.refresh(true);
            }
            lock.notifyAll();
        }
    }

    /** A runner left the alive states: it no longer counts as the last or covered foreground. */
    static void forgetAsAlive(MIDletRunner r) {
        if (lastForeground == r) {
            lastForeground = null;
        }
        if (returnTo == r) {
            returnTo = null;
        }
    }

    /** A MIDlet that started wanting the foreground takes it from one in front that does not. */
    static void yieldForegroundTo(MIDletRunner r) {
        MIDletRunner f = foreground;
        if (f != null && f != r && f.state == MIDletRunner.FOREGROUND && !f.wantsForeground) {
            f.setState(MIDletRunner.ACTIVE);
        }
    }

    /** The host's exit key. */
    public static void handleExitRequest() {
        synchronized (lock) {
            exitKeyPresses++;
            if (phase == PHASE_IDLE) {
                // Before any MIDlet runs the key ends the run.
                Main.currentState().nextOperation = CommandState.IDLE;
            } else if (phase == PHASE_RUNNING && foreground != null) {
                MIDletRunner target = foreground == runners[0] ? (runnerCount > 1 ? runners[1] : null) : foreground;
                if (target != null && !(isManagerLaunch() && isManagerBack())) {
                    target.exitRequests++;
                    if (target.exitRequests >= 2) {
                        forceDestroy(target);
                        startGrace(target);
                    } else {
                        pendingExit = target;
                    }
                }
                lock.notifyAll();
            }
        }
    }

    /** The suite manager handles the key itself when it, or the task manager over it alone, is in front. */
    private static boolean isManagerBack() {
        return runnerCount > 1 && foreground == runners[1] || foreground == runners[0] && runnerCount == 2;
    }

    /** Records the level asked for and wakes the loop. */
    public static void requestRunLevel(int level, boolean fromHost) {
        synchronized (lock) {
            requestedLevel = level;
            levelFromHost = fromHost;
            lock.notifyAll();
        }
    }

    /** Level 1: every MIDlet but the task manager is paused, once. */
    public static void pauseAll() {
        synchronized (lock) {
            if (pausedAll) {
                return;
            }
            pausedAll = true;
            for (int i = 1; i < runnerCount; i++) {
                MIDletRunner r = runners[i];
                r.savedState = r.state;
                if (r.state == MIDletRunner.START_REQUESTED || r.state == MIDletRunner.WAITING) {
                    r.setState(MIDletRunner.PAUSED);
                } else if (r.state == MIDletRunner.STARTING || r.state == MIDletRunner.ACTIVE) {
                    r.requestState(MIDletRunner.PAUSE_REQUESTED);
                } else if (r.state == MIDletRunner.FOREGROUND) {
                    pausedForeground = r;
                    r.requestState(MIDletRunner.PAUSE_REQUESTED);
                }
            }
        }
    }

    /** Back from level 1: every MIDlet that was alive before the pause starts again. */
    public static void resumeAll() {
        synchronized (lock) {
            pausedAll = false;
            if (pausedForeground != null) {
                lastForeground = pausedForeground;
            }
            for (int i = 1; i < runnerCount; i++) {
                MIDletRunner r = runners[i];
                if (r.savedState >= MIDletRunner.START_REQUESTED && r.savedState <= MIDletRunner.WAITING) {
                    if (r.state == MIDletRunner.PAUSE_REQUESTED) {
                        r.requestState(MIDletRunner.ACTIVE);
                    } else {
                        r.requestState(MIDletRunner.START_REQUESTED);
                    }
                    lock.notifyAll();
                }
            }
        }
    }

    /** Every MIDlet but the task manager is asked to end; an open permission prompt refuses. */
    public static void destroyAll() {
        synchronized (lock) {
            for (int i = 1; i < runnerCount; i++) {
                runners[i].requestState(MIDletRunner.DESTROY_REQUESTED);
            }
            if (taskManager != null) {
                taskManager.closePermissionPrompt();
            }
        }
    }

    /**
     * A key pressed on the device: true when it answered the question the
     * task manager shows (the event pump then passes it to no one else).
     */
    public static boolean consoleKey(int keyCode) {
        synchronized (lock) {
            return taskManager != null && phase == PHASE_RUNNING && taskManager.answerKey(keyCode);
        }
    }

    /** Ends r: a MIDlet already asked to end is given up without waiting for destroyApp. */
    public static void forceDestroy(MIDletRunner r) {
        synchronized (lock) {
            if (r.state == MIDletRunner.DESTROYED) {
                return;
            }
            if (r.state == MIDletRunner.DESTROY_REQUESTED) {
                r.setState(MIDletRunner.DESTROYED);
            } else {
                r.requestState(MIDletRunner.DESTROY_REQUESTED);
            }
        }
    }

    /** From now on r has the grace period to end before the loop gives it up. */
    static void startGrace(MIDletRunner r) {
        if (r.state != MIDletRunner.DESTROYED && r.destroyDeadline == 0) {
            r.destroyDeadline = System.currentTimeMillis() + DESTROY_GRACE_MILLIS;
        }
    }

    /**
     * The screen's rotation state 0..3. True when it is unchanged or was
     * applied; false when there is no MIDlet in front to apply it to (it is
     * stored all the same).
     */
    public static boolean setScreenRotation(int rotation) {
        synchronized (lock) {
            if (rotation == rotationState) {
                return true;
            }
            if (rotation < 0 || rotation > 3) {
                return false;
            }
            rotationState = rotation;
            rotationChanges++;
            return foreground != null;
        }
    }

    /** A platform request "ScreenRotate:" and a number of degrees turns the screen; false for other texts. */
    public static boolean requestRotation(String url) {
        String prefix = "ScreenRotate:";
        if (url == null || !url.startsWith(prefix)) {
            return false;
        }
        int degrees;
        try {
            degrees = Integer.parseInt(url.substring(prefix.length()).trim());
        } catch (NumberFormatException e) {
            return false;
        }
        if (degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270) {
            setScreenRotation(degrees / 90);
        }
        return true;
    }

    /** Records an install location and hands the request to the task manager. */
    public static void requestInstall(String jadUrl, String jarUrl, Object waitLock, boolean flag, String user,
            String password) {
        synchronized (lock) {
            installUrl = jadUrl != null ? jadUrl : jarUrl;
            if (taskManager != null) {
                taskManager.requestInstall(installUrl, waitLock, flag, user, password);
                lock.notifyAll();
            } else {
                TaskManager.answerWaiter(waitLock);
            }
        }
    }

    public static void requestInstall(String jadUrl, String jarUrl) {
        requestInstall(jadUrl, jarUrl, null, false, null, null);
    }

    /** The host's system event 0x39, for the task manager, which comes to the front. */
    public static void forwardSystemEvent39() {
        synchronized (lock) {
            if (taskManager != null) {
                taskManager.systemEvent0x39();
                SchedulerLoop.showTaskManager();
            }
        }
    }

    /** The running suite's attribute; null when nothing runs. */
    public static String getAppProperty(String name) {
        SuiteRecord launch = currentLaunch;
        return launch == null ? null : launch.getAttribute(name);
    }

    /** The storage directory of the running suite; null when none. */
    public static String getSuiteStorageRoot() {
        SuiteRecord launch = currentLaunch;
        return launch == null ? null : launch.path;
    }

    /** The storage directory of the installed suite of that vendor and name; null when not installed. */
    public static String getSuiteStorageRoot(String vendor, String name) {
        RegistryNode suite = SelectorStream.findSuite(vendor, name);
        return suite == null || suite.root == null ? null : Storage.getPath(suite.root);
    }

    /** The storage prefix of the running suite or the installed one of that vendor and name; null when neither. */
    public static String findSuiteRoot(String vendor, String name) {
        SuiteRecord launch = currentLaunch;
        if (launch != null && vendor != null && name != null && vendor.equals(launch.getAttribute("MIDlet-Vendor"))
                && name.equals(launch.getAttribute("MIDlet-Name"))) {
            return launch.root;
        }
        RegistryNode suite = SelectorStream.findSuite(vendor, name);
        return suite == null ? null : suite.root;
    }

    public static boolean isRunning() {
        return phase == PHASE_RUNNING;
    }

    public static boolean isEnding() {
        return phase == PHASE_ENDING;
    }

    public static boolean isManagerLaunch() {
        SuiteRecord launch = currentLaunch;
        return launch != null && MANAGER_ROOT.equals(launch.root);
    }

    /**
     * The MIDlet the user sees, or the one the task manager covers; with
     * includePaused, the one in front when all were paused or the last one
     * in front. Null outside the loop and for a manager launch.
     */
    public static MIDletRunner currentForegroundRunner(boolean includePaused) {
        synchronized (lock) {
            if (phase != PHASE_RUNNING || isManagerLaunch()) {
                return null;
            }
            MIDletRunner r = foreground;
            if (r != null && r == runners[0]) {
                r = returnTo;
            }
            if (r == null && includePaused) {
                r = pausedForeground != null ? pausedForeground : lastForeground;
            }
            return r;
        }
    }

    /** Returns when the running suite may use permission; SecurityException otherwise. */
    public static void checkPermission(String permission) {
        checkPermission(permission, "");
    }

    /**
     * Returns when the running suite may use permission, after asking the
     * user when its domain says so; resource (a URL, say) is named in the
     * question. SecurityException when refused.
     */
    public static void checkPermission(String permission, String resource) {
        PermissionCheck.checkPermission(permission, resource);
    }

    /** For MIDlet.checkPermission: 1 allowed, 0 denied (an unknown name too), -1 the user would be asked. */
    public static int checkPermissionState(String permission) {
        return PermissionCheck.checkPermissionState(permission);
    }

    /** Whether the running suite is signed; false when none runs. */
    public static boolean isSuiteSigned() {
        return PermissionCheck.isSuiteSigned();
    }

    /** The same signed flag, for the push registry and messaging (the domain is not consulted). */
    public static boolean isSuiteTrusted(String domain) {
        return PermissionCheck.isSuiteTrusted(domain);
    }

    static boolean platformRequestResult() {
        synchronized (lock) {
            return platformRequestResult;
        }
    }

    public static int exitRequests() {
        synchronized (lock) {
            return exitKeyPresses;
        }
    }

    public static int screenRotation() {
        synchronized (lock) {
            return rotationState;
        }
    }

    public static int rotationChanges() {
        synchronized (lock) {
            return rotationChanges;
        }
    }

    private Scheduler() {
    }
}
