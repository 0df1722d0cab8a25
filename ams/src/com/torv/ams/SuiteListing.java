package com.torv.ams;

import com.torv.io.NativeFile;
import java.io.IOException;
import java.util.Hashtable;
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
        Hashtable sizes = cs.operation == CommandState.LIST_STORAGE_NAMES ? null : storageSizes(suites);
        for (int i = 0; i < suites.size(); i++) {
            RegistryNode suite = (RegistryNode) suites.elementAt(i);
            if (sizes == null) {
                System.out.println(suite.root);
            } else {
                Long size = (Long) sizes.get(suite);
                details(i + 1, suite, size != null ? size.longValue() : suite.storageSize());
            }
        }
        cs.status = CommandState.STATUS_DONE;
    }

    /**
     * The bytes of each suite's files (those whose names begin with its
     * storage prefix) from one listing of the storage folder, rather than
     * one listing per suite; a suite whose prefix does not end with '_' is
     * left out (its own listing counts it).
     */
    private static Hashtable storageSizes(Vector suites) {
        Hashtable byRoot = new Hashtable();
        for (int i = 0; i < suites.size(); i++) {
            RegistryNode suite = (RegistryNode) suites.elementAt(i);
            if (suite.root != null && suite.root.endsWith("_")) {
                byRoot.put(suite.root, new long[1]);
            }
        }
        String base = Storage.getPath("");
        Vector files = Storage.list(base);
        for (int f = 0; f < files.size(); f++) {
            String path = (String) files.elementAt(f);
            if (!path.startsWith(base)) {
                continue;
            }
            long size = -1;
            // Every prefix of the name that ends at a '_' and is a suite's counts the file.
            for (int end = path.indexOf('_', base.length()); end >= 0; end = path.indexOf('_', end + 1)) {
                long[] sum = (long[]) byRoot.get(path.substring(base.length(), end + 1));
                if (sum != null) {
                    if (size < 0) {
                        size = fileSize(path);
                    }
                    sum[0] += size;
                }
            }
        }
        Hashtable sizes = new Hashtable();
        for (int i = 0; i < suites.size(); i++) {
            RegistryNode suite = (RegistryNode) suites.elementAt(i);
            long[] sum = suite.root != null ? (long[]) byRoot.get(suite.root) : null;
            if (sum != null) {
                sizes.put(suite, new Long(sum[0]));
            }
        }
        return sizes;
    }

    /** A file whose size cannot be read counts 0. */
    private static long fileSize(String path) {
        try {
            return NativeFile.fileSize(path);
        } catch (IOException e) {
            return 0;
        }
    }

    /** One suite's lines, printed at once (one write of the console per suite). */
    private static void details(int number, RegistryNode suite, long size) {
        AttributeFile attributes = attributesOf(suite);
        StringBuffer b = new StringBuffer(256);
        b.append('[').append(number).append("]\n");
        b.append("  Name: ").append(suite.name).append('\n');
        b.append("  Vendor: ").append(orElse(attributes.get("MIDlet-Vendor"), suite.vendor)).append('\n');
        b.append("  Version: ").append(orElse(attributes.get("MIDlet-Version"), suite.version)).append('\n');
        b.append("  Storage name: ").append(suite.root).append('\n');
        b.append("  Size: ").append(kilobytes(size)).append("K\n");
        String origin = attributes.get("MIDlet-Jad-URL");
        b.append("  Installed From: ").append(origin != null ? origin : "None").append('\n');
        b.append("  MIDlets:");
        int j = 1;
        for (RegistryNode m = suite.firstChild; m != null; m = m.next) {
            b.append("\n    [").append(number).append('.').append(j).append("] ").append(m.name);
            j++;
        }
        System.out.println(b.toString());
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
