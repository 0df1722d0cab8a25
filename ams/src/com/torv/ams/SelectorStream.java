package com.torv.ams;

import com.torv.i18n.AmsText;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.util.Vector;

/**
 * The suite registry: the tree of folders, suites, MIDlets and commands
 * under one root folder, read from "selector.utf" once at start and
 * written back whole after every change, and the lookups over it.
 *
 * The file holds one string written by writeUTF (so at most 65535 bytes):
 *
 *   nextroot=3
 *   folder=Games, \
 *   	modifiable=Y, \
 *   	removable=Y, \
 *   	modifiableContent=Y
 *   suite=Chess, \
 *   	vendor=Example Ltd, \
 *   	root=s2_, \
 *   	num=1, \
 *   	...
 *   midlet=Chess, \
 *   	class=chess.Main
 *   endfolder=
 *
 * Values escape '\' and ',' with a backslash (SelectorReader reads them).
 * A save writes "selector.wrt", flushes it to the device and moves it over
 * "selector.utf", so the old registry stays whole until the new one is;
 * a failed write raises and leaves both the file and the tree as they
 * were. A registry that cannot be read to its end keeps what was read
 * before the damage and is copied to "selector.bad" first, so the next
 * save does not lose the records after it.
 *
 * unlink, append and save hold the registry lock, save also the
 * scheduler's lock while it writes (always in that order); lookups take
 * no lock.
 */
public final class SelectorStream {
    static final String FILE = "selector.utf";
    static final String TEMPORARY = "selector.wrt";
    static final String DAMAGED = "selector.bad";

    private static RegistryNode root;
    private static final Object registryLock = new Object();
    private static Object schedulerLock = new Object();
    /** The number of the next storage prefix; only grows. */
    static int nextRoot;
    static boolean tckRunnerEnabled;

    /** Makes the root folder and reads the registry file into it. */
    public static void load() {
        RegistryNode top = new RegistryNode(RegistryNode.FOLDER, AmsText.get(260));
        top.removable = false;
        top.modifiable = true;
        String file = Storage.getPath(FILE);
        String temporary = Storage.getPath(TEMPORARY);
        synchronized (registryLock) {
            root = top;
            nextRoot = 0;
            tckRunnerEnabled = false;
            recover(file, temporary);
            if (Storage.exists(file)) {
                read(top, file);
            }
        }
    }

    /** A write cut short leaves "selector.wrt": beside the registry it is dropped; alone it is the registry. */
    private static void recover(String file, String temporary) {
        if (!Storage.exists(temporary)) {
            return;
        }
        if (Storage.exists(file)) {
            Storage.delete(temporary);
        } else {
            try {
                Storage.rename(temporary, file);
            } catch (IOException e) {
                System.out.println("WARNING ams.SelectorStream.load: " + TEMPORARY + " cannot become " + FILE);
            }
        }
    }

    private static void read(RegistryNode top, String file) {
        SelectorReader reader = new SelectorReader(top);
        DataInputStream in = null;
        String failure = null;
        try {
            in = Storage.openDataInputStream(file);
            reader.read(in.readUTF());
        } catch (IOException e) {
            failure = e.toString();
        } catch (NumberFormatException e) {
            failure = e.toString();
        } finally {
            Storage.closeQuietly(in);
        }
        nextRoot = reader.nextRoot;
        tckRunnerEnabled = reader.tckRunnerEnabled;
        // No prefix of a suite read may be handed out again, whatever the file said.
        Vector suites = listAllSuites();
        for (int i = 0; i < suites.size(); i++) {
            int n = rootNumber(((RegistryNode) suites.elementAt(i)).root);
            if (n >= nextRoot) {
                nextRoot = n + 1;
            }
        }
        if (nextRoot < 0) {
            nextRoot = 0;
        }
        if (failure != null) {
            keepDamaged(file, failure);
        }
    }

    private static void keepDamaged(String file, String failure) {
        String kept = Storage.getPath(DAMAGED);
        try {
            Storage.copyFile(file, kept, null);
            System.out.println("WARNING ams.SelectorStream.load: " + FILE + " is damaged (" + failure
                    + "); the entries before the damage are kept, the whole file is in " + DAMAGED);
        } catch (IOException e) {
            System.out.println("WARNING ams.SelectorStream.load: " + FILE + " is damaged (" + failure
                    + ") and could not be copied to " + DAMAGED);
        }
    }

    /** The root folder; null before load. */
    public static RegistryNode getRoot() {
        return root;
    }

    /** The scheduler's lock, which a save holds while it writes the file (inside the registry lock). */
    static void useSchedulerLock(Object lock) {
        schedulerLock = lock;
    }

    /**
     * Writes the tree that holds node to the registry file. IOException
     * when it cannot be written (a text of more than 65535 bytes too):
     * the file stays as it was, and so does the tree.
     */
    public static void save(RegistryNode node) throws IOException {
        synchronized (registryLock) {
            String text = SelectorWriter.text(root, nextRoot, tckRunnerEnabled);
            synchronized (schedulerLock) {
                write(text);
            }
        }
    }

    private static void write(String text) throws IOException {
        OutputStream file = Storage.openOutputStream(Storage.getPath(FILE), Storage.getPath(TEMPORARY));
        DataOutputStream out = new DataOutputStream(file);
        boolean written = false;
        try {
            out.writeUTF(text);
            out.close();
            written = true;
        } finally {
            if (!written) {
                Storage.discard(file);
            }
        }
    }

    /** Takes node out of its parent's children; node keeps its own links. */
    public static void unlink(RegistryNode node) {
        synchronized (registryLock) {
            unlinkNode(node);
        }
    }

    /** Appends child as the last child of parent. */
    public static void append(RegistryNode child, RegistryNode parent) {
        synchronized (registryLock) {
            link(child, parent);
        }
    }

    static void unlinkNode(RegistryNode node) {
        RegistryNode parent = node.parent;
        if (parent == null) {
            return;
        }
        boolean found = false;
        for (RegistryNode c = parent.firstChild; c != null; c = c.next) {
            if (c == node) {
                found = true;
                break;
            }
        }
        if (!found) {
            return;
        }
        if (node.previous != null) {
            node.previous.next = node.next;
        } else {
            parent.firstChild = node.next;
        }
        if (node.next != null) {
            node.next.previous = node.previous;
        }
        parent.childCount--;
    }

    /** Links child after last, the last child of its parent, without walking the list. */
    static void linkAfter(RegistryNode child, RegistryNode last) {
        RegistryNode parent = last.parent;
        last.next = child;
        child.previous = last;
        child.parent = parent;
        child.next = null;
        parent.childCount++;
    }

    static void link(RegistryNode child, RegistryNode parent) {
        RegistryNode last = parent.firstChild;
        if (last == null) {
            parent.firstChild = child;
            child.previous = null;
        } else {
            while (last.next != null) {
                last = last.next;
            }
            last.next = child;
            child.previous = last;
        }
        child.parent = parent;
        child.next = null;
        parent.childCount++;
    }

    // Lookups.

    /** The suites in folder and below it, hidden entries and folders left out; null: every top-level folder. */
    public static Vector listSuites(RegistryNode folder) {
        Vector found = new Vector(10);
        if (folder != null) {
            collectSuites(folder, false, found);
        } else {
            for (RegistryNode top = root; top != null; top = top.next) {
                collectSuites(top, false, found);
            }
        }
        return found;
    }

    /** Every suite, hidden ones too. */
    public static Vector listAllSuites() {
        Vector found = new Vector(10);
        for (RegistryNode top = root; top != null; top = top.next) {
            collectSuites(top, true, found);
        }
        return found;
    }

    private static void collectSuites(RegistryNode folder, boolean all, Vector found) {
        for (RegistryNode c = folder.firstChild; c != null; c = c.next) {
            if (c.hidden && !all) {
                continue;
            }
            if (c.kind == RegistryNode.SUITE) {
                found.addElement(c);
            } else if (c.kind == RegistryNode.FOLDER) {
                collectSuites(c, all, found);
            }
        }
    }

    /** start itself when it is top-level (null: the root), then every folder below it that is not hidden. */
    public static Vector listFolders(RegistryNode start) {
        if (start == null) {
            start = root;
        }
        Vector found = new Vector(10);
        if (start != null && start.parent == null) {
            found.addElement(start);
        }
        if (start != null) {
            collectFolders(start, false, found);
        }
        return found;
    }

    /** Every top-level folder and every folder below it, hidden ones too. */
    public static Vector listAllFolders() {
        Vector found = new Vector(10);
        for (RegistryNode top = root; top != null; top = top.next) {
            found.addElement(top);
            collectFolders(top, true, found);
        }
        return found;
    }

    private static void collectFolders(RegistryNode folder, boolean all, Vector found) {
        for (RegistryNode c = folder.firstChild; c != null; c = c.next) {
            if (c.kind == RegistryNode.FOLDER && (all || !c.hidden)) {
                found.addElement(c);
                collectFolders(c, all, found);
            }
        }
    }

    public static RegistryNode findFolderById(int nameId) {
        Vector folders = listAllFolders();
        for (int i = 0; i < folders.size(); i++) {
            RegistryNode f = (RegistryNode) folders.elementAt(i);
            if (f.nameId == nameId) {
                return f;
            }
        }
        return null;
    }

    public static RegistryNode findFolderByName(String name) {
        Vector folders = listAllFolders();
        for (int i = 0; i < folders.size(); i++) {
            RegistryNode f = (RegistryNode) folders.elementAt(i);
            if (name == null ? f.name == null : name.equals(f.name)) {
                return f;
            }
        }
        return null;
    }

    /** The first child named name; with a null name the first child. */
    public static RegistryNode findChild(RegistryNode node, String name) {
        for (RegistryNode c = node.firstChild; c != null; c = c.next) {
            if (name == null || name.equals(c.name)) {
                return c;
            }
        }
        return null;
    }

    /** The n-th child from 1 (1 or less: the first); null beyond the last. */
    public static RegistryNode childAt(RegistryNode node, int n) {
        RegistryNode c = node.firstChild;
        for (int i = 1; i < n && c != null; i++) {
            c = c.next;
        }
        return c;
    }

    public static RegistryNode findMidletByClass(RegistryNode suite, String className) {
        for (RegistryNode c = suite.firstChild; c != null; c = c.next) {
            if (c.kind == RegistryNode.MIDLET && className != null && className.equals(c.className)) {
                return c;
            }
        }
        return null;
    }

    /**
     * The node below folder whose prefix is root (subfolders searched
     * too); when there is none and create is set, a new suite node with
     * that prefix appended to folder.
     */
    public static RegistryNode findSuiteByRoot(RegistryNode folder, String root, boolean create) {
        RegistryNode found = searchRoot(folder, root);
        if (found == null && create) {
            found = new RegistryNode(RegistryNode.SUITE, null);
            found.root = root;
            append(found, folder);
        }
        return found;
    }

    public static RegistryNode findSuiteByRoot(String root, boolean create) {
        return findSuiteByRoot(SelectorStream.root, root, create);
    }

    /** The suite of that prefix in any top-level folder, or null. */
    public static RegistryNode findSuiteByRoot(String root) {
        for (RegistryNode top = SelectorStream.root; top != null; top = top.next) {
            RegistryNode found = searchRoot(top, root);
            if (found != null) {
                return found;
            }
        }
        return null;
    }

    private static RegistryNode searchRoot(RegistryNode folder, String root) {
        for (RegistryNode c = folder.firstChild; c != null; c = c.next) {
            if (root != null && root.equals(c.root)) {
                return c;
            }
            if (c.kind == RegistryNode.FOLDER) {
                RegistryNode found = searchRoot(c, root);
                if (found != null) {
                    return found;
                }
            }
        }
        return null;
    }

    /** The first suite (hidden ones too) of that vendor and own name. */
    public static RegistryNode findSuite(String vendor, String name) {
        Vector suites = listAllSuites();
        for (int i = 0; i < suites.size(); i++) {
            RegistryNode s = (RegistryNode) suites.elementAt(i);
            if (same(name, s.realName) && same(vendor, s.vendor)) {
                return s;
            }
        }
        return null;
    }

    /**
     * A storage prefix for a new suite. Numbers that a suite of the tree
     * holds, or that files still begin with (left by a lost registry or a
     * crash before the save), are passed over, so a new suite never
     * inherits another's files or record stores.
     */
    public static String newRoot() {
        synchronized (registryLock) {
            while (true) {
                String name = rootName(nextRoot++);
                if (findSuiteByRoot(name) == null && Storage.list(Storage.getPath(name)).isEmpty()) {
                    return name;
                }
            }
        }
    }

    /** "s" + n + "_". */
    public static String rootName(int n) {
        return "s" + n + "_";
    }

    /** The number of a prefix "s" + n + "_"; -1 when it is not one. */
    public static int rootNumber(String root) {
        if (root == null || root.length() < 3) {
            return -1;
        }
        try {
            return Integer.parseInt(root.substring(1, root.length() - 1));
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    /** The record name of a kind. */
    static String kindName(int kind) {
        switch (kind) {
        case RegistryNode.MIDLET: return "midlet";
        case RegistryNode.SUITE: return "suite";
        case RegistryNode.FOLDER: return "folder";
        case RegistryNode.RESERVED: return "gcd";
        case RegistryNode.COMMAND: return "command";
        default: return "?";
        }
    }

    /** Whether TCK runs are enabled (the "enabletckrunner" record). */
    public static boolean isTckRunnerEnabled() {
        return tckRunnerEnabled;
    }

    public static void setTckRunnerEnabled(boolean enabled) {
        tckRunnerEnabled = enabled;
    }

    private static boolean same(String a, String b) {
        return a == null ? b == null : a.equals(b);
    }

    private SelectorStream() {
    }
}
