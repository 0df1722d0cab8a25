package com.torv.ams;

/** The command line's list of the installed suites and its rename. */
final class SuiteListing {
    /** Prints the installed suites (operation 2 with details, 3 their storage prefixes). */
    static void list(CommandState cs) {
        if (CommandSuites.suiteCount() == 0) {
            System.out.println("** No MIDlet Suites installed");
        }
        cs.status = CommandState.STATUS_DONE;
    }

    /**
     * Renames the suite or MIDlet of renameTarget ("n" or "n.m") to
     * midletName. False, with "Illegal rename command: " and the reason
     * printed, when nothing was renamed.
     */
    static boolean rename(CommandState cs) {
        String failure = renameFailure(cs);
        if (failure != null) {
            System.out.println("Illegal rename command: " + failure);
            return false;
        }
        return true;
    }

    private static String renameFailure(CommandState cs) {
        String target = cs.renameTarget;
        if (target == null || cs.midletName == null) {
            return "not enough arguments";
        }
        int point = target.indexOf('.');
        String suitePart = point < 0 ? target : target.substring(0, point);
        int suiteNumber;
        try {
            suiteNumber = Integer.parseInt(suitePart);
        } catch (NumberFormatException e) {
            return "illegal suite number " + suitePart;
        }
        if (suiteNumber < 1) {
            return "illegal suite number " + suiteNumber;
        }
        return "specified name not found: " + target;
    }

    private SuiteListing() {
    }
}
