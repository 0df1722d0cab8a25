package com.torv.ams;

import com.torv.io.NativeFile;
import com.torv.util.Ordering;
import java.io.IOException;
import java.util.Vector;

/**
 * One entry of the suite registry: a folder, a suite, a MIDlet of a suite
 * or a command entry. Children form a doubly linked list in display
 * order; SelectorStream links and unlinks them under the registry lock
 * and writes the tree to "selector.utf". As an Ordering it gives the
 * order of the suite manager's lists.
 */
public final class RegistryNode implements Ordering {
    public static final int MIDLET = 0;
    public static final int SUITE = 1;
    public static final int FOLDER = 2;
    /** Reserved: no node of this kind is ever made or read. */
    public static final int RESERVED = 3;
    public static final int COMMAND = 4;

    /** The containing folder or suite; null for the root. */
    public RegistryNode parent;
    public RegistryNode firstChild;
    public RegistryNode next;
    public RegistryNode previous;
    /** MIDLET, SUITE, FOLDER or COMMAND. */
    public int kind;
    /** A localized name's id, 0 for none; when set, name is that text. */
    public int nameId;
    /** The name shown to the user. */
    public String name;
    /** Suites and commands: the suite's own name (MIDlet-Name). */
    public String realName;
    /** Suites: MIDlet-Vendor. */
    public String vendor;
    /** Suites: the prefix of the suite's files, "s" + number + "_". */
    public String root;
    /** The number of children; for a suite, of its MIDlets. */
    public int childCount;
    /** MIDlets: the n of MIDlet-n, from 1. */
    public int number;
    public String icon;
    /** 1 once an icon path is set. */
    public int iconState;
    /** Suites: milliseconds since 1970 at installation. */
    public long installTime;
    /** MIDlets: the MIDlet class. */
    public String className;
    public boolean preinstalled;
    /** Found again by the last preinstall pass. */
    public boolean linkedIn;
    /** Suites: the 30 permission characters of the suite's protection domain. */
    public String permissions;
    /** Suites: the 8 function-group characters of the protection domain. */
    public String fgPermissions;
    /** Suites: the protection domain's name. */
    public String domain;
    public boolean removable = true;
    /** Folders: the user may change the folder itself. */
    public boolean modifiable = true;
    /** Folders: the user may change what the folder holds. */
    public boolean modifiableContent = true;
    /** Left out of the ordinary listings. */
    public boolean hidden;
    /** Suites: key hash and fingerprint of the root certificate of the signing chain. */
    public String rootKeyHash;
    public String rootCertHash;
    /** Suites: the signer as the screens show it. */
    public String signingInfo;
    /** Suites: kept and written back as they are. */
    public String suiteId;
    public String version;

    public RegistryNode() {
    }

    /** A fresh node of kind with name. */
    public RegistryNode(int kind, String name) {
        this.kind = kind;
        this.name = name;
    }

    /**
     * The order of the suite manager's lists, negative when a comes first:
     * preinstalled folders first, then folders, a suite just before its
     * own MIDlets, then names without regard to case (a MIDlet sorts by its
     * suite's name, except beside another MIDlet of the same suite).
     */
    public int compare(Object first, Object second) {
        RegistryNode a = (RegistryNode) first;
        RegistryNode b = (RegistryNode) second;
        boolean aPreFolder = a.kind == FOLDER && a.preinstalled;
        boolean bPreFolder = b.kind == FOLDER && b.preinstalled;
        if (aPreFolder && !b.preinstalled) {
            return -1;
        }
        if (bPreFolder && !a.preinstalled) {
            return 1;
        }
        if (a.kind == FOLDER && b.kind != FOLDER) {
            return -1;
        }
        if (b.kind == FOLDER && a.kind != FOLDER) {
            return 1;
        }
        if (a.kind == MIDLET && a.parent == b) {
            return 1;
        }
        if (b.kind == MIDLET && b.parent == a) {
            return -1;
        }
        String aName;
        String bName;
        if (a.kind == MIDLET && b.kind == MIDLET && a.parent == b.parent) {
            aName = a.name;
            bName = b.name;
        } else {
            aName = sortName(a);
            bName = sortName(b);
        }
        return lower(aName).compareTo(lower(bName));
    }

    /**
     * The bytes of every file whose path begins with the suite's storage
     * prefix; a file whose size cannot be read counts 0.
     */
    public long storageSize() {
        if (root == null) {
            return 0;
        }
        Vector files = Storage.list(Storage.suitePath(this));
        long sum = 0;
        for (int i = 0; i < files.size(); i++) {
            try {
                sum += NativeFile.fileSize((String) files.elementAt(i));
            } catch (IOException e) {
                // counts 0
            }
        }
        return sum;
    }

    public String toString() {
        return SelectorStream.kindName(kind) + " " + name;
    }

    private static String sortName(RegistryNode n) {
        return n.kind == MIDLET && n.parent != null ? n.parent.name : n.name;
    }

    private static String lower(String s) {
        return s == null ? "" : s.toLowerCase();
    }
}
