package com.torv.ams;

import com.torv.vm.boot.VMControl;
import java.util.Vector;

/**
 * Installs, lists and removes suites from its arguments the way the
 * manager's command line does, for the command-line install cases run on
 * the test image: "[-force] -install location", "-list", "-remove root".
 * A refused installation prints its reason ("Reason = N") on the error
 * stream and ends with status 8; an I/O failure with status 9 (the port
 * layer would start a new run for 1, 2 and 5).
 */
public final class InstallProgram {
    public static void main(String[] args) {
        SelectorStream.load();
        PendingReport.loadPending();
        boolean force = false;
        int status = 0;
        try {
            for (int i = 0; i < args.length; i++) {
                if (args[i].equals("-force")) {
                    force = true;
                } else if (args[i].equals("-install") && i + 1 < args.length) {
                    install(args[++i], force);
                } else if (args[i].equals("-remove") && i + 1 < args.length) {
                    Installer.getInstance().remove(args[++i]);
                } else if (args[i].equals("-list")) {
                    list();
                } else {
                    System.err.println("InstallProgram: unknown argument " + args[i]);
                    status = 3;
                }
            }
        } catch (InvalidJadException e) {
            System.err.println("Install failed: " + e.getMessage() + " (" + e.getEnglishMessage() + ")");
            status = 8;
        } catch (java.io.IOException e) {
            System.err.println("Install failed: " + e);
            status = 9;
        }
        VMControl.exit(status);
    }

    private static void install(String location, boolean force) throws java.io.IOException {
        Installer installer = Installer.getInstance();
        InstallRequest r = new InstallRequest(location, force, InstallRequest.FROM_COMMAND_LINE);
        boolean done = false;
        try {
            done = installer.install(r);
        } finally {
            if (!done) {
                installer.finish(r);
            }
        }
        if (!done && r.pendingException instanceof java.io.IOException) {
            throw (java.io.IOException) r.pendingException;
        }
        System.out.println("installed " + r.root);
    }

    private static void list() {
        Vector suites = SelectorStream.listAllSuites();
        for (int i = 0; i < suites.size(); i++) {
            RegistryNode s = (RegistryNode) suites.elementAt(i);
            System.out.println(s.root + " " + s.name + " " + InstallerRuntime.storedAttribute(s, "MIDlet-Version"));
        }
    }

    private InstallProgram() {
    }
}
