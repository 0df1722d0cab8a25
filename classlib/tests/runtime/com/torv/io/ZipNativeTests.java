package com.torv.io;

import com.torv.test.Checks;
import java.io.IOException;

/**
 * The compression and command-state natives called from Java: CRC-32
 * ranges, refused ranges and handles, deflate round trips through the
 * inflating stream, the collector freeing an unfreed deflater, and the
 * command state's one slot. Runs inside the runtime.
 */
public final class ZipNativeTests {
    public static int run() {
        Checks c = new Checks("zip natives");
        crc(c);
        refusals(c);
        deflateRoundTrip(c);
        deflateNoProgress(c);
        deflaterCollected(c);
        commandState(c);
        return c.finish();
    }

    private static void crc(Checks c) {
        byte[] abc = {(byte) 'x', (byte) 'a', (byte) 'b', (byte) 'c'};
        c.equal(0x352441C2, ZipProbe.crc32(abc, 1, 3), "abc");
        c.equal(0, ZipProbe.crc32(abc, 4, 0), "an empty range at the end");
        c.equal(0, ZipProbe.crc32(new byte[0], 0, 0), "an empty array");
        byte[] digits = "123456789".getBytes();
        c.equal(0xCBF43926, ZipProbe.crc32(digits, 0, 9), "the check value");
        // Random ranges against a bit-by-bit CRC of the same polynomial.
        byte[] data = sample(4096);
        java.util.Random random = new java.util.Random(129);
        int wrong = 0;
        for (int i = 0; i < 60; i++) {
            int off = random.nextInt(data.length + 1);
            int len = random.nextInt(data.length - off + 1);
            if (ZipProbe.crc32(data, off, len) != bitwiseCrc(data, off, len)) {
                wrong++;
            }
        }
        c.equal(0, wrong, "random ranges that differ from a bitwise CRC");
    }

    static int bitwiseCrc(byte[] data, int off, int len) {
        int crc = 0xFFFFFFFF;
        for (int i = off; i < off + len; i++) {
            crc ^= data[i] & 0xFF;
            for (int bit = 0; bit < 8; bit++) {
                crc = (crc >>> 1) ^ ((crc & 1) != 0 ? 0xEDB88320 : 0);
            }
        }
        return ~crc;
    }

    private static void refusals(Checks c) {
        final byte[] four = new byte[4];
        int[][] ranges = {{-1, 1}, {0, -1}, {1, 4}, {5, 0}, {1, 0x7FFFFFFF}, {0x7FFFFFFF, 1}};
        for (int i = 0; i < ranges.length; i++) {
            final int off = ranges[i][0];
            final int len = ranges[i][1];
            c.throwsExactly("java.lang.IndexOutOfBoundsException", new Checks.Attempt() {
                public void run() {
                    ZipProbe.crc32(four, off, len);
                }
            }, "crc32 of " + off + ", " + len);
        }
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                ZipProbe.crc32(null, 0, 0);
            }
        }, "crc32 of null");

        final int inflater = ZipProbe.inflaterCreate();
        c.check(inflater != 0, "an inflater");
        try {
            final InflatingInputStream stream = new InflatingInputStream(four, 0, 0);
            for (int i = 0; i < ranges.length; i++) {
                final int off = ranges[i][0];
                final int len = ranges[i][1];
                c.throwsExactly("java.lang.IndexOutOfBoundsException", new Checks.Attempt() {
                    public void run() {
                        ZipProbe.inflate(stream, inflater, four, off, len, new byte[8], 0, 8);
                    }
                }, "inflate input " + off + ", " + len);
                c.throwsExactly("java.lang.IndexOutOfBoundsException", new Checks.Attempt() {
                    public void run() {
                        ZipProbe.inflate(stream, inflater, four, 0, 0, four, off, len);
                    }
                }, "inflate output " + off + ", " + len);
            }
            final int[] handles = {0, inflater + 4, ZipProbe.deflaterCreate()};
            for (int i = 0; i < handles.length; i++) {
                final int handle = handles[i];
                c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
                    public void run() {
                        ZipProbe.inflate(stream, handle, four, 0, 4, four, 0, 4);
                    }
                }, "inflate with handle " + i);
            }
            c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
                public void run() {
                    ZipProbe.inflate(stream, inflater, null, 0, 0, four, 0, 4);
                }
            }, "inflate from null");
            ZipProbe.deflaterFree(handles[2]);
            stream.close();
        } catch (IOException e) {
            c.fail("inflate refusals: " + e);
        }
        ZipProbe.inflaterFree(inflater);
        ZipProbe.inflaterFree(inflater);  // a second free finds nothing
        ZipProbe.inflaterFree(0);

        final ZipProbe deflater = new ZipProbe(ZipProbe.deflaterCreate());
        c.throwsExactly("java.lang.IndexOutOfBoundsException", new Checks.Attempt() {
            public void run() {
                ZipProbe.deflate(deflater, deflater.deflater, four, 1, 0x7FFFFFFF, new byte[8], 0, 8, 0);
            }
        }, "deflate input outside");
        c.throwsExactly("java.lang.IndexOutOfBoundsException", new Checks.Attempt() {
            public void run() {
                ZipProbe.deflate(deflater, deflater.deflater, four, 0, 4, four, 2, 3, 0);
            }
        }, "deflate output outside");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                ZipProbe.deflate(deflater, 0, four, 0, 4, new byte[8], 0, 8, 0);
            }
        }, "deflate with handle 0");
        ZipProbe.deflaterFree(deflater.deflater);
        deflater.deflater = 0;
    }

    static byte[] sample(int size) {
        byte[] data = new byte[size];
        int seed = 12345;
        for (int i = 0; i < size; i++) {
            seed = seed * 1103515245 + 12345;
            data[i] = (i / 64) % 3 == 0 ? (byte) (seed >>> 24) : (byte) ('a' + (i % 13));
        }
        return data;
    }

    /** Deflates data in steps of step bytes into 256-byte outputs, then finishes. */
    static byte[] deflate(byte[] data, int step) {
        ZipProbe d = new ZipProbe(ZipProbe.deflaterCreate());
        FixedByteArrayOutputStream packed = new FixedByteArrayOutputStream(data.length + data.length / 8 + 64);
        byte[] out = new byte[256];
        int at = 0;
        int result = 0;
        while (at < data.length) {
            int n = Math.min(step, data.length - at);
            result = ZipProbe.deflate(d, d.deflater, data, at, n, out, 0, out.length, 0);
            if (result != 0) {
                break;
            }
            at += d.consumed;
            packed.write(out, 0, d.produced);
        }
        while (result == 0) {
            result = ZipProbe.deflate(d, d.deflater, data, at, 0, out, 0, out.length, 4);
            packed.write(out, 0, d.produced);
        }
        ZipProbe.deflaterFree(d.deflater);
        d.deflater = 0;
        if (result != 1) {
            return null;
        }
        byte[] bytes = new byte[packed.size()];
        System.arraycopy(packed.buf, 0, bytes, 0, bytes.length);
        return bytes;
    }

    private static void deflateRoundTrip(Checks c) {
        int[] sizes = {0, 1, 5000, 70000};
        for (int i = 0; i < sizes.length; i++) {
            byte[] data = sample(sizes[i]);
            byte[] packed = deflate(data, 1000);
            if (packed == null) {
                c.fail("deflate of " + sizes[i] + " bytes did not end");
                continue;
            }
            try {
                InflatingInputStream in = new InflatingInputStream(packed, 0, packed.length);
                byte[] back = new byte[data.length + 1];
                int got = 0;
                for (int n; (n = in.read(back, got, back.length - got)) > 0;) {
                    got += n;
                }
                in.close();
                boolean same = got == data.length;
                for (int k = 0; same && k < got; k++) {
                    same = back[k] == data[k];
                }
                c.check(same, "deflated " + sizes[i] + " bytes inflate back (" + got + ")");
            } catch (IOException e) {
                c.fail("inflating " + sizes[i] + " deflated bytes: " + e);
            }
        }
    }

    private static void deflateNoProgress(Checks c) {
        ZipProbe d = new ZipProbe(ZipProbe.deflaterCreate());
        byte[] in = {1, 2, 3};
        byte[] out = new byte[64];
        c.equal(0, ZipProbe.deflate(d, d.deflater, in, 0, 0, out, 0, 64, 0), "an empty write");
        c.equal(0, ZipProbe.deflate(d, d.deflater, in, 0, 3, out, 0, 64, 3), "a full flush");
        c.check(d.consumed == 3 && d.produced > 0, "the flush took and gave bytes");
        c.equal(0, ZipProbe.deflate(d, d.deflater, in, 0, 0, out, 0, 64, 3), "a second flush in a row");
        c.equal(0, d.produced, "which gave nothing");
        c.equal(-1, ZipProbe.deflate(d, d.deflater, in, 0, 1, out, 0, 64, 77), "an unknown flush mode");
        ZipProbe.deflaterFree(d.deflater);
        d.deflater = 0;
    }

    private static void deflaterCollected(Checks c) {
        System.gc();
        int before = ZipProbe.liveStreams();
        for (int i = 0; i < 4; i++) {
            ZipProbe d = new ZipProbe(ZipProbe.deflaterCreate());
            ZipProbe.deflate(d, d.deflater, new byte[1], 0, 1, new byte[16], 0, 16, 0);
        }
        c.equal(before + 4, ZipProbe.liveStreams(), "four live deflaters");
        System.gc();
        c.equal(before, ZipProbe.liveStreams(), "none left after a collection");
    }

    private static void commandState(Checks c) {
        ZipProbe.loadCommandState();
        int[] sizes = {1, 4096, 4097, 20000};
        for (int i = 0; i < sizes.length; i++) {
            byte[] state = sample(sizes[i]);
            c.equal(1, ZipProbe.storeCommandState(state), "store " + sizes[i]);
            state[0] ^= 1;  // the kept copy is not the array
            byte[] back = ZipProbe.loadCommandState();
            state[0] ^= 1;
            boolean same = back != null && back.length == state.length;
            for (int k = 0; same && k < state.length; k++) {
                same = back[k] == state[k];
            }
            c.check(same, "load " + sizes[i]);
            c.check(ZipProbe.loadCommandState() == null, "a second load of " + sizes[i] + " gives null");
        }
        ZipProbe.storeCommandState(sample(5000));
        ZipProbe.storeCommandState(new byte[] {7});
        byte[] last = ZipProbe.loadCommandState();
        c.check(last != null && last.length == 1 && last[0] == 7, "the last store is kept");
        c.equal(1, ZipProbe.storeCommandState(new byte[0]), "an empty state");
        c.check(ZipProbe.loadCommandState() == null, "loads as null");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                ZipProbe.storeCommandState(null);
            }
        }, "store null");
    }
}
