package com.torv.io;

import com.torv.test.Checks;
import java.io.ByteArrayOutputStream;
import java.io.IOException;

/**
 * The deflating stream: raw deflate that the inflating stream reads back
 * whole, across full flushes and writes in pieces; a native step that
 * answers an error fails the write instead of reporting success. Runs
 * inside the runtime.
 */
public final class DeflatingStreamTests {
    public static int run() {
        Checks c = new Checks("deflating stream");
        roundTrip(c);
        failures(c);
        return c.finish();
    }

    private static void roundTrip(Checks c) {
        try {
            byte[] data = ZipNativeTests.sample(20000);
            ByteArrayOutputStream target = new ByteArrayOutputStream();
            DeflatingOutputStream d = new DeflatingOutputStream(target);
            d.write(data, 0, 7);
            d.flush();
            int flushed = target.size();
            c.check(flushed > 0 && d.position() == flushed, "a full flush writes what it has");
            for (int at = 7; at < data.length; at += 1000) {
                d.write(data, at, Math.min(1000, data.length - at));
            }
            d.close();
            d.close();
            c.equal(target.size(), d.position(), "position counts the compressed bytes");
            byte[] packed = target.toByteArray();
            InflatingInputStream in = new InflatingInputStream(packed, 0, packed.length);
            byte[] back = new byte[data.length + 1];
            int n = 0;
            for (int r; n < back.length && (r = in.read(back, n, back.length - n)) > 0;) {
                n += r;
            }
            c.equal(data.length, n, "the whole input inflates back");
            boolean same = true;
            for (int i = 0; i < data.length; i++) {
                same &= back[i] == data[i];
            }
            c.check(same, "the same bytes");
            in.close();
        } catch (IOException e) {
            c.fail("round trip: " + e);
        }
    }

    /** A deflater that answers code for every step. */
    private static DeflatingOutputStream answering(final int code) throws IOException {
        return new DeflatingOutputStream(new ByteArrayOutputStream()) {
            protected int deflate(byte[] in, int off, int len, byte[] out, int flush) {
                return code;
            }
        };
    }

    private static void failures(Checks c) {
        int[] codes = {-1, 2, -3};
        for (int i = 0; i < codes.length; i++) {
            try {
                final DeflatingOutputStream d = answering(codes[i]);
                IOException e = null;
                try {
                    d.write(new byte[] {1, 2, 3}, 0, 3);
                } catch (IOException thrown) {
                    e = thrown;
                }
                c.check(e != null && "deflate failed".equals(e.getMessage()), "a step answering " + codes[i]);
                d.close();
            } catch (IOException e) {
                c.check("deflate failed".equals(e.getMessage()), "closing after a failed step");
            }
        }
        try {
            DeflatingOutputStream d = new DeflatingOutputStream(new ByteArrayOutputStream());
            d.close();
            IOException e = null;
            try {
                d.write(new byte[1], 0, 1);
            } catch (IOException thrown) {
                e = thrown;
            }
            c.check(e != null, "a write after close");
        } catch (IOException e) {
            c.fail("closing: " + e);
        }
        c.throwsExactly("java.lang.IndexOutOfBoundsException", new Checks.Attempt() {
            public void run() throws Throwable {
                new DeflatingOutputStream(new ByteArrayOutputStream()).write(new byte[2], 1, 2);
            }
        }, "a range past the array");
    }

    private DeflatingStreamTests() {
    }
}
