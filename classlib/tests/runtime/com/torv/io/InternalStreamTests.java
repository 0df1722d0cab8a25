package com.torv.io;

import com.torv.test.Checks;
import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The runtime's own binary streams: the byte-array window and its value
 * readers, the positioned bases, the fixed-capacity output, and the
 * inflating stream's argument checks, closing and collection. Runs inside
 * the runtime.
 */
public final class InternalStreamTests {
    public static int run() {
        Checks c = new Checks("internal streams");
        windowReads(c);
        windowValues(c);
        windowSeeking(c);
        readFrom(c);
        seekableBase(c);
        fixedOutput(c);
        fixedOutputText(c);
        inflatingArguments(c);
        inflatingCollected(c);
        return c.finish();
    }

    static byte[] bytes(int[] values) {
        byte[] b = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            b[i] = (byte) values[i];
        }
        return b;
    }

    private static void windowReads(Checks c) {
        byte[] data = bytes(new int[] {9, 1, 2, 3, 0xFF, 9});
        final FastByteArrayInputStream in = new FastByteArrayInputStream(data, 1, 4);
        c.equal("FastByteArrayInputStream 4", in.toString(), "text");
        c.equal(4, in.available(), "available");
        final byte[] b = new byte[8];
        c.equal(0, in.read(b, 0, 0), "a read of 0 on a full window");
        c.equal(1, in.read(), "first byte");
        c.equal(3, in.read(b, 2, 5), "a read stops at the window's end");
        c.check(b[2] == 2 && b[3] == 3 && b[4] == (byte) 0xFF, "the bytes read");
        c.equal(-1, in.read(), "read at the end");
        c.equal(-1, in.read(b, 0, 5), "a read on an exhausted window");
        c.equal(0, in.read(b, 0, 0), "a read of 0 on an exhausted window");
        int[][] bad = {{-1, 1}, {0, -1}, {7, 2}, {8, 1}, {1, 0x7FFFFFFF}};
        for (int i = 0; i < bad.length; i++) {
            final int off = bad[i][0];
            final int len = bad[i][1];
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() {
                    in.read(b, off, len);
                }
            }, "read(b, " + off + ", " + len + ")");
        }
        in.seek(0);
        c.equal(0, (int) in.skip(-5), "a negative skip");
        c.equal(3, (int) in.skip(3), "skip inside the window");
        c.equal(1, (int) in.skip(100), "skip stops at the end");
        int[][] windows = {{-1, 1}, {0, 7}, {6, 1}, {1, 0x7FFFFFFF}, {0x7FFFFFFF, 1}};
        for (int i = 0; i < windows.length; i++) {
            final int off = windows[i][0];
            final int len = windows[i][1];
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() {
                    new FastByteArrayInputStream(new byte[6], off, len);
                }
            }, "window " + off + ", " + len);
        }
        c.equal(0, new FastByteArrayInputStream(data, 6, 0).length(), "an empty window at the end");
        c.equal(5, new FastByteArrayInputStream(5).available(), "a new array of a size");
    }

    private static void windowValues(Checks c) {
        final FastByteArrayInputStream three = new FastByteArrayInputStream(bytes(new int[] {1, 2, 3}));
        try {
            c.equal(0x0102, three.readUnsignedShort(true), "big-endian short");
        } catch (IOException e) {
            c.fail("short: " + e);
        }
        c.throwsExactly("java.io.EOFException", new Checks.Attempt() {
            public void run() throws IOException {
                three.readUnsignedShort(false);
            }
        }, "a short with one byte left");
        c.equal(2, three.position(), "the failed read moved nothing");
        try {
            c.equal(0x04030201, new FastByteArrayInputStream(bytes(new int[] {1, 2, 3, 4})).readIntLE(), "readIntLE");
        } catch (IOException e) {
            c.fail("readIntLE: " + e);
        }
        // A window in the middle: the values stop at its ends, not the array's.
        byte[] data = bytes(new int[] {0xAA, 0x80, 0, 0, 1, 0xFF, 0xFE, 0x11, 0x22, 0x33, 0xBB, 0xCC});
        final FastByteArrayInputStream in = new FastByteArrayInputStream(data, 1, 9);
        try {
            c.equal(0x80000001, in.readIntBE(), "an int at the window's start");
            c.equal(0xFEFF, in.readUnsignedShortLE(), "a short after it");
            c.throwsExactly("java.io.EOFException", new Checks.Attempt() {
                public void run() throws IOException {
                    in.readInt(true);
                }
            }, "an int with three bytes left");
            c.equal(0x2211, in.readUnsignedShort(false), "a short ending at the window's end");
            c.throwsExactly("java.io.EOFException", new Checks.Attempt() {
                public void run() throws IOException {
                    in.readUnsignedShort(true);
                }
            }, "a short with one byte left before the next array byte");
            in.seek(0);
            final int[] ints = new int[4];
            c.equal(2, in.readInts(ints, 1, 2, true), "readInts of two");
            c.check(ints[0] == 0 && ints[1] == 0x80000001 && ints[2] == 0xFFFE1122 && ints[3] == 0, "their values");
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() {
                    in.readInts(ints, 0, 1, true);
                }
            }, "readInts beyond the window");
            in.seek(0);
            final int[][] bad = {{-1, 1}, {3, 2}, {0, -1}};
            for (int i = 0; i < bad.length; i++) {
                final int[] row = bad[i];
                c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                    public void run() {
                        in.readInts(ints, row[0], row[1], false);
                    }
                }, "readInts into " + row[0] + ", " + row[1]);
            }
            c.equal(0, in.position(), "a refused readInts reads nothing");
        } catch (IOException e) {
            c.fail("window values: " + e);
        }
    }

    private static void windowSeeking(Checks c) {
        byte[] data = bytes(new int[] {5, 6, 7, 8, 9});
        final FastByteArrayInputStream in = new FastByteArrayInputStream(data, 1, 3);
        c.check(in.canSeek() && in.markSupported(), "seeks and marks");
        c.equal(3, in.length(), "length");
        in.seek(3);
        c.equal(-1, in.read(), "seek to the end");
        in.seek(1);
        c.equal(7, in.read(), "seek counts from the window's start");
        final int[] outside = {-1, 4};
        for (int i = 0; i < outside.length; i++) {
            final int p = outside[i];
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() {
                    in.seek(p);
                }
            }, "seek " + p);
        }
        in.reset();
        c.equal(6, in.read(), "the first mark is the window's start");
        in.mark(0);
        in.read();
        in.reset();
        c.equal(1, in.position(), "reset returns to the mark");
        try {
            SeekableInputStream view = in.subStream(1, 2);
            c.check(view.length() == 2 && view.read() == 7 && view.read() == 8 && view.read() == -1, "subStream");
            final SeekableInputStream whole = new FastByteArrayInputStream(data);
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() throws IOException {
                    whole.subStream(6, 1);
                }
            }, "subStream outside");
            c.throwsExactly("java.io.EOFException", new Checks.Attempt() {
                public void run() throws IOException {
                    whole.subStream(3, 4);
                }
            }, "subStream past the end");
            int[] holder = {7};
            byte[] copy = whole.readBytesAt(2, 2, holder);
            c.check(holder[0] == 0 && copy.length == 2 && copy[0] == 7 && copy[1] == 8, "readBytesAt");
            whole.seek(0);
            whole.skipFully(5);
            c.throwsExactly("java.io.EOFException", new Checks.Attempt() {
                public void run() throws IOException {
                    whole.skipFully(1);
                }
            }, "skipFully past the end");
        } catch (IOException e) {
            c.fail("sub streams: " + e);
        }
    }

    /** A source that gives at most one byte per read. */
    static final class Trickle extends InputStream {
        private final byte[] data;
        private int at;
        boolean closed;

        Trickle(byte[] data) {
            this.data = data;
        }

        public int read() {
            return at < data.length ? data[at++] & 0xFF : -1;
        }

        public int read(byte[] b, int off, int len) {
            if (len == 0) {
                return 0;
            }
            if (at >= data.length) {
                return -1;
            }
            b[off] = data[at++];
            return 1;
        }

        public int available() {
            return at < data.length ? 1 : 0;
        }

        public void close() {
            closed = true;
        }
    }

    private static void readFrom(Checks c) {
        final byte[] source = bytes(new int[] {1, 2, 3, 4, 5});
        try {
            FastByteArrayInputStream in = new FastByteArrayInputStream(new Trickle(source), 4);
            c.check(in.length() == 4 && in.read() == 1 && in.position() == 1, "filled from a source");
            in.readFrom(new Trickle(bytes(new int[] {9})), 1);
            c.check(in.position() == 0 && in.read() == 9 && in.read() == 2, "readFrom rewinds and fills");
        } catch (IOException e) {
            c.fail("readFrom: " + e);
        }
        c.throwsExactly("java.io.EOFException", new Checks.Attempt() {
            public void run() throws IOException {
                new FastByteArrayInputStream(new Trickle(source), 6);
            }
        }, "a source shorter than asked");
        c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() throws IOException {
                new FastByteArrayInputStream(source, 1, 2).readFrom(new Trickle(source), 3);
            }
        }, "readFrom beyond the window");
    }

    /** The positioned base alone: bytes from an array, no seeking. */
    static final class PlainSource extends SeekableInputStream {
        private final byte[] data;
        private int at;

        PlainSource(byte[] data) {
            this.data = data;
        }

        public int read(byte[] b, int off, int len) {
            if (at >= data.length) {
                return -1;
            }
            b[off] = data[at++];
            return 1;
        }
    }

    private static void seekableBase(Checks c) {
        final PlainSource in = new PlainSource(bytes(new int[] {0x80, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        c.check(in.length() == -1 && in.position() == -1 && !in.canSeek() && !in.markSupported(), "knows nothing");
        c.throwsExactly("java.io.IOException", new Checks.Attempt() {
            public void run() throws IOException {
                in.seek(0);
            }
        }, "seek");
        try {
            c.equal(0x80, in.read(), "read gives 0 to 255");
            c.equal(0x0201, in.readUnsignedShortLE(), "a short byte by byte");
            c.equal(0x03040506, in.readIntBE(), "an int byte by byte");
            int[] ints = new int[3];
            c.equal(1, in.readInts(ints, 0, 3, false), "readInts stops at the end");
            c.equal(0x0A090807, ints[0], "the int read");
            c.equal(-1, in.read(), "then the end");
        } catch (IOException e) {
            c.fail("base readers: " + e);
        }
        final PlainSource empty = new PlainSource(new byte[1]);
        c.throwsExactly("java.io.EOFException", new Checks.Attempt() {
            public void run() throws IOException {
                empty.readInt(true);
            }
        }, "an int from one byte");
    }

    /** Collects what is written, one call each. */
    static final class Sink extends OutputStream {
        final FixedByteArrayOutputStream got = new FixedByteArrayOutputStream(64);
        int calls;

        public void write(int b) {
            got.write(b);
            calls++;
        }

        public void write(byte[] b, int off, int len) {
            got.write(b, off, len);
            calls++;
        }
    }

    /** The positioned output base alone, over a sink. */
    static final class PlainSink extends SeekableOutputStream {
        final Sink sink = new Sink();

        public void write(byte[] b, int off, int len) {
            sink.write(b, off, len);
        }
    }

    private static void fixedOutput(Checks c) {
        try {
            fixedOutputChecks(c);
        } catch (IOException e) {
            c.fail("fixed output: " + e);
        }
    }

    private static void fixedOutputChecks(Checks c) throws IOException {
        final FixedByteArrayOutputStream two = new FixedByteArrayOutputStream(2);
        two.writeShortLE(0x1234);
        c.check(two.size() == 2 && two.buf[0] == 0x34 && two.buf[1] == 0x12, "writeShortLE");
        c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() {
                two.write(1);
            }
        }, "a byte beyond the capacity");
        final FixedByteArrayOutputStream out = new FixedByteArrayOutputStream(10);
        out.writeIntBE(0x01020304);
        out.writeIntLE(0x05060708);
        c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() {
                out.writeInt(0, true);
            }
        }, "an int into two bytes of room");
        c.equal(8, out.position(), "a refused write stores nothing");
        final byte[] src = {1, 2, 3};
        c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() {
                out.write(src, 0, 3);
            }
        }, "three bytes into two");
        c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() {
                out.write(src, 2, 2);
            }
        }, "a source range outside");
        c.throwsExactly("java.io.IOException", new Checks.Attempt() {
            public void run() throws IOException {
                out.setLength(0);
            }
        }, "setLength");
        out.seek(1);
        out.write(src, 1, 2);
        c.check(out.size() == 3 && out.buf[1] == 2 && out.buf[2] == 3 && out.buf[3] == 4, "seek then write");
        c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() {
                out.seek(11);
            }
        }, "seek beyond the capacity");
        try {
            Sink sink = new Sink();
            out.writeTo(sink, false);
            c.check(sink.got.size() == 3 && out.size() == 3, "writeTo");
            out.writeTo(sink, true);
            c.check(sink.got.size() == 6 && out.size() == 0, "writeTo with reset");
            out.writeInts(new int[] {-1, 0x01020304}, 1, 1, false);
            c.check(out.buf[0] == 4 && out.buf[3] == 1 && out.size() == 4, "writeInts");

            PlainSink plain = new PlainSink();
            c.check(plain.size() == -1 && plain.position() == -1, "the output base knows nothing");
            plain.write(0x1FF);
            plain.writeShort(0xABCD, true);
            plain.writeInts(new int[] {0x11223344}, 0, 1, true);
            c.check(plain.sink.calls == 3 && plain.sink.got.size() == 7 && plain.sink.got.buf[0] == (byte) 0xFF
                    && plain.sink.got.buf[1] == (byte) 0xAB && plain.sink.got.buf[6] == 0x44, "one write per value");
        } catch (IOException e) {
            c.fail("output: " + e);
        }
        final PlainSink plain = new PlainSink();
        c.throwsExactly("java.io.IOException", new Checks.Attempt() {
            public void run() throws IOException {
                plain.seek(0);
            }
        }, "the output base cannot seek");
    }

    private static void fixedOutputText(Checks c) {
        FixedByteArrayOutputStream out = new FixedByteArrayOutputStream(4);
        c.equal("Data:\n", out.toString(), "an empty stream");
        c.equal("Data:\n", new FixedByteArrayOutputStream(0).toString(), "capacity 0");
        out.write(1);
        out.write(0x80);
        c.equal("Data:\n0x1, 0xffffff80;\n", out.toString(), "two bytes");
        out.write(0x7F);
        c.equal("Data:\n0x1, 0xffffff80, 0x7f;\n", out.toString(), "three bytes");
    }

    private static void inflatingArguments(Checks c) {
        final byte[] data = new byte[4];
        int[][] bad = {{-1, 1}, {0, -1}, {3, 2}, {1, 0x7FFFFFFF}};
        for (int i = 0; i < bad.length; i++) {
            final int off = bad[i][0];
            final int len = bad[i][1];
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() throws IOException {
                    new InflatingInputStream(data, off, len);
                }
            }, "inflating window " + off + ", " + len);
        }
        try {
            Trickle source = new Trickle(new byte[] {3, 0});
            final InflatingInputStream in = new InflatingInputStream(source);
            c.check(!in.markSupported() && in.available() == 0, "cannot mark, nothing available");
            c.equal(-1, in.read(), "the empty stream");
            in.close();
            c.check(source.closed, "close closes the source");
            in.close();
            c.throwsExactly("java.io.IOException", new Checks.Attempt() {
                public void run() throws IOException {
                    in.read();
                }
            }, "read after close");
            c.throwsExactly("java.io.IOException", new Checks.Attempt() {
                public void run() throws IOException {
                    in.read(new byte[4], 0, 4);
                }
            }, "a bulk read after close");
            final InflatingInputStream open = new InflatingInputStream(new byte[] {3, 0}, 0, 2);
            c.equal(0, open.read(new byte[1], 1, 0), "a read of 0");
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
                public void run() throws IOException {
                    open.read(new byte[1], 1, 1);
                }
            }, "a bulk read outside its array");
            open.close();
        } catch (IOException e) {
            c.fail("inflating: " + e);
        }
    }

    /** Streams dropped unclosed: the collector frees their zlib streams. */
    private static void inflatingCollected(Checks c) {
        System.gc();
        int before = ZipProbe.liveStreams();
        try {
            for (int i = 0; i < 20; i++) {
                InflatingInputStream dropped = new InflatingInputStream(new byte[] {3, 0}, 0, 2);
                if (i % 2 == 0) {
                    dropped.read();
                }
            }
            c.equal(before + 20, ZipProbe.liveStreams(), "twenty live streams");
        } catch (IOException e) {
            c.fail("dropped streams: " + e);
        }
        System.gc();
        c.equal(before, ZipProbe.liveStreams(), "none left after a collection");
    }
}
