package com.torv.ams;

/**
 * One walk over the manager's command line into a CommandState. Options
 * are matched exactly, case-sensitive, in a fixed order; an option with an
 * argument takes the next element. Lookups that need the suite registry
 * ("-viewFolder", "-vendor" with "-suiteName") are made after the walk.
 */
final class CommandLineWalk {
    private final CommandState cs;
    private final String[] args;
    private int at;
    /** False once an option lacked its argument. */
    private boolean ok = true;
    private String vendor;
    private String suiteName;
    private boolean ginstall;
    private String viewFolder;

    CommandLineWalk(CommandState cs, String[] args) {
        this.cs = cs;
        this.args = args;
    }

    void run() {
        for (at = 0; ok && at < args.length; at++) {
            option(args[at]);
        }
        if (!ok) {
            return;
        }
        if (cs.preinstallDir != null && ginstall) {
            cs.operation = CommandState.PREINSTALL;
            cs.nextOperation = CommandState.INSTALL_SCREENS;
        }
        if (viewFolder != null) {
            cs.startFolderName = CommandSuites.folderNamed(viewFolder);
        }
        if (vendor != null) {
            cs.suiteRoot = CommandSuites.rootOf(vendor, suiteName);
        }
    }

    private void option(String a) {
        if (a.equals("-transient")) {
            String location = argument(a);
            if (ok) {
                cs.operation = CommandState.TRANSIENT;
                cs.url = location;
                cs.force = true;
                cs.removeAfterRun = true;
            }
        } else if (a.equals("-installrun")) {
            operationWithUrl(a, CommandState.INSTALL_RUN);
        } else if (a.equals("-original-jad-url")) {
            String location = argument(a);
            if (ok) {
                cs.originalJadUrl = location;
            }
        } else if (a.equals("-jar")) {
            String location = argument(a);
            if (ok) {
                cs.jarUrl = location;
            }
        } else if (a.equals("-ginstall")) {
            operationWithUrl(a, CommandState.INSTALL_SCREENS);
            ginstall = ok;
        } else if (a.equals("-ginstallrun")) {
            operationWithUrl(a, CommandState.TRANSIENT);
        } else if (a.equals("-select")) {
            cs.operation = CommandState.SELECT;
            cs.fromCommand = true;
            cs.status = 1;
        } else if (a.equals("-linstall")) {
            String path = argument(a);
            if (ok) {
                cs.operation = CommandState.LOCAL_INSTALL;
                cs.jarUrl = path;
            }
        } else if (a.equals("-descriptor")) {
            String path = argument(a);
            if (ok) {
                cs.descriptorPath = path;
            }
        } else if (a.equals("-install")) {
            operationWithUrl(a, CommandState.INSTALL);
        } else if (a.equals("-username")) {
            String name = argument(a);
            if (ok) {
                cs.username = name;
            }
        } else if (a.equals("-password")) {
            String text = argument(a);
            if (ok) {
                cs.password = text;
            }
        } else if (a.equals("-preinstall")) {
            String folder = argument(a);
            if (ok) {
                cs.operation = CommandState.PREINSTALL;
                cs.preinstallDir = folder.startsWith("file:///") ? folder.substring(8) : folder;
            }
        } else if (a.equals("-dontdelete")) {
            cs.dontDelete = true;
        } else if (a.equals("-force")) {
            cs.force = true;
        } else if (a.equals("-run")) {
            cs.operation = CommandState.RUN;
            if (at + 1 < args.length && !args[at + 1].startsWith("-")) {
                at++;
                cs.suiteRoot = storagePrefixOf(args[at]);
            }
        } else if (a.equals("-suiteName")) {
            String name = argument(a);
            if (ok) {
                suiteName = name;
            }
        } else if (a.equals("-vendor")) {
            String name = argument(a);
            if (ok) {
                vendor = name;
            }
        } else if (a.equals("-midletNum")) {
            String number = argument(a);
            if (ok) {
                try {
                    cs.midletNumber = Integer.parseInt(number);
                } catch (NumberFormatException notNumber) {
                    // the number stays as it was
                }
            }
        } else if (a.equals("-viewFolder")) {
            String folder = argument(a);
            if (ok) {
                viewFolder = folder;
            }
        } else if (a.equals("-viewPreinstalled")) {
            cs.viewPreinstalled = true;
        } else if (a.equals("-remove")) {
            String suite = argument(a);
            if (ok) {
                cs.operation = CommandState.REMOVE;
                cs.suiteRoot = suite;
            }
        } else if (a.equals("-list")) {
            cs.operation = CommandState.LIST;
        } else if (a.equals("-storageNames")) {
            cs.operation = CommandState.LIST_STORAGE_NAMES;
        } else if (a.equals("-rename")) {
            String target = argument(a);
            String name = ok ? argument(a) : null;
            if (ok) {
                cs.operation = CommandState.RENAME;
                cs.renameTarget = target;
                cs.midletName = name;
            }
        } else if (a.equals("-domain")) {
            String name = argument(a);
            if (ok) {
                domain(name);
            }
        } else if (a.equals("-manage")) {
            cs.manage = true;
        } else if (a.equals("-hidden")) {
            cs.hidden = true;
        } else if (a.equals("-idle")) {
            cs.operation = CommandState.IDLE;
            cs.nextOperation = CommandState.IDLE;
        } else if (a.equals("-memInstall")) {
            cs.memInstall = true;
        } else if (a.equals("-memExec")) {
            cs.memExec = true;
        }
    }

    private void operationWithUrl(String option, int operation) {
        String location = argument(option);
        if (ok) {
            cs.operation = operation;
            cs.url = location;
        }
    }

    /**
     * The argument of the option at the current position, moving past it;
     * when it is missing the error is printed, the run made idle and the
     * walk ended.
     */
    private String argument(String option) {
        if (at + 1 < args.length) {
            at++;
            return args[at];
        }
        if (CommandState.verboseErrors) {
            System.out.println("Error: command line option " + option + " lacking mandatory argument");
        }
        cs.status = CommandState.STATUS_FAILED;
        cs.operation = CommandState.IDLE;
        ok = false;
        return null;
    }

    /**
     * A forced protection domain gives a suite what its signature does not
     * earn: it is taken only under the test setting, and said either way.
     */
    private void domain(String name) {
        if (CommandState.domainOverrideAllowed()) {
            cs.domain = name;
            System.err.println("Warning: -domain " + name + " forces that protection domain on installed and run suites (test setting "
                + CommandState.DOMAIN_SETTING + ")");
        } else {
            System.err.println("Warning: -domain " + name + " ignored: forcing a protection domain needs the test setting "
                + CommandState.DOMAIN_SETTING + "=true");
        }
    }

    /** "-run" takes a decimal number as the storage number: 12 names s12_. */
    private static String storagePrefixOf(String suite) {
        if (suite.length() == 0) {
            return suite;
        }
        for (int i = 0; i < suite.length(); i++) {
            char c = suite.charAt(i);
            if (c < '0' || c > '9') {
                return suite;
            }
        }
        try {
            return CommandSuites.rootName(Integer.parseInt(suite));
        } catch (NumberFormatException tooLarge) {
            return suite;
        }
    }
}
