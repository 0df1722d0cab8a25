package com.torv.io;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.io.ByteArrayOutputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.net.URLDecoder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.zip.CRC32;
import java.util.zip.ZipFile;
import org.junit.Test;

/**
 * The archive reader on the JDK over the archives that Python's zipfile
 * wrote at build time (classlib/tests/jar), and damaged copies of them;
 * the entries' bytes are checked against zlib's CRC-32 of the originals
 * (expected.txt) and against what the JDK's own ZipFile reads.
 */
public class JarReaderTest {
    private static final Path FIXTURES = Paths.get(System.getProperty("torv.jarfixtures"));

    /** One expected entry: name, size, CRC-32. */
    private record Expected(String name, int size, int crc) {
    }

    private static Map<String, List<Expected>> expected() throws IOException {
        Map<String, List<Expected>> all = new LinkedHashMap<>();
        for (String line : Files.readAllLines(FIXTURES.resolve("expected.txt"))) {
            String[] f = line.split(" ");
            all.computeIfAbsent(f[0], k -> new ArrayList<>()).add(new Expected(
                    URLDecoder.decode(f[1], StandardCharsets.UTF_8), Integer.parseInt(f[2]),
                    (int) Long.parseLong(f[3], 16)));
        }
        return all;
    }

    private static byte[] file(String name) throws IOException {
        return Files.readAllBytes(FIXTURES.resolve(name));
    }

    private static JarReader open(byte[] archive) throws IOException {
        return new JarReader(new PieceSource(archive, 7));
    }

    private static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] b = new byte[333];
        for (int n; (n = in.read(b, 0, b.length)) > 0;) {
            out.write(b, 0, n);
        }
        in.close();
        return out.toByteArray();
    }

    private static byte[] entryBytes(JarReader reader, JarEntry e) throws IOException {
        int[] window = new int[2];
        byte[] data = reader.readEntry(e, window, true);
        byte[] bytes = new byte[window[1]];
        System.arraycopy(data, window[0], bytes, 0, window[1]);
        return bytes;
    }

    private static int crc(byte[] b) {
        CRC32 c = new CRC32();
        c.update(b);
        return (int) c.getValue();
    }

    private static void assertFails(String message, Class<? extends IOException> type, Action action) {
        try {
            action.run();
            fail("expected " + (message != null ? message : type.getSimpleName()));
        } catch (IOException e) {
            assertEquals(type, e.getClass());
            assertEquals(message, e.getMessage());
        }
    }

    private interface Action {
        void run() throws IOException;
    }

    /** Every good archive: the directory's order, names and sizes, and each entry's bytes by both roads. */
    @Test
    public void goodArchivesReadAsZlibAndTheJdkSay() throws IOException {
        for (Map.Entry<String, List<Expected>> archive : expected().entrySet()) {
            String label = archive.getKey();
            JarReader reader = open(file(label));
            JarEntry[] entries = reader.getEntries();
            List<Expected> want = archive.getValue();
            assertEquals(label, want.size(), entries.length);
            try (ZipFile jdk = new ZipFile(FIXTURES.resolve(label).toFile())) {
                for (int i = 0; i < entries.length; i++) {
                    Expected x = want.get(i);
                    String what = label + " " + x.name();
                    assertEquals(what, x.name(), entries[i].name);
                    assertEquals(what, x.size(), entries[i].size);
                    byte[] bytes = entryBytes(reader, entries[i]);
                    assertEquals(what, x.crc(), crc(bytes));
                    assertArrayEquals(what, jdk.getInputStream(jdk.getEntry(x.name())).readAllBytes(), bytes);
                    assertArrayEquals(what, bytes, readAll(reader.getInputStream(entries[i])));
                }
            }
        }
    }

    /** Archives the reader refuses as a whole, and the message each gets. */
    @Test
    public void damagedDirectoriesRefuseTheArchive() throws IOException {
        String[][] cases = {
            {"cut.jar", "Invalid ZIP header"},
            {"no-end.jar", "Invalid ZIP header"},
            {"tiny.jar", "Invalid ZIP header"},
            {"bad-record.jar", "Invalid ZIP header"},
            {"huge-size.jar", "Invalid ZIP header"},
            {"huge-length.jar", "Invalid ZIP header"},
            {"huge-offset.jar", "Invalid ZIP header"},
            {"huge-directory.jar", "Invalid ZIP header"},
        };
        for (String[] c : cases) {
            byte[] archive = file(c[0]);
            try {
                open(archive);
                fail(c[0] + " was read");
            } catch (IOException e) {
                assertEquals(c[0], c[1], e.getMessage());
            }
        }
        assertFails("Invalid ZIP header", IOException.class, () -> open(new byte[0]));
    }

    /** Archives whose directory reads, with one damaged entry: the others still read. */
    @Test
    public void damagedEntriesFailAlone() throws IOException {
        Object[][] cases = {
            // archive, entry, message with the CRC check, message of getInputStream (null: it reads)
            {"flipped.jar", 1, "Bad File CRC", "inflate failed"},
            {"flipped.jar", 4, "Bad File CRC", null},
            {"flipped.jar", 0, "Bad File CRC", null},
            {"method-differs.jar", 1, "Compression methods don't match", "Compression methods don't match"},
            {"method12.jar", 1, "Unknown compression method 12", "Unknown compression method 12"},
            {"bad-local.jar", 1, "Invalid File Header", "Invalid File Header"},
        };
        for (Object[] c : cases) {
            JarReader reader = open(file((String) c[0]));
            JarEntry[] entries = reader.getEntries();
            JarEntry bad = entries[(Integer) c[1]];
            String what = c[0] + " " + bad.name;
            int[] window = {-5, -5};
            assertFails((String) c[2], IOException.class, () -> reader.readEntry(bad, window, true));
            assertArrayEquals(what + ": window untouched", new int[] {-5, -5}, window);
            if (c[3] != null) {
                assertFails((String) c[3], IOException.class, () -> reader.getInputStream(bad));
            } else {
                byte[] unchecked = readAll(reader.getInputStream(bad));
                assertEquals(what, bad.size, unchecked.length);
            }
            for (JarEntry e : entries) {
                boolean flipped = c[0].equals("flipped.jar") && (e == entries[0] || e == entries[1] || e == entries[4]);
                if (e != bad && !flipped) {
                    assertEquals(what + " beside " + e.name, e.size, entryBytes(reader, e).length);
                }
            }
        }
    }

    /** The reader's life: no length, a failed read raised again, close, and null answers without a source. */
    @Test
    public void sourceStatesAndTheirAnswers() throws IOException {
        PieceSource unknown = new PieceSource(file("plain.jar"), 100) {
            @Override
            public int length() {
                return -1;
            }
        };
        assertFails("Stream must have a known length!", IOException.class, () -> new JarReader(unknown));

        JarReader reader = open(file("plain.jar"));
        JarEntry first = reader.getEntries()[0];
        PieceSource cut = new PieceSource(file("cut.jar"), 100);
        assertFails("Invalid ZIP header", IOException.class, () -> reader.setSource(cut));
        assertFails("Invalid ZIP header", IOException.class, reader::getEntries);
        assertFails("Invalid ZIP header", IOException.class, reader::getEntries);

        PieceSource good = new PieceSource(file("plain.jar"), 100);
        reader.setSource(good);
        assertTrue("the cut source was closed", cut.closed);
        assertNotNull(reader.getEntries());
        reader.close();
        assertTrue("close closes the source", good.closed);
        assertNull(reader.getEntries());
        assertNull(reader.getInputStream(first));
        assertNull(reader.readEntry(first, new int[2], true));
        JarReader again = open(file("plain.jar"));
        assertNull(again.getInputStream(null));
        assertNull(again.readEntry(null, new int[2], true));
    }

    /** A source whose region beyond the file is asked for reads as cut off, not as an index failure. */
    @Test
    public void entriesPastTheEndAreCutOff() throws IOException {
        byte[] plain = file("plain.jar");
        JarReader reader = open(plain);
        JarEntry e = reader.getEntries()[1];
        JarEntry far = new JarEntry(e.name, e.method, e.crc, e.compressedSize, e.size, plain.length - 10);
        assertFails(null, EOFException.class, () -> reader.readEntry(far, new int[2], true));
        JarEntry long_ = new JarEntry(e.name, e.method, e.crc, 0x7FFFFFF0, e.size, e.localHeaderOffset);
        assertFails(null, EOFException.class, () -> reader.getInputStream(long_));
    }

    private static byte[] repack(JarReader reader, int minSaving, List<Integer> reports) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        assertTrue(reader.repack(out, minSaving, (ProgressListener) percent -> reports.add(percent)));
        return out.toByteArray();
    }

    private static int word(byte[] b, int at, int size) {
        int v = 0;
        for (int i = size - 1; i >= 0; i--) {
            v = v << 8 | (b[at + i] & 0xFF);
        }
        return v;
    }

    /**
     * Repacking with a minimum saving of 5 per cent: what is stored, what
     * stays deflated, the omitted class, local headers without names or
     * sizes; the result reads back (by this reader and the JDK's), and
     * repacking it again keeps every name.
     */
    @Test
    public void repackStoresWhatSavesLittleAndReadsBack() throws IOException {
        byte[] source = file("repack.jar");
        JarReader reader = open(source);
        Map<String, byte[]> contents = new LinkedHashMap<>();
        for (JarEntry e : reader.getEntries()) {
            contents.put(e.name, entryBytes(reader, e));
            e.omit = e.name.endsWith(".class");
        }
        contents.remove("app/Main.class");
        List<Integer> reports = new ArrayList<>();
        byte[] once = repack(reader, 5, reports);

        Map<String, Integer> methods = Map.of("c960.bin", 0, "c900.bin", 8, "big.bin", 8, "empty.bin", 0,
                "stored.txt", 0, "r\u00e9sum\u00e9.txt", 8);
        JarReader repacked = open(once);
        JarEntry[] entries = repacked.getEntries();
        assertEquals(new ArrayList<>(contents.keySet()), names(entries));
        for (JarEntry e : entries) {
            assertEquals(e.name, (int) methods.get(e.name), e.method);
            assertArrayEquals(e.name, contents.get(e.name), entryBytes(repacked, e));
            int local = e.localHeaderOffset;
            assertEquals(e.name + ": local header without sizes, CRC or name", 0,
                    word(once, local + 14, 4) | word(once, local + 18, 4) | word(once, local + 22, 4)
                            | word(once, local + 26, 2) | word(once, local + 28, 2));
        }
        Path written = Files.createTempFile("repacked", ".jar");
        try {
            Files.write(written, once);
            try (ZipFile jdk = new ZipFile(written.toFile())) {
                for (Map.Entry<String, byte[]> c : contents.entrySet()) {
                    assertArrayEquals(c.getKey(), c.getValue(), jdk.getInputStream(jdk.getEntry(c.getKey())).readAllBytes());
                }
            }
        } finally {
            Files.delete(written);
        }
        for (int i = 1; i < reports.size(); i++) {
            assertTrue("reports rise: " + reports, reports.get(i) >= reports.get(i - 1));
        }
        assertEquals(2 * 7, reports.size());
        assertTrue(reports.get(reports.size() - 1) <= 100);

        byte[] twice = repack(repacked, 5, new ArrayList<>());
        JarReader again = open(twice);
        assertEquals(new ArrayList<>(contents.keySet()), names(again.getEntries()));
        for (JarEntry e : again.getEntries()) {
            assertArrayEquals(e.name, contents.get(e.name), entryBytes(again, e));
        }
        assertArrayEquals("a second repack writes the same archive", once, twice);
    }

    /** A negative minimum saving keeps every entry's method; an empty deflated entry is still stored. */
    @Test
    public void negativeMinimumKeepsMethods() throws IOException {
        JarReader reader = open(file("repack.jar"));
        JarReader repacked = open(repack(reader, -1, new ArrayList<>()));
        for (JarEntry e : repacked.getEntries()) {
            assertEquals(e.name, e.name.equals("empty.bin") || e.name.equals("stored.txt") ? 0 : 8, e.method);
            entryBytes(repacked, e);
        }
    }

    /** A listener that answers false stops the repack, in either pass. */
    @Test
    public void cancelledRepackAnswersFalse() throws IOException {
        JarReader reader = open(file("repack.jar"));
        for (int stopAt : new int[] {0, 3, 7, 13}) {
            int[] calls = {0};
            ProgressListener stop = percent -> calls[0]++ < stopAt;
            assertFalse(reader.repack(new ByteArrayOutputStream(), 5, stop));
            assertEquals(stopAt + 1, calls[0]);
        }
    }

    private static List<String> names(JarEntry[] entries) {
        List<String> names = new ArrayList<>();
        for (JarEntry e : entries) {
            names.add(e.name);
        }
        return names;
    }
}
