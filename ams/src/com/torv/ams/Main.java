package com.torv.ams;

import com.torv.loader.runtime.ArchiveRoad;
import com.torv.loader.runtime.ImageRoad;
import com.torv.vm.boot.Launcher;
import com.torv.vm.boot.VMControl;

/**
 * The start-up class. Until application management exists it runs a plain
 * Java program: the first argument that is not a runtime option ("-X...")
 * names a class of the image, whose static main(String[]) gets the
 * arguments after it; or it is "-jar", followed by an archive under the
 * device root whose classes are loaded, linked and compiled at run time,
 * and the name of the archive's class to run. An archive that cannot be
 * read ends the VM with status 3 before anything runs. An exception escaping main is printed and ends the
 * VM with status 6; a missing class or method ends it with status 3 (the
 * port layer restarts the VM for 1, 2 and 5, so those are not used here).
 * The host's request for level 0 (exit) ends the VM with status 0 even
 * while the program still runs.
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
        if ((first = ImageRoad.start(args, first)) < 0) {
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

    /**
     * The host asks for a run level; called by the main loop between
     * scheduler steps, with no Java caller. Level 0 ends the VM.
     */
    static void hostRunLevel(int level) {
        if (level == 0) {
            VMControl.exit(EXIT_REQUESTED);
        }
    }

    private Main() {
    }
}
