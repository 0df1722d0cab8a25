package java.io;

import com.torv.test.Checks;

/**
 * The byte streams over arrays and the base input stream: ranges, ends,
 * skips, marks, growth and the exceptions' fields. Runs inside the runtime.
 */
public final class ByteStreamTests {
    private static final String BOUNDS = "java.lang.IndexOutOfBoundsException";
    private static final int MAX = Integer.MAX_VALUE;
    /** Ranges {off, len} of a 4-byte array that every bulk read and write refuses. */
    private static final int[][] BAD_RANGES = {{-1, 1}, {0, -1}, {0, 5}, {4, 1}, {5, 0}, {1, MAX}, {MAX, 1},
        {-1, 0}, {0x80000000, 0}};

    /** A plain input stream of the bytes 1, 2, 3 that fails on the fourth read when told to. */
    private static final class Counting extends InputStream {
        int next = 1;
        boolean failAfter;

        public int read() throws IOException {
            if (next > 3) {
                if (failAfter) {
                    throw new IOException();
                }
                return -1;
            }
            return next++;
        }
    }

    public static int run() {
        Checks c = new Checks("byte streams");
        baseInput(c);
        arrayInputRanges(c);
        arrayInput(c);
        arrayOutput(c);
        exceptions(c);
        return c.finish();
    }

    private static void baseInput(final Checks c) {
        final Counting in = new Counting();
        Throwable reset = Checks.thrown(new Checks.Attempt() {
            public void run() throws Throwable {
                in.reset();
            }
        });
        c.check(reset != null && "java.io.IOException".equals(Checks.nameOf(reset)) && reset.getMessage() == null,
                "reset of a plain input stream throws IOException without message, got " + reset);
        c.check(!in.markSupported(), "a plain input stream has no marks");
        badRanges(c, new RangeUse() {
            void use(byte[] b, int off, int len) throws IOException {
                in.read(b, off, len);
            }
        }, "InputStream.read");
        try {
            byte[] b = new byte[8];
            c.equal(0, in.available(), "available of a plain input stream");
            c.equal(0, in.read(b, 8, 0), "a read of nothing");
            c.equal(3, in.read(b, 2, 6), "a read stops at the end");
            c.equal("0000010203000000", StreamProbe.hex(b), "the bytes read, from the offset");
            c.equal(-1, in.read(b, 0, 1), "a read at the end");
            Counting failing = new Counting();
            failing.failAfter = true;
            c.equal(3, failing.read(b, 0, 8), "an IOException after the first byte ends the read with its bytes");
            c.equal(2, (int) new Counting().skip(2), "skip of some bytes");
            c.equal(3, (int) new Counting().skip(100), "skip past the end");
            c.equal(0, (int) new Counting().skip(-5), "skip of a negative count");
        } catch (IOException e) {
            c.fail("plain input stream raised " + e);
        }
    }

    private static void arrayInputRanges(Checks c) {
        byte[] ten = new byte[10];
        for (int i = 0; i < 10; i++) {
            ten[i] = (byte) (i * 30);
        }
        // {offset, length, bytes read}: a length past the array is cut at its end, even one near the int range's top.
        int[][] cases = {{5, 100, 5}, {0, 10, 10}, {2, 3, 3}, {2, MAX, 8}, {9, MAX, 1}, {0, MAX, 10}, {10, 5, 0},
            {3, 0, 0}};
        for (int i = 0; i < cases.length; i++) {
            ByteArrayInputStream in = new ByteArrayInputStream(ten, cases[i][0], cases[i][1]);
            String what = "array input at " + cases[i][0] + " of length " + cases[i][1];
            c.equal(cases[i][2], in.available(), what + ": available");
            int n = 0;
            int first = in.read();
            int b = first;
            while (b != -1) {
                n++;
                b = in.read();
            }
            c.equal(cases[i][2], n, what + ": bytes read");
            if (cases[i][2] > 0) {
                c.equal(cases[i][0] * 30 & 0xFF, first, what + ": first byte");
            }
            in.reset();
            c.equal(cases[i][2], (int) in.skip(Long.MAX_VALUE), what + ": skip of everything");
            c.equal(0, in.available(), what + ": available after the skip");
        }
    }

    private static void arrayInput(final Checks c) {
        byte[] data = {0, 1, 127, -128, -1};
        final ByteArrayInputStream in = new ByteArrayInputStream(data);
        c.check(in.markSupported(), "array input supports marks");
        int[] expected = {0, 1, 127, 128, 255};
        for (int i = 0; i < expected.length; i++) {
            c.equal(expected[i], in.read(), "byte " + i + " read as 0 to 255");
        }
        c.equal(-1, in.read(), "read at the end");
        byte[] b = new byte[4];
        c.equal(-1, in.read(b, 0, 0), "a read of nothing at the end");
        badRanges(c, new RangeUse() {
            void use(byte[] b, int off, int len) {
                in.read(b, off, len);
            }
        }, "ByteArrayInputStream.read");

        ByteArrayInputStream marked = new ByteArrayInputStream(data);
        c.equal(0, (int) marked.skip(0), "skip of 0");
        c.equal(0, (int) marked.skip(-1), "skip of a negative count");
        c.equal(2, (int) marked.skip(2), "skip of 2");
        marked.mark(0);
        c.equal(2, marked.read(b, 1, 2), "a read of 2 from the mark");
        c.equal("007f8000", StreamProbe.hex(b), "the bytes of that read");
        c.equal(1, marked.read(b, 0, 4), "a read cut at the end");
        marked.reset();
        c.equal(127, marked.read(), "reset returns to the mark, whatever the limit");
        try {
            marked.close();
        } catch (IOException e) {
            c.fail("close raised " + e);
        }
        c.equal(128, marked.read(), "close leaves the stream readable");
        ByteArrayInputStream unmarked = new ByteArrayInputStream(data, 3, 2);
        unmarked.read();
        unmarked.reset();
        c.equal(128, unmarked.read(), "reset without a mark returns to the offset");
    }

    private static void arrayOutput(final Checks c) {
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                new ByteArrayOutputStream(-1);
            }
        }, "capacity -1");
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        c.equal(32, out.buf.length, "default capacity");
        for (int i = 0; i < 32; i++) {
            out.write(i);
        }
        c.equal(32, out.buf.length, "32 bytes fit the default capacity");
        out.write(0x1FF);
        c.equal(64, out.buf.length, "the 33rd byte doubles the array");
        c.equal(33, out.size(), "size after 33 bytes");
        c.equal(-1, out.toByteArray()[32], "write keeps the low 8 bits");
        out.write(new byte[100], 0, 100);
        c.equal(133, out.buf.length, "a write beyond twice the array grows it to the length needed");
        ByteArrayOutputStream empty = new ByteArrayOutputStream(0);
        empty.write(7);
        c.equal(1, empty.buf.length, "capacity 0 grows to the byte needed");
        empty.write(8);
        c.equal("0708", StreamProbe.hex(empty.toByteArray()), "bytes after growing from capacity 0");
        byte[] copy = empty.toByteArray();
        copy[0] = 9;
        c.equal(7, empty.toByteArray()[0], "toByteArray gives a copy");
        empty.reset();
        c.equal(0, empty.size(), "size after reset");
        c.equal(0, empty.toByteArray().length, "no bytes after reset");
        empty.write(new byte[] {0x41, (byte) 0xE9, 0x42}, 1, 2);
        c.equal("\u00E9B", empty.toString(), "toString decodes the bytes written in the default encoding");
        empty.write(new byte[3], 3, 0);
        c.equal(2, empty.size(), "a write of nothing");
        final ByteArrayOutputStream target = new ByteArrayOutputStream();
        badRanges(c, new RangeUse() {
            void use(byte[] b, int off, int len) {
                target.write(b, off, len);
            }
        }, "ByteArrayOutputStream.write");
        c.equal(0, target.size(), "refused writes write nothing");
        final StreamProbe probe = new StreamProbe();
        badRanges(c, new RangeUse() {
            void use(byte[] b, int off, int len) throws IOException {
                new OutputStream() {
                    public void write(int b) throws IOException {
                        probe.write(b);
                    }
                }.write(b, off, len);
            }
        }, "OutputStream.write");
        c.equal(0, probe.singleWrites, "OutputStream refuses a bad range before writing");
    }

    private static void exceptions(Checks c) {
        InterruptedIOException plain = new InterruptedIOException();
        InterruptedIOException told = new InterruptedIOException("cut");
        c.equal(0, plain.bytesTransferred, "bytesTransferred of a new InterruptedIOException");
        c.equal(0, told.bytesTransferred, "bytesTransferred of one with a message");
        c.equal("cut", told.getMessage(), "message of InterruptedIOException");
        IOException[] all = {new EOFException(), new UTFDataFormatException(), new UnsupportedEncodingException(),
            new EOFException("e"), new UTFDataFormatException("u"), new UnsupportedEncodingException("x")};
        for (int i = 0; i < all.length; i++) {
            c.check((i < 3) == (all[i].getMessage() == null), all[i] + " has the message it was given");
        }
    }

    /** A bulk read or write over a range of an array. */
    private abstract static class RangeUse {
        abstract void use(byte[] b, int off, int len) throws IOException;
    }

    private static void badRanges(Checks c, final RangeUse use, String what) {
        for (int i = 0; i < BAD_RANGES.length; i++) {
            final int off = BAD_RANGES[i][0];
            final int len = BAD_RANGES[i][1];
            c.throwsExactly(BOUNDS, new Checks.Attempt() {
                public void run() throws Throwable {
                    use.use(new byte[4], off, len);
                }
            }, what + " of " + len + " at " + off);
        }
    }

    private ByteStreamTests() {
    }
}
