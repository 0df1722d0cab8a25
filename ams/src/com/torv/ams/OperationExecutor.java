package com.torv.ams;

import java.util.Vector;

/**
 * The operations a run performs without the suite manager's screens:
 * install (5), install and run (8), run (13) and remove (6). Each reads its
 * inputs from the CommandState, reports its result in status and decides
 * the next run through nextOperation:
 *
 *   5 install          status 0, suiteRoot set; next as the start-up decides
 *   8 install and run  installs, runs in the same run; next 6 when
 *                      removeAfterRun, else 1
 *   13 run             next 6 when removeAfterRun (or "APP-Run-Once: Y")
 *   6 remove           status 0
 */
final class OperationExecutor {
    /** Guards against a second operation started while one runs (for example from a running MIDlet). */
    private static boolean executing;

    /**
     * Performs cs.operation; returns at once while another call runs. An
     * exception of the operation propagates and leaves the guard set: the
     * run ends with it.
     */
    static void execute(CommandState cs) throws Exception {
        if (executing) {
            return;
        }
        executing = true;
        int op = cs.operation;
        if (op == CommandState.INSTALL || op == CommandState.INSTALL_RUN) {
            install(cs);
        } else if (op == CommandState.RUN) {
            run(cs);
        } else if (op == CommandState.REMOVE) {
            remove(cs);
        }
        if (op == CommandState.INSTALL_RUN && cs.status == CommandState.STATUS_DONE) {
            cs.nextOperation = cs.removeAfterRun ? CommandState.REMOVE : CommandState.IDLE;
            run(cs);
        }
        executing = false;
    }

    private static void install(CommandState cs) throws Exception {
        cs.status = CommandState.STATUS_FAILED;
        String root;
        try {
            root = CommandServices.install(cs);
        } catch (InvalidJadException e) {
            // An unreachable or missing descriptor is a status; every other reason propagates.
            if (e.getReason() == 1) {
                cs.status = CommandState.STATUS_SERVER_UNREACHABLE;
                return;
            }
            if (e.getReason() == 2) {
                cs.status = CommandState.STATUS_DESCRIPTOR_NOT_FOUND;
                return;
            }
            throw e;
        }
        if (root != null) {
            cs.suiteRoot = root;
            cs.status = CommandState.STATUS_DONE;
            if (cs.operation == CommandState.INSTALL_RUN) {
                cs.nextOperation = CommandState.RUN;
            }
        }
    }

    /** Runs the chosen MIDlet of suiteRoot until the scheduler ends. */
    private static void run(CommandState cs) throws Exception {
        RegistryNode suite = cs.suiteRoot != null ? SelectorStream.findSuiteByRoot(cs.suiteRoot) : null;
        if (suite == null) {
            cs.status = CommandState.STATUS_NOT_INSTALLED;
            return;
        }
        CommandServices.Launch launch;
        boolean runOnce;
        try {
            RegistryNode midlet = cs.selectMidlet(suite);
            CommandServices.flushReports(suite.root);
            launch = CommandServices.prepareLaunch(suite, midlet);
            runOnce = !cs.removeAfterRun && "Y".equals(launch.attribute("APP-Run-Once"));
            if (runOnce) {
                cs.removeAfterRun = true;
            }
            if (cs.removeAfterRun) {
                cs.nextOperation = CommandState.REMOVE;
            }
        } catch (PartNotAvailableException e) {
            throw e;
        } catch (Exception notPrepared) {
            cs.status = CommandState.STATUS_NOT_INSTALLED;
            return;
        }
        cs.status = CommandState.STATUS_FAILED;
        try {
            launch.load();
        } catch (Throwable unreadable) {
            System.err.println("torv: " + (unreadable.getMessage() != null ? unreadable.getMessage() : unreadable.toString()));
            cs.status = CommandState.STATUS_IMAGE_UNREADABLE;
            // A suite that runs once is removed after its run, not when it could not start.
            if (runOnce) {
                cs.removeAfterRun = false;
                cs.nextOperation = CommandState.IDLE;
            }
            return;
        }
        boolean started;
        try {
            started = launch.run();
        } finally {
            launch.end();
        }
        if (!started) {
            // As with an unreadable image: the failure ends the chain, and a
            // suite that runs once is kept.
            if (runOnce) {
                cs.removeAfterRun = false;
                cs.nextOperation = CommandState.IDLE;
            }
            cs.status = CommandState.STATUS_NOT_STARTED;
            return;
        }
        cs.status = CommandState.STATUS_DONE;
    }

    private static void remove(CommandState cs) throws Exception {
        if (cs.suiteRoot == null) {
            throw new IllegalArgumentException("No suite specified");
        }
        if (cs.suiteRoot.equals("all")) {
            Vector suites = SelectorStream.listSuites(null);
            for (int i = 0; i < suites.size(); i++) {
                CommandServices.remove(((RegistryNode) suites.elementAt(i)).root);
            }
        } else if (!CommandServices.remove(cs.suiteRoot)) {
            // Removing what is not installed is reported, not passed over.
            cs.status = CommandState.STATUS_NOT_INSTALLED;
            return;
        }
        cs.status = CommandState.STATUS_DONE;
        cs.midletNumber = 0;
        cs.midletName = null;
    }

    private OperationExecutor() {
    }
}
