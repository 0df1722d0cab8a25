package com.torv.ams;

import java.io.IOException;
import java.util.Vector;

/** The command line's list of the installed suites and its rename. */
final class SuiteListing {
    /**
     * Prints the installed suites: with operation 3 their storage
     * prefixes, with operation 2 each suite's details and its MIDlets.
     */
    static void list(CommandState cs) {
        Vector suites = SelectorStream.listSuites(null);
        if (suites.size() == 0) {
            System.out.println("** No MIDlet Suites installed");
        }
        for (int i = 0; i < suites.size(); i++) {
            RegistryNode suite = (RegistryNode) suites.elementAt(i);
            if (cs.operation == CommandState.LIST_STORAGE_NAMES) {
                System.out.println(suite.root);
            } else {
                details(i + 1, suite);
            }
        }
        cs.status = CommandState.STATUS_DONE;
    }

    private static void details(int number, RegistryNode suite) {
        AttributeFile attributes = attributesOf(suite);
        System.out.println("[" + number + "]");
        System.out.println("  Name: " + suite.name);
        System.out.println("  Vendor: " + orElse(attributes.get("MIDlet-Vendor"), suite.vendor));
        System.out.println("  Version: " + orElse(attributes.get("MIDlet-Version"), suite.version));
        System.out.println("  Storage name: " + suite.root);
        System.out.println("  Size: " + kilobytes(suite.storageSize()) + "K");
        String origin = attributes.get("MIDlet-Jad-URL");
        System.out.println("  Installed From: " + (origin != null ? origin : "None"));
        System.out.println("  MIDlets:");
        int j = 1;
        for (RegistryNode m = suite.firstChild; m != null; m = m.next) {
            System.out.println("    [" + number + "." + j + "] " + m.name);
            j++;
        }
    }

    /** The suite's attribute, else what the registry knows, else nothing. */
    private static String orElse(String attribute, String registered) {
        return attribute != null ? attribute : registered != null ? registered : "";
    }

    /** Bytes rounded up to whole kilobytes. */
    static long kilobytes(long bytes) {
        return (bytes + 1023) / 1024;
    }

    /** The suite's stored attributes; empty, with the reason said, when they cannot be read. */
    private static AttributeFile attributesOf(RegistryNode suite) {
        AttributeFile attributes = new AttributeFile();
        try {
            attributes.readBinary(Storage.getPath(suite.root + "suite.utf"));
        } catch (IOException e) {
            System.err.println("torv: the attributes of suite " + suite.root + " cannot be read: " + e.getMessage());
        }
        return attributes;
    }

    /**
     * Renames the suite or MIDlet of renameTarget ("n" or "n.m") to
     * midletName and saves the registry. False, with "Illegal rename
     * command: " and the reason printed, when nothing was renamed.
     */
    static boolean rename(CommandState cs) throws IOException {
        String target = cs.renameTarget;
        String failure = null;
        RegistryNode node = null;
        if (target == null || cs.midletName == null) {
            failure = "not enough arguments";
        } else {
            int point = target.indexOf('.');
            String suitePart = point < 0 ? target : target.substring(0, point);
            String midletPart = point < 0 ? null : target.substring(point + 1);
            int suiteNumber = number(suitePart);
            if (suiteNumber < 1) {
                failure = "illegal suite number " + suitePart;
            } else {
                node = CommandSuites.suiteByNumber(suiteNumber);
                if (node != null && midletPart != null) {
                    int midletNumber = number(midletPart);
                    if (midletNumber < 1 || midletNumber > node.childCount) {
                        failure = "illegal MIDlet number " + midletPart;
                    } else {
                        node = SelectorStream.childAt(node, midletNumber);
                    }
                }
                if (failure == null && node == null) {
                    failure = "specified name not found: " + target;
                }
            }
        }
        if (failure != null) {
            System.out.println("Illegal rename command: " + failure);
            return false;
        }
        // A localized name would replace the new one when the registry is read again.
        String oldName = node.name;
        int oldNameId = node.nameId;
        node.name = cs.midletName;
        node.nameId = 0;
        try {
            SelectorStream.save(node);
        } catch (IOException e) {
            node.name = oldName;
            node.nameId = oldNameId;
            throw e;
        }
        return true;
    }

    /** The decimal number of s; 0 (never a valid number) when it is not one. */
    private static int number(String s) {
        try {
            return Integer.parseInt(s);
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    private SuiteListing() {
    }
}
