package com.torv.io;

import com.torv.test.Checks;
import java.io.IOException;
import java.util.Vector;
import torvtest.PortProbe;

/**
 * The file natives from Java, in a folder of the device root that the
 * tests empty first: handles and the file object's fields, reads and
 * writes with their ranges, the end of a file, paths that would leave the
 * root, the base folder's protection, free space, deep trees, listings,
 * names and attributes. Runs inside the runtime.
 */
public final class FilePortTests {
    private static final String TOP = "\\filetests";

    public static int run() {
        Checks c = new Checks("file port");
        PortProbe.unlink("filetests/up");
        removeTree(TOP);
        c.equal(0, NativeFile.fileMkdir(TOP), "the test folder");
        handles(c);
        ranges(c);
        confinement(c);
        accessModes(c);
        freeSpace(c);
        deepTree(c);
        listing(c);
        namesAndAttributes(c);
        finalization(c);
        removeTree(TOP);
        c.equal(-1, NativeFile.fileState(TOP), "the test folder is gone");
        return c.finish();
    }

    private static NativeFile opened(Checks c, String path, int mode) {
        NativeFile file = new NativeFile(path);
        c.equal(0, NativeFile.fileOpen(file, mode), "open " + path);
        return file;
    }

    private static void handles(Checks c) {
        NativeFile file = opened(c, TOP + "/data.bin", 3);
        c.check(file.nativeOpen, "the open sets nativeOpen");
        c.check(file.handle > 0, "the open stores a handle");
        byte[] block = new byte[4096];
        for (int i = 0; i < block.length; i++) {
            block[i] = (byte) (i * 7);
        }
        c.equal(4096, NativeFile.fileWrite(file.handle, block, 0, 4096), "write 4 KB");
        c.equal(4096, NativeFile.fileLength(TOP + "\\data.bin"), "its size");
        c.equal(0, NativeFile.fileSeek(file.handle, 100), "seek");
        byte[] back = new byte[10];
        c.equal(0, NativeFile.fileRead(file.handle, back, 0, 0), "0 bytes mid-file");
        c.equal(10, NativeFile.fileRead(file.handle, back, 0, 10), "read");
        c.equal(block[105], back[5], "what was written");
        c.equal(0, NativeFile.fileSeek(file.handle, 4096), "seek to the end");
        c.equal(-3, NativeFile.fileRead(file.handle, back, 0, 0), "0 bytes at the end");
        c.equal(-3, NativeFile.fileRead(file.handle, back, 0, 10), "read at the end");
        c.equal(0, NativeFile.fileTruncate(file.handle, 50), "truncate");
        c.equal(50, NativeFile.fileLength(TOP + "/data.bin"), "the truncated size");
        c.equal(0, NativeFile.fileFlush(file.handle), "flush");
        int handle = file.handle;
        c.equal(0, NativeFile.fileClose(handle), "close");
        c.equal(-1, NativeFile.fileRead(handle, back, 0, 1), "read through a stale handle");
        c.equal(-1, NativeFile.fileWrite(handle, back, 0, 1), "write through a stale handle");
        c.equal(-1, NativeFile.fileClose(handle), "close a stale handle");
        c.equal(-1, NativeFile.fileOpen(new NativeFile(TOP + "/missing"), 1), "reading opens only what exists");
        c.equal(-1, NativeFile.fileOpen(new NativeFile(null), 3), "a null path");
        c.equal(-1, NativeFile.fileOpen(null, 3), "no file object");
    }

    private static void ranges(Checks c) {
        NativeFile file = opened(c, TOP + "/ranges", 3);
        byte[] bytes = new byte[8];
        int[][] bad = {{-1, 1}, {0, 9}, {8, 1}, {4, -1}, {1, Integer.MAX_VALUE}, {Integer.MAX_VALUE, 2}};
        for (int i = 0; i < bad.length; i++) {
            String range = bad[i][0] + ", " + bad[i][1];
            c.equal(-1, NativeFile.fileWrite(file.handle, bytes, bad[i][0], bad[i][1]), "write " + range);
            c.equal(-1, NativeFile.fileRead(file.handle, bytes, bad[i][0], bad[i][1]), "read " + range);
        }
        c.equal(-1, NativeFile.fileWrite(file.handle, null, 0, 0), "write from null");
        c.equal(-1, NativeFile.fileRead(file.handle, null, 0, 0), "read into null");
        c.equal(8, NativeFile.fileWrite(file.handle, bytes, 0, 8), "the whole array");
        c.equal(0, NativeFile.fileWrite(file.handle, bytes, 8, 0), "nothing at its end");
        c.equal(0, NativeFile.fileClose(file.handle), "close");
    }

    private static void confinement(Checks c) {
        String[] outside = {"\\..\\..\\etc\\passwd", "\\a\\..\\..\\x", "/../filetests"};
        for (int i = 0; i < outside.length; i++) {
            c.equal(-1, NativeFile.fileState(outside[i]), "state of " + outside[i]);
            c.equal(-1, NativeFile.fileOpen(new NativeFile(outside[i]), 3), "open " + outside[i]);
            c.equal(-1, NativeFile.fileMkdir(outside[i]), "mkdir " + outside[i]);
        }
        c.equal(0, PortProbe.link("filetests/up", "../.."), "a link that leads out");
        String through = TOP + "\\up\\escaped";
        c.equal(-1, NativeFile.fileState(TOP + "\\up"), "a link is neither file nor folder");
        c.equal(-1, NativeFile.fileOpen(new NativeFile(through), 3), "no file is made through the link");
        c.equal(-1, NativeFile.fileMkdir(through), "no folder is made through the link");
        c.equal(-1, NativeFile.fileDirectorySize(TOP + "\\up", true), "no size through the link");
        c.equal(0, PortProbe.link("filetests/up", "."), "a link that stays inside");
        c.equal(-1, NativeFile.fileState(TOP + "\\up\\filetests"), "is not followed either");
        c.equal(-1, NativeFile.fileDelete(TOP + "\\up"), "nor deleted as a file");
        c.equal(0, PortProbe.unlink("filetests/up"), "the link goes");
    }

    private static void accessModes(Checks c) {
        String[] none = {"/Windows/appdb/", "\\Windows\\appdb\\selector.utf", "/WINDOWS/AppDB/x",
            "\\Windows\\appdb\\..\\appdb\\x", "\\Windows\\appdb", ""};
        for (int i = 0; i < none.length; i++) {
            c.equal(0, NativeFile.fileAccessModes(none[i]), "access to " + none[i]);
        }
        String[] all = {"\\Windows\\appdbx", "\\Windows\\", "\\Windows\\appdb\u00e9\\x", "/other"};
        for (int i = 0; i < all.length; i++) {
            c.equal(3, NativeFile.fileAccessModes(all[i]), "access to " + all[i]);
        }
        c.equal(0, NativeFile.fileAccessModes(null), "access to no path");
    }

    private static void freeSpace(Checks c) {
        PortProbe.setFreeSpaceLimit("10");
        NativeFile file = opened(c, TOP + "/full", 3);
        byte[] bytes = new byte[11];
        c.equal(-1, NativeFile.fileWrite(file.handle, bytes, 0, 11), "a write beyond the free space");
        c.equal(0, NativeFile.fileLength(TOP + "/full"), "wrote nothing");
        c.equal(10, NativeFile.fileWrite(file.handle, bytes, 0, 10), "a write that fits");
        c.equal(-1, NativeFile.fileSeek(file.handle, 21), "a seek beyond the free space");
        c.equal(10, NativeFile.fileAvailableSize(TOP + "/full"), "the available size");
        PortProbe.setFreeSpaceLimit("");
        c.equal(0, NativeFile.fileSeek(file.handle, 21), "the same seek with room");
        c.equal(21, NativeFile.fileLength(TOP + "/full"), "extends the file");
        c.check(NativeFile.fileTotalSize(TOP) > 0, "the total size");
        c.equal(0, NativeFile.fileClose(file.handle), "close");
    }

    private static void deepTree(Checks c) {
        StringBuffer path = new StringBuffer(TOP).append("\\t");
        c.equal(0, NativeFile.fileMkdir(path.toString()), "the tree");
        int sum = 0;
        byte[] bytes = new byte[120];
        for (int level = 1; level <= 120; level++) {
            path.append("\\d");
            c.check(NativeFile.fileMkdir(path.toString()) == 0, "folder at level " + level);
            NativeFile file = new NativeFile(path + "\\f");
            c.check(NativeFile.fileOpen(file, 2) == 0, "file at level " + level);
            c.check(NativeFile.fileWrite(file.handle, bytes, 0, level) == level, "write at level " + level);
            NativeFile.fileClose(file.handle);
            sum += level;
        }
        c.equal(sum, NativeFile.fileDirectorySize(TOP + "\\t", true), "the sum of a 120-level tree");
        c.equal(0, NativeFile.fileDirectorySize(TOP + "\\t", false), "its top alone");
        c.equal(-1, NativeFile.fileDirectorySize(TOP + "\\none", true), "a missing folder");
    }

    private static void listing(Checks c) {
        String folder = TOP + "\\list";
        c.equal(0, NativeFile.fileMkdir(folder), "a folder to list");
        int[] pair = new int[2];
        char[] name = new char[64];
        c.equal(0, NativeFile.fileOpenList(folder, pair), "open a listing");
        c.check(pair[0] == 1 && pair[1] == -1, "a new listing's state");
        c.equal(0, NativeFile.fileReadList(folder, name, pair), "an empty folder");
        c.equal(0, NativeFile.fileCloseList(pair), "close the listing");
        c.equal(0, NativeFile.fileMkdir(folder + "\\sub"), "a subfolder");
        NativeFile file = opened(c, folder + "\\file", 2);
        c.equal(5, NativeFile.fileWrite(file.handle, new byte[5], 0, 5), "five bytes in the file");
        NativeFile.fileClose(file.handle);
        NativeFile.fileOpenList(folder + "\\", pair);
        String seen = "";
        for (int n; (n = NativeFile.fileReadList(folder + "\\", name, pair)) > 0;) {
            seen += new String(name, 0, n) + ";";
        }
        NativeFile.fileCloseList(pair);
        c.check(seen.equals("\\filetests\\list\\sub/;\\filetests\\list\\file;")
                || seen.equals("\\filetests\\list\\file;\\filetests\\list\\sub/;"), "the entries: " + seen);
        // A state of three ints also takes each entry's size: -1 for a folder.
        int[] sized = new int[3];
        NativeFile.fileOpenList(folder + "\\", sized);
        String sizes = "";
        for (int n; (n = NativeFile.fileReadList(folder + "\\", name, sized)) > 0;) {
            sizes += new String(name, 0, n) + "=" + sized[2] + ";";
        }
        NativeFile.fileCloseList(sized);
        c.check(sizes.equals("\\filetests\\list\\sub/=-1;\\filetests\\list\\file=5;")
                || sizes.equals("\\filetests\\list\\file=5;\\filetests\\list\\sub/=-1;"), "the sizes: " + sizes);
        Vector fileSizes = new Vector();
        try {
            Vector files = NativeFile.list(folder + "\\", fileSizes);
            c.check(files.size() == 1 && files.elementAt(0).equals(folder + "\\file") && fileSizes.size() == 1
                    && fileSizes.elementAt(0).equals(new Integer(5)), "the files of a folder and their sizes");
        } catch (IOException e) {
            c.fail("the files of a folder: " + e);
        }
        NativeFile.fileOpenList(TOP + "\\none", pair);
        c.equal(-1, NativeFile.fileReadList(TOP + "\\none", name, pair), "a missing folder");
        c.equal(-1, NativeFile.fileReadList(folder, name, new int[1]), "a short state");
        c.equal(-1, NativeFile.fileReadList(folder, null, pair), "no name array");
    }

    private static void namesAndAttributes(Checks c) {
        String[] names = {"file.txt", "C:", "ab:", "a\\b", "*.txt", "", "a\u0000"};
        int[] kinds = {1, 1, 1, 2, 3, 1, 1};
        int[] results = {0, 0, -1, -1, 0, -1, -1};
        for (int i = 0; i < names.length; i++) {
            c.equal(results[i], NativeFile.fileCheckName(names[i], kinds[i]), "name " + names[i]);
        }
        c.equal(-1, NativeFile.fileCheckName("*.txt", 1), "a filter name as a file name");
        String path = TOP + "/data.bin";
        c.equal(0, NativeFile.fileCanRead(path), "readable");
        c.equal(0, NativeFile.fileSetReadable(path, false), "readability is ignored");
        c.equal(0, NativeFile.fileSetWritable(path, false), "make it read-only");
        c.equal(-1, NativeFile.fileCanWrite(path), "read-only");
        c.equal(0, NativeFile.fileSetWritable(path, true), "make it writable");
        c.equal(0, NativeFile.fileCanWrite(path), "writable");
        c.equal(-1, NativeFile.fileIsHidden(path), "not hidden");
        c.equal(0, NativeFile.fileSetHidden(path, true), "hide it");
        c.equal(0, NativeFile.fileIsHidden(path), "hidden");
        c.check(NativeFile.fileLastModified(path) > 1000000000000L, "its last modification");
        c.check(NativeFile.fileLastModified(TOP + "/none") == -1, "no modification of a missing file");
        c.equal(-1, NativeFile.fileRename(path, TOP + "/ranges"), "rename onto an existing file");
        c.equal(50, NativeFile.fileLength(path), "leaves the source");
        c.equal(8, NativeFile.fileLength(TOP + "/ranges"), "and the target");
        c.equal(0, NativeFile.fileRename(path, TOP + "/renamed"), "rename");
        c.equal(1, NativeFile.fileState(TOP + "/renamed"), "the new name");
        c.equal(-1, NativeFile.fileRename(null, TOP + "/x"), "rename without a source");
    }

    /** An open file object the collector frees has its handle closed. */
    private static void finalization(Checks c) {
        int handle = dropOpenFile(c);
        for (int i = 0; i < 3 && NativeFile.fileFlush(handle) == 0; i++) {
            System.gc();
        }
        c.equal(-1, NativeFile.fileFlush(handle), "the freed file's handle is closed");
    }

    private static int dropOpenFile(Checks c) {
        return opened(c, TOP + "/dropped", 3).handle;
    }

    /** Deletes a file, or a folder with everything in it. */
    private static void removeTree(String path) {
        if (NativeFile.fileState(path) == 2) {
            int[] pair = new int[2];
            char[] name = new char[300];
            NativeFile.fileOpenList(path + "\\", pair);
            for (int n; (n = NativeFile.fileReadList(path + "\\", name, pair)) > 0;) {
                int end = name[n - 1] == '/' ? n - 1 : n;
                removeTree(new String(name, 0, end));
            }
            NativeFile.fileCloseList(pair);
        }
        NativeFile.fileSetWritable(path, true);
        NativeFile.fileDelete(path);
    }

    private FilePortTests() {
    }
}
