package com.torv.ams;

import com.torv.loader.runtime.ArchiveRoad;
import com.torv.loader.runtime.ImageRoad;
import com.torv.vm.boot.Launcher;
import com.torv.vm.boot.VMControl;

/**
 * The roads of a plain Java program, taken when the command line (after
 * the runtime's "-X" options) starts with a class name, with
 * "-jar <archive> <class>", or with the compiled-image commands "-compile"
 * and "-image". An archive that cannot be read ends the VM with
 * status 3 before anything runs. An exception escaping main is printed and
 * ends the VM with status 6; a missing class or method ends it with status
 * 3 (the port layer restarts the VM for 1, 2 and 5, so those are not used
 * here).
 */
final class ProgramRoads {
    static final int EXIT_NOT_RUNNABLE = 3;
    static final int EXIT_UNCAUGHT = 6;

    /** True when the argument at first opens a program road rather than the manager's command line. */
    static boolean namesProgram(String[] args, int first) {
        if (first >= args.length) {
            return false;
        }
        String road = args[first];
        return road.equals("-jar") || road.equals("-compile") || road.equals("-image") || !road.startsWith("-");
    }

    /** Runs the program the arguments from first on name. */
    static void run(String[] args, int first) {
        // The compiled-image commands: -compile ends the run, -image leaves
        // the index of the class to run from the installed image.
        first = ImageRoad.start(args, first);
        if (first < 0) {
            return;
        }
        if (args[first].equals("-jar")) {
            if (args.length - first < 3) {
                System.err.println("torv: -jar takes an archive and the class whose main to run");
                VMControl.exit(EXIT_NOT_RUNNABLE);
                return;
            }
            if (!ArchiveRoad.load(args[first + 1]) || !ArchiveRoad.isRunnable(args[first + 2])) {
                VMControl.exit(EXIT_NOT_RUNNABLE);
                return;
            }
            first += 2;
        }
        String[] programArguments = new String[args.length - first - 1];
        System.arraycopy(args, first + 1, programArguments, 0, programArguments.length);
        try {
            if (!Launcher.runMain(args[first], programArguments)) {
                VMControl.exit(EXIT_NOT_RUNNABLE);
            }
        } catch (Throwable t) {
            try {
                t.printStackTrace();
            } catch (Throwable printing) {
                // Printing needs memory, which an OutOfMemoryError may have left none of.
                System.err.println("torv: uncaught " + t.getClass().getName());
            }
            VMControl.exit(EXIT_UNCAUGHT);
        }
    }

    private ProgramRoads() {
    }
}
