package com.torv.ams;

import com.torv.io.NativeFile;
import com.torv.io.ProgressListener;
import com.torv.test.Checks;
import java.io.IOException;
import java.io.OutputStream;
import java.util.Vector;

/**
 * The manager's file helpers in the storage base directory: paths and
 * names, renames that replace, deletion by prefix, and files written
 * through a temporary that replaces the old file only when it is whole.
 * Runs inside the runtime.
 */
public final class StorageTests {
    public static int run() {
        Checks c = new Checks("ams storage");
        AmsFiles.clearBase();
        try {
            names(c);
            renames(c);
            deletion(c);
            replacingWrites(c);
            copies(c);
        } catch (IOException e) {
            c.fail("stopped by " + e);
        }
        AmsFiles.clearBase();
        return c.finish();
    }

    private static void names(Checks c) {
        String base = System.getProperty("File.basedir");
        c.equal(base + "t.p", Storage.getPath("t.p"), "getPath adds no separator");
        RegistryNode suite = new RegistryNode(RegistryNode.SUITE, "x");
        c.equal(base, Storage.suitePath(suite), "suitePath without a root");
        suite.root = "s4_";
        c.equal(base + "s4_", Storage.suitePath(suite), "suitePath");
        String[][] cases = {
            // path, parentPath, fileName, extension
            {"a/b/c.jad", "a/b", "c.jad", ".jad"},
            {"name", "", "name", ""},
            {"dir/", "dir", "", ""},
            {"x.tar.gz", "", "x.tar.gz", ".gz"},
        };
        for (int i = 0; i < cases.length; i++) {
            String p = cases[i][0];
            c.equal(cases[i][1], Storage.parentPath(p), "parentPath of " + p);
            c.equal(cases[i][2], Storage.fileName(p), "fileName of " + p);
            c.equal(cases[i][3], Storage.extension(p), "extension of " + p);
        }
    }

    private static void renames(Checks c) throws IOException {
        String a = Storage.getPath("a.txt");
        String b = Storage.getPath("b.txt");
        AmsFiles.writeText(a, "first");
        Storage.rename(a, a);
        c.equal("first", AmsFiles.readText(a), "a rename to the same name keeps the file");
        AmsFiles.writeText(b, "second, and longer");
        Storage.rename(a, b);
        c.equal("first", AmsFiles.readText(b), "a rename replaces the existing target");
        c.check(!Storage.exists(a), "the source is gone");
        String dir = Storage.getPath("full");
        NativeFile.mkdir(dir);
        AmsFiles.writeText(dir + "/inner", "x");
        IOException refused = null;
        try {
            Storage.rename(b, dir);
        } catch (IOException e) {
            refused = e;
        }
        c.check(refused != null, "a rename over a folder with files raises");
        c.equal("first", AmsFiles.readText(b), "and keeps the source");
        c.equal("x", AmsFiles.readText(dir + "/inner"), "and the folder's files");
    }

    private static void deletion(Checks c) throws IOException {
        String[] own = {"s3_.obj", "s3_.jah", "s3_suite.utf", "s3_rs_scores.db"};
        String[] other = {"s31_.obj", "s31_suite.utf", "s4_.obj"};
        for (int i = 0; i < own.length; i++) {
            AmsFiles.writeText(Storage.getPath(own[i]), "x");
        }
        for (int i = 0; i < other.length; i++) {
            AmsFiles.writeText(Storage.getPath(other[i]), "x");
        }
        NativeFile.mkdir(Storage.getPath("s3_dir"));
        AmsFiles.writeText(Storage.getPath("s3_dir/f"), "x");
        Storage.deleteFiles(Storage.getPath("s3_"), true);
        for (int i = 0; i < own.length; i++) {
            c.check(!Storage.exists(Storage.getPath(own[i])), "deleteFiles s3_ removes " + own[i]);
        }
        for (int i = 0; i < other.length; i++) {
            c.check(Storage.exists(Storage.getPath(other[i])), "deleteFiles s3_ keeps " + other[i]);
        }
        c.check(Storage.exists(Storage.getPath("s3_dir/f")), "direct leaves folders alone");
        Storage.deleteFiles(Storage.getPath("s3_"), false);
        c.equal(-1, NativeFile.getType(Storage.getPath("s3_dir")), "otherwise folders are emptied and removed");
        Vector listed = Storage.list(Storage.getPath("s31_"));
        c.equal(2, listed.size(), "list by prefix");
        c.equal(0, Storage.list(Storage.getPath("missing/")).size(), "list of a missing folder is empty");
        Storage.delete(Storage.getPath("never-there"));
        c.pass();
    }

    private static void replacingWrites(Checks c) throws IOException {
        final String path = Storage.getPath("data.bin");
        // A fresh device has no base directory: the first write makes it.
        String base = Storage.getPath("");
        AmsFiles.removeBelow(base);
        NativeFile.delete(base.substring(0, base.length() - 1));
        OutputStream first = Storage.openOutputStream(path);
        first.write(1);
        first.close();
        c.check(AmsFiles.read(path) != null && AmsFiles.read(path).length == 1, "the first write makes the base");
        AmsFiles.writeText(path, "old content that is long");
        OutputStream out = Storage.openOutputStream(path);
        out.write("new".getBytes());
        c.equal("old content that is long", AmsFiles.readText(path), "the old file stays until close");
        out.close();
        c.equal("new", AmsFiles.readText(path), "close replaces the whole file");
        c.check(!Storage.exists(path + ".wrt"), "no temporary file is left");

        out = Storage.openOutputStream(path);
        out.write("half".getBytes());
        Storage.discard(out);
        c.equal("new", AmsFiles.readText(path), "a discarded write leaves the file");
        c.check(!Storage.exists(path + ".wrt"), "and drops the temporary");

        java.io.DataOutputStream data = Storage.openDataOutputStream(path);
        data.writeInt(7);
        Storage.discard(data);
        c.equal("new", AmsFiles.readText(path), "a discarded data stream leaves the file");

        // A folder with files where the temporary goes: the write cannot start.
        NativeFile.mkdir(path + ".wrt");
        AmsFiles.writeText(path + ".wrt/keep", "k");
        Throwable t = null;
        try {
            Storage.openOutputStream(path).close();
        } catch (IOException e) {
            t = e;
        }
        c.check(t != null, "a blocked temporary raises IOException");
        c.equal("new", AmsFiles.readText(path), "and the file stays");
        AmsFiles.removeBelow(path + ".wrt/");
        NativeFile.delete(path + ".wrt");

        t = null;
        try {
            Storage.openInputStream(Storage.getPath(""));
        } catch (IOException e) {
            t = e;
        }
        c.check(t != null && t.getClass() == IOException.class && t.getMessage() == null,
                "openInputStream of a folder raises IOException without a message, got " + t);
        c.check(Storage.openStorageInputStream("absent") == null, "openStorageInputStream of a missing file is null");
        c.check(Storage.getFreeSpace() > 0, "free space of the base directory");
    }

    private static void copies(Checks c) throws IOException {
        byte[] data = new byte[2500];
        for (int i = 0; i < data.length; i++) {
            data[i] = (byte) (i * 7);
        }
        String from = Storage.getPath("from.bin");
        String to = Storage.getPath("to.bin");
        AmsFiles.write(from, data);
        final StringBuffer seen = new StringBuffer();
        // A listener that asks to stop does not stop a copy.
        Storage.copyFile(from, to, new ProgressListener() {
            public boolean setProgress(int percent) {
                seen.append(percent).append(' ');
                return false;
            }
        });
        byte[] copied = AmsFiles.read(to);
        boolean same = copied != null && copied.length == data.length;
        for (int i = 0; same && i < data.length; i++) {
            same = copied[i] == data[i];
        }
        c.check(same, "copyFile copies every byte");
        c.equal("40 81 100 ", seen.toString(), "copyFile reports each 1024-byte block");
        IOException missing = null;
        try {
            Storage.copyFile(Storage.getPath("none.bin"), to, null);
        } catch (IOException e) {
            missing = e;
        }
        c.check(missing != null, "copyFile of a missing file raises");
        c.check(AmsFiles.read(to) != null && AmsFiles.read(to).length == data.length, "and leaves the target");
    }

    private StorageTests() {
    }
}
