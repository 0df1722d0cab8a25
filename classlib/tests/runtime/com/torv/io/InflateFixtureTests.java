package com.torv.io;

import com.torv.test.Checks;
import java.io.IOException;
import java.io.InputStream;

/**
 * The inflating stream over data the host's zlib deflated at build time
 * (classlib/tests/zip), read from the device root's "zipfixtures" folder:
 * every fixture inflates to its original from an array and from a source
 * that gives one byte per read, in requests of 1, 255, 256, 257 and 4096
 * bytes; cut-off data raises IOException at once, corrupt data "inflate
 * failed". Without the folder (the device roots of the other runs) it
 * checks nothing. Runs inside the runtime.
 */
public final class InflateFixtureTests {
    private static final String FOLDER = "\\zipfixtures\\";
    private static final String[] WHOLE = {"empty", "ff", "stored", "window14", "text", "noise"};
    private static final String[] CUT = {"ff-cut", "stored-cut", "text-cut"};
    private static final String[] CORRUPT = {"text-bad", "stored-bad"};
    private static final int[] REQUESTS = {1, 255, 256, 257, 4096};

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

    private static InflatingInputStream open(byte[] packed, boolean trickle) throws IOException {
        if (trickle) {
            return new InflatingInputStream(new InternalStreamTests.Trickle(packed));
        }
        // A window inside a larger array: the bytes around it must not be read.
        byte[] framed = new byte[packed.length + 6];
        framed[0] = framed[1] = framed[2] = 7;
        System.arraycopy(packed, 0, framed, 3, packed.length);
        framed[packed.length + 3] = (byte) 0xFF;
        return new InflatingInputStream(framed, 3, packed.length);
    }

    /** Reads the whole stream in requests of size; the bytes that differ from original, or -1 for a wrong length. */
    private static int differences(InflatingInputStream in, byte[] original, int request) throws IOException {
        byte[] chunk = new byte[request];
        int at = 0;
        int wrong = 0;
        for (;;) {
            int n;
            if (request == 1) {
                int b = in.read();
                n = b < 0 ? -1 : 1;
                chunk[0] = (byte) b;
            } else {
                n = in.read(chunk, 0, request);
            }
            if (n < 0) {
                break;
            }
            if (n == 0 || at + n > original.length) {
                return -1;
            }
            for (int i = 0; i < n; i++) {
                if (chunk[i] != original[at + i]) {
                    wrong++;
                }
            }
            at += n;
        }
        return at == original.length ? wrong : -1;
    }

    private static void wholeFixture(Checks c, String name) {
        byte[] packed = file(name + ".z");
        byte[] original = file(name + ".raw");
        if (packed == null || original == null) {
            c.fail("fixture " + name + " unreadable");
            return;
        }
        for (int source = 0; source < 2; source++) {
            boolean trickle = source == 1;
            for (int r = 0; r < REQUESTS.length; r++) {
                String what = name + (trickle ? " from a one-byte source" : " from an array") + " in requests of "
                        + REQUESTS[r];
                try {
                    InflatingInputStream in = open(packed, trickle);
                    c.equal(0, differences(in, original, REQUESTS[r]), what);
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
        for (int source = 0; source < 2; source++) {
            for (int r = 0; r < requests.length; r++) {
                String what = name + (source == 1 ? " from a one-byte source" : " from an array") + " in requests of "
                        + requests[r];
                try {
                    InflatingInputStream in = open(packed, source == 1);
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
