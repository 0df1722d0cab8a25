package com.torv.ams;

import java.util.Vector;

/** The suite registry as the command line and the operations see it. */
final class CommandSuites {
    /** Reads the registry; once per run, at the manager's start. */
    static void load() {
        SelectorStream.load();
    }

    /** The storage prefix of storage number n: "s" + n + "_". */
    static String rootName(int n) {
        return SelectorStream.rootName(n);
    }

    /**
     * The name of the folder "-viewFolder" names: by its localized-name id
     * when the text is a number of such a folder, else by its name; null
     * when none.
     */
    static String folderNamed(String idOrName) {
        RegistryNode folder = null;
        try {
            folder = SelectorStream.findFolderById(Integer.parseInt(idOrName));
        } catch (NumberFormatException notNumber) {
            // a name
        }
        if (folder == null) {
            folder = SelectorStream.findFolderByName(idOrName);
        }
        return folder != null ? folder.name : null;
    }

    /**
     * The storage prefix of the suite with that vendor and name: the running
     * suite when it matches, else the installed one; null when none.
     */
    static String rootOf(String vendor, String name) {
        if (name == null) {
            throw new IllegalArgumentException("-vendor " + vendor + " needs -suiteName to find a suite");
        }
        String running = CommandServices.runningSuiteRoot(vendor, name);
        if (running != null) {
            return running;
        }
        RegistryNode suite = SelectorStream.findSuite(vendor, name);
        return suite != null ? suite.root : null;
    }

    /** The number of MIDlets of the installed suite of that storage prefix; -1 when it is not installed. */
    static int midletCount(String root) {
        RegistryNode suite = root != null ? SelectorStream.findSuiteByRoot(root) : null;
        return suite != null ? suite.childCount : -1;
    }

    /** The n-th suite of the list (1-based), or null. */
    static RegistryNode suiteByNumber(int n) {
        Vector suites = SelectorStream.listSuites(null);
        return n >= 1 && n <= suites.size() ? (RegistryNode) suites.elementAt(n - 1) : null;
    }

    /** The storage prefix of the n-th suite of the list (1-based), or null. */
    static String rootOfSuiteNumber(int n) {
        RegistryNode suite = suiteByNumber(n);
        return suite != null ? suite.root : null;
    }

    private CommandSuites() {
    }
}
