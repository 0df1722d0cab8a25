package com.torv.ams;

import com.torv.vm.Launcher;
import com.torv.vm.VMControl;

/**
 * The start-up class. Until application management exists it runs a plain
 * Java program: the first argument that is not a runtime option ("-X...")
 * names a class of the image, whose static main(String[]) gets the
 * arguments after it. An exception escaping main is printed and ends the
 * VM with status 1; a missing class or method ends it with status 2.
 */
public final class Main {
    public static void main(String[] args) {
        int first = 0;
        while (first < args.length && args[first].startsWith("-X")) {
            first++;
        }
        if (first == args.length) {
            System.err.println("torv: name the class whose main to run");
            VMControl.exit(2);
            return;
        }
        String[] programArguments = new String[args.length - first - 1];
        System.arraycopy(args, first + 1, programArguments, 0, programArguments.length);
        try {
            if (!Launcher.runMain(args[first], programArguments)) {
                VMControl.exit(2);
            }
        } catch (Throwable t) {
            t.printStackTrace();
            VMControl.exit(1);
        }
    }

    private Main() {
    }
}
