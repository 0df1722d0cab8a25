package com.torv.ams;

import java.io.IOException;
import java.util.Hashtable;
import java.util.Vector;

/** The command line's list of the installed suites and its rename. */
final class SuiteListing {
    /** The listing is written to the console whenever this much of it is gathered, and at its end. */
    private static final int OUTPUT_CHUNK = 4096;

    /**
     * Prints the installed suites: with operation 3 their storage
     * prefixes, with operation 2 each suite's details and its MIDlets.
     * The lines are gathered and written a few KB at a time, so the
     * console converts and writes them in blocks rather than line by line.
     */
    static void list(CommandState cs) {
        Vector suites = SelectorStream.listSuites(null);
        StringBuffer out = new StringBuffer(OUTPUT_CHUNK + 512);
        if (suites.size() == 0) {
            out.append("** No MIDlet Suites installed\n");
        }
        Hashtable sizes = cs.operation == CommandState.LIST_STORAGE_NAMES ? null : storageSizes(suites);
        for (int i = 0; i < suites.size(); i++) {
            RegistryNode suite = (RegistryNode) suites.elementAt(i);
            if (sizes == null) {
                out.append(suite.root).append('\n');
            } else {
                Long size = (Long) sizes.get(suite);
                details(out, i + 1, suite, size != null ? size.longValue() : suite.storageSize());
            }
            if (out.length() >= OUTPUT_CHUNK) {
                write(out);
            }
        }
        write(out);
        cs.status = CommandState.STATUS_DONE;
    }

    /** Writes what out holds to the console and empties it. */
    private static void write(StringBuffer out) {
        if (out.length() > 0) {
            System.out.print(out.toString());
            out.setLength(0);
        }
    }

    /**
     * The bytes of each suite's files (those whose names begin with its
     * storage prefix) from one listing of the storage folder, which gives
     * the sizes too, rather than one listing per suite and a question per
     * file; a suite whose prefix does not end with '_' is left out (its
     * own listing counts it).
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
        Vector fileSizes = new Vector(64);
        Vector files = Storage.list(base, fileSizes);
        for (int f = 0; f < files.size(); f++) {
            String path = (String) files.elementAt(f);
            if (!path.startsWith(base)) {
                continue;
            }
            long size = ((Integer) fileSizes.elementAt(f)).intValue();
            // Every prefix of the name that ends at a '_' and is a suite's counts the file.
            for (int end = path.indexOf('_', base.length()); end >= 0; end = path.indexOf('_', end + 1)) {
                long[] sum = (long[]) byRoot.get(path.substring(base.length(), end + 1));
                if (sum != null) {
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

    /** The attributes a suite's details show, by their index in ATTRIBUTES. */
    private static final String[] ATTRIBUTES = {"MIDlet-Vendor", "MIDlet-Version", "MIDlet-Jad-URL"};
    private static final int VENDOR = 0;
    private static final int VERSION = 1;
    private static final int JAD_URL = 2;
    /** ATTRIBUTES as characters, compared without a call per character. */
    private static final char[][] ATTRIBUTE_CHARS = new char[ATTRIBUTES.length][];

    static {
        for (int i = 0; i < ATTRIBUTES.length; i++) {
            ATTRIBUTE_CHARS[i] = ATTRIBUTES[i].toCharArray();
        }
    }

    /** One suite's lines, appended to out. */
    private static void details(StringBuffer out, int number, RegistryNode suite, long size) {
        String[] attributes = attributesOf(out, suite);
        out.append('[').append(number).append("]\n");
        out.append("  Name: ").append(suite.name).append('\n');
        out.append("  Vendor: ").append(orElse(attributes[VENDOR], suite.vendor)).append('\n');
        out.append("  Version: ").append(orElse(attributes[VERSION], suite.version)).append('\n');
        out.append("  Storage name: ").append(suite.root).append('\n');
        out.append("  Size: ").append(kilobytes(size)).append("K\n");
        String origin = attributes[JAD_URL];
        out.append("  Installed From: ").append(origin != null ? origin : "None").append('\n');
        out.append("  MIDlets:");
        int j = 1;
        for (RegistryNode m = suite.firstChild; m != null; m = m.next) {
            out.append("\n    [").append(number).append('.').append(j).append("] ").append(m.name);
            j++;
        }
        out.append('\n');
    }

    /** The suite's attribute, else what the registry knows, else nothing. */
    private static String orElse(String attribute, String registered) {
        return attribute != null ? attribute : registered != null ? registered : "";
    }

    /** Bytes rounded up to whole kilobytes. */
    static long kilobytes(long bytes) {
        return (bytes + 1023) / 1024;
    }

    /**
     * The values of ATTRIBUTES in the suite's stored attributes (null for
     * one it lacks); those read before a failure, with the reason said,
     * when they cannot be read. What the console holds of the listing goes
     * out before the reason, so the lines keep their order.
     */
    private static String[] attributesOf(StringBuffer out, RegistryNode suite) {
        String[] values = new String[ATTRIBUTES.length];
        try {
            AttributeFile.readValues(Storage.readFile(Storage.getPath(suite.root + "suite.utf")), ATTRIBUTE_CHARS, values);
        } catch (IOException e) {
            write(out);
            System.err.println("torv: the attributes of suite " + suite.root + " cannot be read: " + e.getMessage());
        }
        return values;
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
