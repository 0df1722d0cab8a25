package com.torv.ams;

/**
 * The operations a run performs without the suite manager's screens:
 * install (5), install and run (8), run (13) and remove (6). Each reads its
 * inputs from the CommandState, reports its result in status and decides
 * the next run through nextOperation.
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
        cs.suiteRoot = CommandServices.install(cs);
        cs.status = CommandState.STATUS_DONE;
    }

    private static void run(CommandState cs) throws Exception {
        cs.status = CommandState.STATUS_NOT_INSTALLED;
    }

    private static void remove(CommandState cs) throws Exception {
        if (cs.suiteRoot == null) {
            throw new IllegalArgumentException("No suite specified");
        }
        if (!cs.suiteRoot.equals("all")) {
            CommandServices.remove(cs.suiteRoot);
        }
        cs.status = CommandState.STATUS_DONE;
        cs.midletNumber = 0;
        cs.midletName = null;
    }

    private OperationExecutor() {
    }
}
