package com.torv.ams;

import com.torv.vm.boot.Bootstrap;
import com.torv.vm.boot.Launcher;
import com.torv.vm.boot.VMControl;
import com.torv.vm.threads.NativeWaitObject;

/**
 * The start-up class. Until application management exists it runs a plain
 * Java program: the first argument that is not a runtime option ("-X...")
 * names a class of the image, whose static main(String[]) gets the
 * arguments after it. An exception escaping main is printed and ends the
 * VM with status 6; a missing class or method ends it with status 3 (the
 * port layer restarts the VM for 1, 2 and 5, so those are not used here).
 * The program runs on a thread of its own while the start-up thread waits
 * on the run-level wait object: the host's request for level 0 (exit) ends
 * the VM with status 0 even while the program still runs.
 */
public final class Main {
    private static final int EXIT_NOT_RUNNABLE = 3;
    private static final int EXIT_UNCAUGHT = 6;
    /** A VM ended by the host's exit request. */
    private static final int EXIT_REQUESTED = 0;

    public static void main(String[] args) {
        int first = 0;
        while (first < args.length && args[first].startsWith("-X")) {
            first++;
        }
        if (first == args.length) {
            System.err.println("torv: name the class whose main to run");
            VMControl.exit(EXIT_NOT_RUNNABLE);
            return;
        }
        String[] programArguments = new String[args.length - first - 1];
        System.arraycopy(args, first + 1, programArguments, 0, programArguments.length);
        Program program = new Program(args[first], programArguments);
        Thread runner = new Thread(program);
        runner.start();
        // The host's level 0 (an exit request) ends the VM while the program runs.
        NativeWaitObject levels = Bootstrap.runLevelWaitObject();
        while (!program.finished()) {
            if (Bootstrap.hostLevel() == 0) {
                VMControl.exit(EXIT_REQUESTED);
                return;
            }
            levels.await(0);
        }
        if (program.exitCode != 0) {
            VMControl.exit(program.exitCode);
        }
    }

    /** Runs the program's main and wakes the start-up thread when it returns. */
    private static final class Program implements Runnable {
        private final String className;
        private final String[] arguments;
        private boolean done;
        int exitCode;

        Program(String className, String[] arguments) {
            this.className = className;
            this.arguments = arguments;
        }

        synchronized boolean finished() {
            return done;
        }

        public void run() {
            try {
                if (!Launcher.runMain(className, arguments)) {
                    exitCode = EXIT_NOT_RUNNABLE;
                }
            } catch (Throwable t) {
                try {
                    t.printStackTrace();
                } catch (Throwable printing) {
                    // Printing needs memory, which an OutOfMemoryError may have left none of.
                    System.err.println("torv: uncaught " + t.getClass().getName());
                }
                exitCode = EXIT_UNCAUGHT;
            } finally {
                synchronized (this) {
                    done = true;
                }
                Bootstrap.runLevelWaitObject().signal();
            }
        }
    }

    private Main() {
    }
}
