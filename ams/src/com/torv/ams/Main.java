package com.torv.ams;

import com.torv.i18n.AmsText;
import com.torv.vm.boot.Bootstrap;
import com.torv.vm.boot.CommandStateBuffer;
import com.torv.vm.boot.VMControl;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;

/**
 * The start-up class. A command line whose first argument (after the
 * runtime's "-X" options) is a class name, or "-jar <archive> <class>",
 * runs that plain program (ProgramRoads). Any other command line is the
 * application manager's: it is parsed into a CommandState, or, when there
 * are no arguments, the state the previous run saved is restored; the one
 * operation it names is performed; and the run ends. When another
 * operation must follow, the state is saved in the port layer's buffer
 * and the run ends with status 1, which makes the port layer start a new
 * run without arguments that restores it.
 *
 * Exit statuses of the manager's runs: 1 another run follows, 0 the last
 * operation succeeded, 3 it failed (its reason is on standard error).
 * The host's request for level 0 ends the VM with status 0 at once.
 */
public final class Main {
    /** Another run follows (the port layer restarts the VM). */
    static final int EXIT_NEXT_RUN = 1;
    static final int EXIT_DONE = 0;
    static final int EXIT_FAILED = 3;
    /** A VM ended by the host's exit request. */
    private static final int EXIT_REQUESTED = 0;

    /** The localized text the suite manager shows after a failed start. */
    private static final int TEXT_START_FAILED = 609;

    /** True once the application manager is in charge. */
    static boolean amsActive = true;
    private static CommandState commandState;

    public static void main(String[] args) {
        int first = 0;
        while (first < args.length && args[first].startsWith("-X")) {
            first++;
        }
        if (ProgramRoads.namesProgram(args, first)) {
            if (isMidletClass(args[first])) {
                manage(null, args[first]);
            } else {
                ProgramRoads.run(args, first);
            }
            return;
        }
        String[] managerArgs = new String[args.length - first];
        System.arraycopy(args, first, managerArgs, 0, managerArgs.length);
        manage(managerArgs, null);
    }

    /**
     * True when name, given where a program's class goes, is a MIDlet
     * class: it has no main of its own, so it is run as a MIDlet, through
     * the scheduler.
     */
    private static boolean isMidletClass(String name) {
        if (name.startsWith("-")) {
            return false;
        }
        try {
            return Class.forName("javax.microedition.midlet.MIDlet").isAssignableFrom(Class.forName(name));
        } catch (Throwable notLoadable) {
            // The program road reports a class it cannot run.
            return false;
        }
    }

    /**
     * The manager's run: the start-up sequence, the operation, the end of
     * the run. With midletClass the operation is running that class.
     */
    private static void manage(String[] args, String midletClass) {
        CommandState cs = new CommandState();
        cs.operation = CommandState.MANAGER;
        synchronized (Main.class) {
            commandState = cs;
        }
        OperationResult result = new OperationResult();
        try {
            CommandSuites.load();
            AmsUpcalls.start();
            CommandServices.loadPendingReports();
            if (midletClass != null) {
                cs.operation = CommandState.RUN_CLASS;
                cs.midletClassName = midletClass;
            } else if (args.length == 0) {
                restoreCommandState(cs);
            } else {
                cs.parse(args);
            }
            prepare(cs);
            perform(cs, result);
        } catch (Throwable t) {
            result.failed(t);
        }
        result.report(cs);
        shutdown(result.succeeded());
    }

    /** Steps between reading the state and performing it: the defaults of the next run. */
    private static void prepare(CommandState cs) {
        if (cs.operation == CommandState.MANAGER) {
            cs.manage = true;
        }
        // A suite of several MIDlets, none named: the manager lets the user
        // choose. A suite that is not installed stays with the run, which
        // reports it.
        if (cs.operation == CommandState.RUN && cs.midletName == null && cs.midletClassName == null
            && cs.midletNumber == 0 && CommandSuites.midletCount(cs.suiteRoot) > 1) {
            cs.operation = CommandState.CHOOSE_MIDLET;
        }
        if (cs.nextOperation == 0) {
            cs.nextOperation = cs.manage ? CommandState.MANAGER : CommandState.IDLE;
        }
        if (cs.operation == CommandState.REMOVE) {
            cs.removeAfterRun = false;
        }
    }

    private static void perform(CommandState cs, OperationResult result) throws Exception {
        int op = cs.operation;
        if (op == CommandState.IDLE || op == 16) {
            // An idle run with a failed status is a command line that lacked an argument.
            if (cs.status == CommandState.STATUS_FAILED) {
                result.code = OperationResult.CODE_NOT_DONE;
                result.message = "nothing done: the command line is incomplete";
            }
            return;
        }
        if (op == CommandState.LIST || op == CommandState.LIST_STORAGE_NAMES) {
            SuiteListing.list(cs);
        } else if (op == CommandState.RENAME) {
            if (!SuiteListing.rename(cs)) {
                result.code = OperationResult.CODE_NOT_DONE;
            }
        } else if (op == CommandState.SELECT || op == CommandState.INSTALL_SCREENS || op == CommandState.LOCAL_INSTALL
            || op == CommandState.PREINSTALL || op == CommandState.MANAGER || op == CommandState.CHOOSE_MIDLET
            || op == CommandState.TRANSIENT) {
            startManager(cs, result);
        } else if (op == CommandState.RUN_CLASS) {
            if (!CommandServices.runClass(cs)) {
                result.code = OperationResult.CODE_NOT_DONE;
                result.message = "the MIDlet " + cs.midletClassName + " could not be started";
            }
        } else {
            if (!translateSuiteNumber(cs)) {
                result.code = OperationResult.CODE_NOT_DONE;
                return;
            }
            OperationExecutor.execute(cs);
            result.fromStatus(cs);
        }
    }

    /**
     * A suiteRoot that is a short decimal number names the n-th suite of
     * the list: it is replaced by that suite's storage prefix, and the
     * operation then acts on it in this same run. False for an unknown
     * number, which is reported and ends the chain.
     */
    private static boolean translateSuiteNumber(CommandState cs) {
        String root = cs.suiteRoot;
        if (root == null || root.length() >= 6 || !isDecimal(root)) {
            return true;
        }
        String prefix = CommandSuites.rootOfSuiteNumber(Integer.parseInt(root));
        if (prefix == null) {
            System.err.println("Illegal suite number: " + root);
            cs.nextOperation = CommandState.IDLE;
            cs.status = CommandState.STATUS_NOT_INSTALLED;
            return false;
        }
        cs.suiteRoot = prefix;
        return true;
    }

    static boolean isDecimal(String s) {
        if (s.length() == 0) {
            return false;
        }
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9') {
                return false;
            }
        }
        return true;
    }

    /**
     * Starts the suite manager MIDlet (or the test-kit runner while a
     * test-kit cycle runs). A manager that cannot start cannot be reopened
     * by the next run either, so the chain ends there.
     */
    private static void startManager(CommandState cs, OperationResult result) {
        String className = System.getProperty("com.torv.ams.Main.manager");
        if (className == null) {
            className = "com.torv.ams.Manager";
        }
        if (cs.testRunnerUrl != null) {
            className = "com.torv.ams.TCKRunner";
        }
        try {
            CommandServices.startManager(className);
            cs.status = CommandState.STATUS_DONE;
        } catch (Throwable t) {
            cs.status = CommandState.STATUS_FAILED;
            cs.nextOperation = CommandState.IDLE;
            result.code = OperationResult.CODE_NOT_DONE;
            result.message = t.getMessage() != null ? t.getMessage() : t.toString();
        }
    }

    /** True when this run runs a MIDlet or a class. */
    static boolean isRunOperation() {
        CommandState cs = commandState;
        return cs != null && (cs.operation == CommandState.RUN || cs.operation == CommandState.RUN_CLASS);
    }

    /**
     * The state of this run, which the scheduler and the task manager
     * change; a fresh one when MIDlets are scheduled without the manager's
     * start-up (the runtime's own tests do).
     */
    static synchronized CommandState currentState() {
        if (commandState == null) {
            commandState = new CommandState();
        }
        return commandState;
    }

    /** The state of this run, or null before the manager's start. */
    static CommandState getCommandState() {
        return commandState;
    }

    /**
     * The protection domain the command line forces on suites (under the
     * test setting only), or defaultDomain.
     */
    static String getDomainOverride(String defaultDomain) {
        CommandState cs = commandState;
        return cs != null && cs.domain != null ? cs.domain : defaultDomain;
    }

    /** count strings: the comma-separated pieces of text, trimmed; unused entries stay null. */
    static String[] split(String text, int count) {
        String[] pieces = new String[count];
        int start = 0;
        for (int i = 0; i < count && start <= text.length(); i++) {
            int comma = text.indexOf(',', start);
            int end = comma < 0 ? text.length() : comma;
            pieces[i] = text.substring(start, end).trim();
            if (comma < 0) {
                break;
            }
            start = comma + 1;
        }
        return pieces;
    }

    /** Keeps the record for the next run in the port layer's buffer. */
    static void saveCommandState(CommandState cs) {
        try {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            DataOutputStream out = new DataOutputStream(bytes);
            cs.write(out);
            out.close();
            if (!CommandStateBuffer.store(bytes.toByteArray())) {
                System.out.println("Main.saveCommandState: ERROR could not save CommandState");
            }
        } catch (IOException e) {
            System.out.println("Main.saveCommandState: ERROR could not save CommandState");
        }
    }

    /**
     * Reads the record the previous run kept into cs; nothing when none is
     * kept. A record cut short keeps the fields read before the cut.
     */
    static void restoreCommandState(CommandState cs) {
        byte[] kept = CommandStateBuffer.load();
        if (kept == null) {
            return;
        }
        try {
            cs.read(new DataInputStream(new ByteArrayInputStream(kept)));
        } catch (IOException cut) {
            System.err.println("torv: the saved command state is damaged; the fields read before the damage are used");
        }
    }

    /**
     * Ends the run: when another operation follows and the host still runs
     * the runtime, the state is saved and the run asks for a new one.
     */
    static void shutdown(boolean succeeded) {
        CommandState cs = commandState;
        if (amsActive && cs != null && cs.nextOperation != CommandState.IDLE && Bootstrap.hostLevel() != 0) {
            saveCommandState(cs);
            VMControl.exit(EXIT_NEXT_RUN);
            return;
        }
        VMControl.exit(succeeded ? EXIT_DONE : EXIT_FAILED);
    }

    /** Ends the run after the scheduler has ended, as the host asked. */
    static void shutdown() {
        shutdown(true);
    }

    /**
     * The host asks for a run level; called by the main loop between
     * scheduler steps, with no Java caller. Level 0 ends the VM: while
     * MIDlets run, the scheduler destroys them first (giving each the
     * grace of a forced destroy) and the run then ends as usual.
     */
    static void hostRunLevel(int level) {
        if (level == 0) {
            if (Scheduler.isRunning()) {
                Scheduler.requestRunLevel(0, true);
                return;
            }
            VMControl.exit(EXIT_REQUESTED);
        }
    }

    /** The suite manager shows why the operation before it failed. */
    static void noteFailedStart(CommandState cs) {
        if (cs.operation != CommandState.MANAGER && cs.nextOperation == CommandState.MANAGER) {
            cs.message = AmsText.get(TEXT_START_FAILED);
        }
    }

    private Main() {
    }
}
