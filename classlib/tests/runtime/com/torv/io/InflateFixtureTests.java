package com.torv.io;

import com.torv.test.Checks;
import java.io.IOException;
import java.io.InputStream;

/**
 * The inflating stream over data the host's zlib deflated at build time
 * (classlib/tests/zip), read from the device root's "zipfixtures" folder:
 * every fixture inflates to its original from an array and from a source
 * that gives one byte per read, in requests of 1, 255, 256, 257 and 4096
 * bytes, and from a source that gives all it is asked in the requests that
 * inflate into the caller's array; requests alternating between 100 and
 * 4096 bytes find bytes left in the output buffer; every request goes into
 * the middle of a larger array whose other bytes stay; cut-off data raises IOException at once, corrupt data "inflate
 * failed". Without the folder (the device roots of the other runs) it
 * checks nothing. Runs inside the runtime.
 */
public final class InflateFixtureTests {
    private static final String FOLDER = "\\zipfixtures\\";
    private static final String[] WHOLE = {"empty", "ff", "stored", "window14", "text", "noise"};
    private static final String[] CUT = {"ff-cut", "stored-cut", "text-cut"};
    private static final String[] CORRUPT = {"text-bad", "stored-bad"};
    /**
     * The request patterns by source: every size from the array and the
     * one-byte source, and the sizes that inflate into the caller's array
     * from a source that gives all it is asked (the one-byte source reads
     * too slowly for a second pass of the megabyte fixtures).
     */
    private static final int[][][] REQUESTS = {
        {{1}, {255}, {256}, {257}, {4096}, {100, 4096}},
        {{1}, {255}, {256}, {257}, {4096}},
        {{257}, {4096}, {100, 4096}},
    };
    /** The sources by index: the array itself (0), a one-byte-per-read stream, a stream over the whole array. */
    private static final int TRICKLE = 1;
    private static final int STREAM = 2;
    private static final String[] SOURCES = {" from an array", " from a one-byte source", " from a whole source"};

    public static int run() {
        Checks c = new Checks("inflate fixtures");
        if (NativeFile.fileState("\\zipfixtures") != 2) {
            System.out.println("inflate fixtures: no folder " + FOLDER + " in this device root, nothing checked");
            return c.finish();
        }
        singleByte(c);
        for (int i = 0; i < WHOLE.length; i++) {
            wholeFixture(c, WHOLE[i]);
        }
        for (int i = 0; i < CUT.length; i++) {
            broken(c, CUT[i], null);
        }
        for (int i = 0; i < CORRUPT.length; i++) {
            broken(c, CORRUPT[i], "inflate failed");
        }
        return c.finish();
    }

    /** The whole file, or null when it cannot be read. */
    static byte[] file(String name) {
        String path = FOLDER + name;
        int size = NativeFile.fileLength(path);
        NativeFile file = new NativeFile(path);
        if (size < 0 || NativeFile.fileOpen(file, 1) != 0) {
            return null;
        }
        byte[] data = new byte[size];
        int at = 0;
        while (at < size) {
            int n = NativeFile.fileRead(file.handle, data, at, size - at);
            if (n <= 0) {
                break;
            }
            at += n;
        }
        NativeFile.fileClose(file.handle);
        file.nativeOpen = false;
        return at == size ? data : null;
    }

    private static void singleByte(Checks c) {
        byte[] packed = file("ff.z");
        try {
            InflatingInputStream in = new InflatingInputStream(packed, 0, packed.length);
            c.equal(255, in.read(), "the byte 0xFF");
            c.equal(-1, in.read(), "then the end");
            c.equal(-1, in.read(new byte[4], 0, 4), "and the end for a bulk read");
            in.close();
        } catch (IOException e) {
            c.fail("0xFF: " + e);
        }
    }

    private static InflatingInputStream open(byte[] packed, int source) throws IOException {
        if (source == TRICKLE) {
            return new InflatingInputStream(new InternalStreamTests.Trickle(packed));
        }
        if (source == STREAM) {
            return new InflatingInputStream(new FastByteArrayInputStream(packed));
        }
        // A window inside a larger array: the bytes around it must not be read.
        byte[] framed = new byte[packed.length + 6];
        framed[0] = framed[1] = framed[2] = 7;
        System.arraycopy(packed, 0, framed, 3, packed.length);
        framed[packed.length + 3] = (byte) 0xFF;
        return new InflatingInputStream(framed, 3, packed.length);
    }

    private static final int GUARD = 3;
    private static final byte UNTOUCHED = 0x55;

    /**
     * Reads the whole stream in requests of the pattern's sizes in turn, each
     * into an array at GUARD with GUARD bytes on either side; the bytes that
     * differ from original, or -1 for a wrong length or a byte written
     * outside the count a read answered (the guards, and the byte after the
     * count; the bytes given are put back to UNTOUCHED after each read).
     */
    private static int differences(InflatingInputStream in, byte[] original, int[] pattern) throws IOException {
        int largest = 0;
        for (int i = 0; i < pattern.length; i++) {
            largest = pattern[i] > largest ? pattern[i] : largest;
        }
        byte[] chunk = new byte[largest + 2 * GUARD];
        for (int i = 0; i < chunk.length; i++) {
            chunk[i] = UNTOUCHED;
        }
        int at = 0;
        int wrong = 0;
        for (int turn = 0;; turn++) {
            int request = pattern[turn % pattern.length];
            int n;
            if (request == 1) {
                int b = in.read();
                n = b < 0 ? -1 : 1;
                chunk[GUARD] = (byte) b;
            } else {
                n = in.read(chunk, GUARD, request);
            }
            if (n < 0) {
                break;
            }
            if (n == 0 || n > request || at + n > original.length) {
                return -1;
            }
            for (int i = 0; i < GUARD; i++) {
                if (chunk[i] != UNTOUCHED || chunk[GUARD + request + i] != UNTOUCHED) {
                    return -1;
                }
            }
            if (chunk[GUARD + n] != UNTOUCHED) {
                return -1;
            }
            for (int i = 0; i < n; i++) {
                if (chunk[GUARD + i] != original[at + i]) {
                    wrong++;
                }
                chunk[GUARD + i] = UNTOUCHED;
            }
            at += n;
        }
        return at == original.length ? wrong : -1;
    }

    private static String describe(int[] pattern) {
        String text = "" + pattern[0];
        for (int i = 1; i < pattern.length; i++) {
            text += " and " + pattern[i];
        }
        return text;
    }

    private static void wholeFixture(Checks c, String name) {
        byte[] packed = file(name + ".z");
        byte[] original = file(name + ".raw");
        if (packed == null || original == null) {
            c.fail("fixture " + name + " unreadable");
            return;
        }
        for (int source = 0; source < SOURCES.length; source++) {
            int[][] patterns = REQUESTS[source];
            for (int r = 0; r < patterns.length; r++) {
                String what = name + SOURCES[source] + " in requests of " + describe(patterns[r]);
                try {
                    InflatingInputStream in = open(packed, source);
                    c.equal(0, differences(in, original, patterns[r]), what);
                    c.equal(-1, in.read(), what + ": the end stays");
                    in.close();
                } catch (IOException e) {
                    c.fail(what + ": " + e);
                }
            }
        }
    }

    /** Reads until the stream raises; the exception, or null when it ended quietly. */
    private static IOException failure(InputStream in, int request) {
        byte[] chunk = new byte[request];
        try {
            while ((request == 1 ? in.read() : in.read(chunk, 0, request)) >= 0) {
                // keep reading
            }
        } catch (IOException e) {
            return e;
        }
        return null;
    }

    private static void broken(Checks c, String name, String message) {
        byte[] packed = file(name + ".z");
        if (packed == null) {
            c.fail("fixture " + name + " unreadable");
            return;
        }
        int[] requests = {1, 4096};
        for (int source = 0; source < SOURCES.length; source++) {
            for (int r = 0; r < requests.length; r++) {
                String what = name + SOURCES[source] + " in requests of " + requests[r];
                try {
                    InflatingInputStream in = open(packed, source);
                    IOException e = failure(in, requests[r]);
                    String got = e == null ? "no exception" : e.getClass().getName() + ": " + e.getMessage();
                    String expected = "java.io.IOException: " + message;
                    c.equal(expected, got, what);
                    in.close();
                } catch (IOException e) {
                    c.fail(what + ": " + e);
                }
            }
        }
    }
}
