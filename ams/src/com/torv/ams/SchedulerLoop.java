package com.torv.ams;

import com.torv.vm.boot.Bootstrap;

/**
 * The scheduler's loop and its foreground rules, over the statics of
 * Scheduler. Everything here runs holding Scheduler.lock.
 */
final class SchedulerLoop {
    static final int LEVEL_DOWN = 0;
    static final int LEVEL_BACKGROUND = 1;
    static final int LEVEL_VISIBLE = 2;
    static final int LEVEL_FOREGROUND = 3;

    /** A step that changed a runner: the loop looks again at once. */
    private static final int AGAIN = -2;
    /** Tries of one level change before the loop waits for the host. */
    private static final int LEVEL_TRIES = 8;

    /** Loops while a MIDlet other than the task manager is registered. */
    static void run() {
        while (Scheduler.runnerCount > 1) {
            try {
                step();
            } catch (Exception e) {
                System.out.println("Scheduler.schedule Exception: " + e);
                e.printStackTrace();
            }
        }
    }

    private static void step() {
        if (Scheduler.currentLevel == LEVEL_DOWN) {
            Scheduler.requestedLevel = LEVEL_DOWN;
        }
        negotiateLevel();
        if (Scheduler.currentLevel != Scheduler.requestedLevel) {
            changeLevel(Scheduler.requestedLevel);
        }
        if (Scheduler.currentLevel == LEVEL_FOREGROUND
                || Scheduler.announcedLevel == LEVEL_FOREGROUND && Scheduler.requestedLevel != LEVEL_VISIBLE) {
            foregroundRules();
        } else if (Scheduler.foreground != null) {
            MIDletRunner former = Scheduler.foreground;
            setForeground(null);
            Scheduler.lastForeground = former == Scheduler.runners[0] ? null : former;
        }
        MIDletRunner top = highest();
        int level = actOn(top);
        if (level == AGAIN || Scheduler.runnerCount <= 1) {
            return;
        }
        if (Scheduler.currentLevel == LEVEL_BACKGROUND && top == Scheduler.runners[0] && othersPaused()) {
            level = LEVEL_BACKGROUND;
        }
        if (Scheduler.announcedLevel != Scheduler.currentLevel && level == Scheduler.currentLevel) {
            Scheduler.announcedLevel = Scheduler.currentLevel;
            Bootstrap.setRunLevel(Scheduler.currentLevel, Scheduler.levelFromHost ? 1 : 0);
        }
        waitForChange();
    }

    /** Asks the host for the requested level until it is granted, current, or the host's own. */
    private static void negotiateLevel() {
        for (int tries = 0; tries < LEVEL_TRIES && Scheduler.currentLevel != Scheduler.requestedLevel; tries++) {
            int answer = Bootstrap.requestRunLevel(Scheduler.requestedLevel, Scheduler.levelFromHost ? 1 : 0);
            if (answer == 0) {
                return;
            }
            if (answer == 1) {
                Scheduler.announcedLevel = Scheduler.requestedLevel;
                return;
            }
            if (answer == 2) {
                Scheduler.requestedLevel = hostLevel();
                Scheduler.levelFromHost = true;
            }
        }
    }

    /** The level the host allows: the run-level wait object's word, else the host record's. */
    private static int hostLevel() {
        int level = Bootstrap.runLevelWaitObject().value;
        return level >= LEVEL_DOWN && level <= LEVEL_FOREGROUND ? level : Bootstrap.hostLevel();
    }

    private static void changeLevel(int level) {
        if (level == LEVEL_DOWN) {
            Scheduler.destroyAll();
            Main.currentState().nextOperation = CommandState.IDLE;
            for (int i = 1; i < Scheduler.runnerCount; i++) {
                Scheduler.startGrace(Scheduler.runners[i]);
            }
        } else if (level == LEVEL_BACKGROUND) {
            Scheduler.pauseAll();
        } else if (Scheduler.currentLevel == LEVEL_BACKGROUND) {
            Scheduler.resumeAll();
        }
        Scheduler.currentLevel = level;
    }

    private static void foregroundRules() {
        MIDletRunner manager = Scheduler.runners[0];
        MIDletRunner front = Scheduler.foreground;
        if (front == manager && Scheduler.taskManager.isListShown() && anyInState(MIDletRunner.ACTIVE)) {
            manager.requestState(MIDletRunner.PAUSED);
        }
        front = Scheduler.foreground;
        if (front != null && (front.state == MIDletRunner.FOREGROUND || front == Scheduler.lastForeground)) {
            if (front.state == MIDletRunner.ACTIVE) {
                front.requestState(MIDletRunner.FOREGROUND);
            }
        } else {
            setForeground(chooseForeground());
        }
    }

    /** The runner with the highest state, the first of equal ones. */
    private static MIDletRunner highest() {
        MIDletRunner top = Scheduler.runners[0];
        for (int i = 1; i < Scheduler.runnerCount; i++) {
            if (Scheduler.runners[i].state > top.state) {
                top = Scheduler.runners[i];
            }
        }
        return top;
    }

    /** Acts on the state of the highest runner; the level it calls for, or AGAIN. */
    private static int actOn(MIDletRunner top) {
        switch (top.state) {
            case MIDletRunner.PAUSED:
                if (Scheduler.currentLevel == LEVEL_BACKGROUND) {
                    return -1;
                }
                Scheduler.taskManager.showList();
                showTaskManager();
                return AGAIN;
            case MIDletRunner.ACTIVE:
                return LEVEL_VISIBLE;
            case MIDletRunner.FOREGROUND:
                return pendingExit();
            case MIDletRunner.WAITING:
                if (Scheduler.currentLevel <= LEVEL_BACKGROUND) {
                    top.setState(MIDletRunner.PAUSED);
                    top.savedState = MIDletRunner.WAITING;
                } else {
                    top.requestState(MIDletRunner.START_REQUESTED);
                }
                return AGAIN;
            default:
                return giveUpOverdue() ? AGAIN : -1;
        }
    }

    /** With a MIDlet in front: the question after a first exit key press, if one is pending. */
    private static int pendingExit() {
        MIDletRunner exiting = Scheduler.pendingExit;
        if (exiting == null) {
            return LEVEL_FOREGROUND;
        }
        if (exiting.state == MIDletRunner.DESTROYED) {
            Scheduler.pendingExit = null;
        } else if (exiting.state == MIDletRunner.DESTROY_REQUESTED) {
            Scheduler.forceDestroy(exiting);
        } else {
            Scheduler.taskManager.confirmExit(exiting);
            showTaskManager();
        }
        return AGAIN;
    }

    /** Gives up every MIDlet whose grace to end has passed; true when one was. */
    private static boolean giveUpOverdue() {
        long now = System.currentTimeMillis();
        boolean any = false;
        for (int i = Scheduler.runnerCount - 1; i >= 1; i--) {
            MIDletRunner r = Scheduler.runners[i];
            if (r.destroyDeadline != 0 && now >= r.destroyDeadline && r.state != MIDletRunner.DESTROYED) {
                r.setState(MIDletRunner.DESTROYED);
                any = true;
            }
        }
        return any;
    }

    /** Sleeps until a change wakes the loop, or the earliest grace to end has passed. */
    private static void waitForChange() {
        long deadline = 0;
        for (int i = 1; i < Scheduler.runnerCount; i++) {
            long d = Scheduler.runners[i].destroyDeadline;
            if (d != 0 && (deadline == 0 || d < deadline)) {
                deadline = d;
            }
        }
        try {
            if (deadline == 0) {
                Scheduler.lock.wait();
            } else {
                long left = deadline - System.currentTimeMillis();
                if (left > 0) {
                    Scheduler.lock.wait(left);
                }
                giveUpOverdue();
            }
        } catch (InterruptedException e) {
            // Woken early: the loop looks again.
        }
    }

    private static boolean anyInState(int state) {
        for (int i = 1; i < Scheduler.runnerCount; i++) {
            if (Scheduler.runners[i].state == state) {
                return true;
            }
        }
        return false;
    }

    private static boolean othersPaused() {
        for (int i = 1; i < Scheduler.runnerCount; i++) {
            if (Scheduler.runners[i].state != MIDletRunner.PAUSED) {
                return false;
            }
        }
        return true;
    }

    /** Which MIDlet should be in front now; null when none. */
    static MIDletRunner chooseForeground() {
        MIDletRunner manager = Scheduler.runners[0];
        if (manager.state >= MIDletRunner.ACTIVE) {
            return manager;
        }
        if (Scheduler.lastForeground != null) {
            return Scheduler.lastForeground;
        }
        if (Scheduler.returnTo != null) {
            MIDletRunner r = Scheduler.returnTo;
            Scheduler.returnTo = null;
            return r;
        }
        MIDletRunner front = Scheduler.foreground;
        if (front != null && front.state == MIDletRunner.ACTIVE && front.wantsForeground) {
            return front;
        }
        MIDletRunner best = null;
        for (int i = Scheduler.runnerCount - 1; i >= 1; i--) {
            MIDletRunner r = Scheduler.runners[i];
            if (r.wantsForeground && r.state <= MIDletRunner.ACTIVE && (best == null || r.state > best.state)) {
                best = r;
            }
        }
        if (best != null) {
            return best;
        }
        return front != null && front.state == MIDletRunner.ACTIVE ? front : null;
    }

    /** Puts r (null: nothing) in front. */
    static void setForeground(MIDletRunner r) {
        MIDletRunner manager = Scheduler.runners[0];
        if (r != manager) {
            Scheduler.lastForeground = r;
        }
        MIDletRunner old = Scheduler.foreground;
        if (r == old) {
            Scheduler.lock.notifyAll();
            return;
        }
        if (old != null && old.state == MIDletRunner.FOREGROUND) {
            old.setState(MIDletRunner.ACTIVE);
        }
        if (r == null) {
            Platform.notifyHost(9, 2, null);
        } else {
            boolean managerMidlet = Scheduler.MANAGER_ROOT.equals(r.root);
            Platform.notifyHost(9, managerMidlet ? 2 : 1, r.getClassName());
            Platform.notifyHost(15, managerMidlet ? 1 : r == manager ? 3 : 5, Boolean.TRUE);
        }
        Scheduler.foreground = r;
        if (r != null && r.state == MIDletRunner.ACTIVE) {
            r.setState(MIDletRunner.FOREGROUND);
        }
        Scheduler.lock.notifyAll();
    }

    /** The task manager comes to the front over the MIDlet it covers. */
    static void showTaskManager() {
        MIDletRunner manager = Scheduler.runners[0];
        if (Scheduler.foreground != manager) {
            Scheduler.returnTo = Scheduler.foreground;
        }
        Scheduler.taskManager.startApp();
        if (manager.state < MIDletRunner.ACTIVE) {
            manager.setState(MIDletRunner.ACTIVE);
        }
        setForeground(manager);
    }

    private SchedulerLoop() {
    }
}
