package com.torv.io;

import com.torv.test.Checks;
import com.torv.util.StringUtil;
import java.io.IOException;
import java.io.InputStream;
import java.util.Vector;

/**
 * The archive reader compiled into the runtime, over the archives Python's
 * zipfile wrote at build time (classlib/tests/jar) in the device root's
 * "jarfixtures" folder: every entry of the good archives against zlib's
 * CRC-32 of its original (expected.txt), from a file and from memory; the
 * damaged copies and their messages; a repack written to a file, read
 * back, and repacked again to the same bytes. Without the folder (the
 * device roots of the other runs) it checks nothing. Runs inside the
 * runtime.
 */
public final class JarFixtureTests {
    private static final String FOLDER = "/jarfixtures/";
    /** Where the repacks are written: each run that shares the fixtures' device root names its own. */
    private static final String WORK = System.getProperty("torvtest.jarwork") != null
            ? System.getProperty("torvtest.jarwork") : "/jarwork";

    public static int run() {
        Checks c = new Checks("jar fixtures");
        if (NativeFile.getType("/jarfixtures") != 2) {
            System.out.println("jar fixtures: no folder " + FOLDER + " in this device root, nothing checked");
            return c.finish();
        }
        try {
            goodArchives(c);
            damaged(c);
            repack(c);
        } catch (IOException e) {
            c.fail("stopped by " + e);
        }
        return c.finish();
    }

    /** The lines of expected.txt for one archive: {name, size, crc} each. */
    private static Vector expected(String archive) throws IOException {
        byte[] text = readFile(FOLDER + "expected.txt");
        String[] lines = StringUtil.split(new String(text, 0, text.length, "ISO-8859-1"), '\n', true);
        Vector found = new Vector();
        for (int i = 0; i < lines.length; i++) {
            String[] f = StringUtil.split(lines[i], ' ', true);
            if (f[0].equals(archive)) {
                String latin = StringUtil.unescapeUri(f[1]);
                byte[] utf8 = latin.getBytes("ISO-8859-1");
                int crc = (int) Long.parseLong(f[3], 16);
                found.addElement(new Object[] {new String(utf8, 0, utf8.length, "UTF-8"), new Integer(Integer.parseInt(f[2])),
                    new Integer(crc)});
            }
        }
        return found;
    }

    static byte[] readFile(String path) throws IOException {
        SeekableInputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
        if (in == null) {
            throw new IOException("missing " + path);
        }
        byte[] data = new byte[in.length()];
        in.readFully(data, 0, data.length);
        in.close();
        return data;
    }

    private static int crcOfEntry(JarReader reader, JarEntry e) throws IOException {
        int[] window = new int[2];
        byte[] data = reader.readEntry(e, window, true);
        return ZipCrc.crc32(data, window[0], window[1]);
    }

    private static int crcOfStream(InputStream in) throws IOException {
        byte[] all = new byte[0];
        byte[] chunk = new byte[777];
        for (int n; (n = in.read(chunk, 0, chunk.length)) > 0;) {
            byte[] more = new byte[all.length + n];
            System.arraycopy(all, 0, more, 0, all.length);
            System.arraycopy(chunk, 0, more, all.length, n);
            all = more;
        }
        in.close();
        return ZipCrc.crc32(all, 0, all.length);
    }

    private static void goodArchives(Checks c) throws IOException {
        String[] archives = {"plain.jar", "comment.jar", "long-comment.jar", "descriptors.jar"};
        for (int a = 0; a < archives.length; a++) {
            Vector want = expected(archives[a]);
            SeekableInputStream[] sources = {
                NativeFile.openInputStream(FOLDER + archives[a], NativeFile.READ, false),
                new FastByteArrayInputStream(readFile(FOLDER + archives[a])),
            };
            for (int s = 0; s < sources.length; s++) {
                String label = archives[a] + (s == 0 ? " from the file" : " from memory");
                JarReader reader = new JarReader(sources[s]);
                JarEntry[] entries = reader.getEntries();
                c.equal(want.size(), entries.length, label + ": entries");
                for (int i = 0; i < entries.length && i < want.size(); i++) {
                    Object[] x = (Object[]) want.elementAt(i);
                    String what = label + " " + x[0];
                    c.equal((String) x[0], entries[i].name, what + ": name");
                    c.equal(((Integer) x[1]).intValue(), entries[i].size, what + ": size");
                    int crc = ((Integer) x[2]).intValue();
                    c.equal(crc, crcOfEntry(reader, entries[i]), what + ": readEntry");
                    c.equal(crc, crcOfStream(reader.getInputStream(entries[i])), what + ": getInputStream");
                }
                reader.close();
            }
        }
    }

    private static void damaged(final Checks c) throws IOException {
        String[][] refused = {
            {"cut.jar", "Invalid ZIP header"},
            {"no-end.jar", "Invalid ZIP header"},
            {"tiny.jar", "Invalid ZIP header"},
            {"bad-record.jar", "Invalid ZIP header"},
            {"huge-size.jar", "Invalid ZIP header"},
            {"huge-length.jar", "Invalid ZIP header"},
            {"huge-offset.jar", "Invalid ZIP header"},
            {"huge-directory.jar", "Invalid ZIP header"},
        };
        for (int i = 0; i < refused.length; i++) {
            final String path = FOLDER + refused[i][0];
            NativeFileTests.ioFails(c, refused[i][1], new Checks.Attempt() {
                public void run() throws IOException {
                    new JarReader(NativeFile.openInputStream(path, NativeFile.READ, false));
                }
            }, refused[i][0]);
        }
        // archive, entry, message of the checked read, message of getInputStream (null: it reads)
        Object[][] entries = {
            {"flipped.jar", new Integer(1), "Bad File CRC", "inflate failed"},
            {"flipped.jar", new Integer(4), "Bad File CRC", null},
            {"flipped.jar", new Integer(0), "Bad File CRC", null},
            {"method-differs.jar", new Integer(1), "Compression methods don't match", "Compression methods don't match"},
            {"method12.jar", new Integer(1), "Unknown compression method 12", "Unknown compression method 12"},
            {"bad-local.jar", new Integer(1), "Invalid File Header", "Invalid File Header"},
        };
        for (int i = 0; i < entries.length; i++) {
            String name = (String) entries[i][0];
            final JarReader reader = new JarReader(new FastByteArrayInputStream(readFile(FOLDER + name)));
            final JarEntry bad = reader.getEntries()[((Integer) entries[i][1]).intValue()];
            String what = name + " " + bad.name;
            NativeFileTests.ioFails(c, (String) entries[i][2], new Checks.Attempt() {
                public void run() throws IOException {
                    reader.readEntry(bad, new int[2], true);
                }
            }, what + " read with the check");
            if (entries[i][3] != null) {
                NativeFileTests.ioFails(c, (String) entries[i][3], new Checks.Attempt() {
                    public void run() throws IOException {
                        reader.getInputStream(bad);
                    }
                }, what + " as a stream");
            } else {
                int[] unchecked = new int[2];
                reader.readEntry(bad, unchecked, false);
                c.equal(bad.size, unchecked[1], what + " read without the check");
            }
            int[] window = new int[2];
            reader.readEntry(reader.getEntries()[5], window, true);
            c.equal(700, window[1], what + ": an undamaged entry beside it still reads");
        }
    }

    private static void repack(Checks c) throws IOException {
        Vector want = expected("repack.jar");
        JarReader source = new JarReader(NativeFile.openInputStream(FOLDER + "repack.jar", NativeFile.READ, false));
        JarEntry[] original = source.getEntries();
        for (int i = 0; i < original.length; i++) {
            original[i].omit = original[i].name.endsWith(".class");
        }
        if (NativeFile.getType(WORK) == -1) {
            NativeFile.mkdir(WORK);
        }
        String once = WORK + "/once.jah";
        SeekableOutputStream out = NativeFile.openOutputStream(once, NativeFile.WRITE, false);
        out.setLength(0);
        c.check(source.repack(out, 5, null), "the repack");
        out.close();
        source.close();

        JarReader repacked = new JarReader(NativeFile.openInputStream(once, NativeFile.READ, false));
        JarEntry[] entries = repacked.getEntries();
        String methods = "";
        int k = 0;
        for (int i = 0; i < want.size(); i++) {
            Object[] x = (Object[]) want.elementAt(i);
            if (((String) x[0]).endsWith(".class")) {
                continue;
            }
            if (k >= entries.length) {
                c.fail("the repack lost " + x[0]);
                continue;
            }
            JarEntry e = entries[k++];
            c.equal((String) x[0], e.name, "repacked entry " + k + ": the name");
            c.equal(((Integer) x[2]).intValue(), crcOfEntry(repacked, e), e.name + ": the bytes");
            methods += e.method + " ";
        }
        c.equal(k, entries.length, "the repacked entries");
        c.equal("0 8 8 0 0 8 ", methods, "stored: 4 per cent saved, empty; deflated: 10 per cent, 2 MB");

        String twice = WORK + "/twice.jah";
        SeekableOutputStream again = NativeFile.openOutputStream(twice, NativeFile.WRITE, false);
        again.setLength(0);
        repacked.repack(again, 5, null);
        again.close();
        repacked.close();
        byte[] first = readFile(once);
        byte[] second = readFile(twice);
        boolean same = first.length == second.length;
        for (int i = 0; same && i < first.length; i++) {
            same = first[i] == second[i];
        }
        c.check(same, "a second repack writes the same archive, names and all");
        NativeFile.delete(once);
        NativeFile.delete(twice);
        NativeFile.delete(WORK);
    }

    private JarFixtureTests() {
    }
}
