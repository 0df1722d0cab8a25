package com.torv.ams;

/**
 * The suite registry as the command line and the operations see it.
 * Until the registry exists, no suite is installed.
 */
final class CommandSuites {
    /** Reads the registry; once per run, at the manager's start. */
    static void load() {
    }

    /** The storage prefix of storage number n: "s" + n + "_". */
    static String rootName(int n) {
        return "s" + n + "_";
    }

    /** The name of the folder "-viewFolder" names by id or name, or null. */
    static String folderNamed(String idOrName) {
        return null;
    }

    /** The storage prefix of the suite with that vendor and name, or null. */
    static String rootOf(String vendor, String name) {
        if (name == null) {
            throw new IllegalArgumentException("-vendor " + vendor + " needs -suiteName to find a suite");
        }
        return null;
    }

    /** The number of MIDlets of the installed suite of that storage prefix; -1 when it is not installed. */
    static int midletCount(String root) {
        return -1;
    }

    /** The storage prefix of the n-th suite of the list (1-based), or null. */
    static String rootOfSuiteNumber(int n) {
        return null;
    }

    /** The number of installed suites. */
    static int suiteCount() {
        return 0;
    }

    private CommandSuites() {
    }
}
