package java.io;

import com.torv.io.DataBuffer;
import com.torv.test.Checks;

/**
 * The data streams against the JDK's bytes (DataStreamVectors, written at
 * build time): every writer, read back by DataInputStream; modified UTF-8
 * at the edges of its length and its forms; values cut off by the end of
 * the input. Runs inside the runtime.
 */
public final class DataStreamTests {
    /** A source that gives at most one byte per bulk read and skips one byte at a time. */
    private static final class Trickle extends InputStream {
        private final ByteArrayInputStream in;

        Trickle(byte[] data) {
            in = new ByteArrayInputStream(data);
        }

        public int read() {
            return in.read();
        }

        public int read(byte[] b, int off, int len) {
            return in.read(b, off, len > 0 ? 1 : 0);
        }

        public long skip(long n) {
            return in.skip(n > 0 ? 1 : n);
        }
    }

    public static int run() {
        Checks c = new Checks("data streams");
        try {
            writers(c);
            readBack(c);
            strings(c);
            runs(c);
            reads(c);
            cutOff(c);
            fullyAndSkips(c);
        } catch (IOException e) {
            c.fail("raised " + e);
        }
        return c.finish();
    }

    /** A data stream over a fresh probe. */
    private static DataOutputStream over(StreamProbe probe) {
        return new DataOutputStream(probe);
    }

    private static void writers(Checks c) throws IOException {
        int[] bytes = DataStreamVectors.BYTES;
        int[] shorts = DataStreamVectors.SHORTS;
        int[] ints = DataStreamVectors.INTS;
        long[] longs = DataStreamVectors.LONGS;
        int[] floats = DataStreamVectors.FLOAT_BITS;
        long[] doubles = DataStreamVectors.DOUBLE_BITS;
        StreamProbe[] p = new StreamProbe[8];
        for (int i = 0; i < p.length; i++) {
            p[i] = new StreamProbe();
        }
        over(p[0]).writeBoolean(true);
        over(p[0]).writeBoolean(false);
        for (int i = 0; i < bytes.length; i++) {
            over(p[1]).writeByte(bytes[i]);
        }
        for (int i = 0; i < shorts.length; i++) {
            over(p[2]).writeShort(shorts[i]);
            over(p[3]).writeChar(shorts[i]);
        }
        for (int i = 0; i < ints.length; i++) {
            over(p[4]).writeInt(ints[i]);
        }
        for (int i = 0; i < longs.length; i++) {
            over(p[5]).writeLong(longs[i]);
        }
        for (int i = 0; i < floats.length; i++) {
            over(p[6]).writeFloat(Float.intBitsToFloat(floats[i]));
        }
        for (int i = 0; i < doubles.length; i++) {
            over(p[7]).writeDouble(Double.longBitsToDouble(doubles[i]));
        }
        String[] names = {"writeBoolean", "writeByte", "writeShort", "writeChar", "writeInt", "writeLong",
            "writeFloat", "writeDouble"};
        String[] expected = {DataStreamVectors.BOOLEANS_WRITTEN, DataStreamVectors.BYTES_WRITTEN,
            DataStreamVectors.SHORTS_WRITTEN, DataStreamVectors.CHARS_WRITTEN, DataStreamVectors.INTS_WRITTEN,
            DataStreamVectors.LONGS_WRITTEN, DataStreamVectors.FLOATS_WRITTEN, DataStreamVectors.DOUBLES_WRITTEN};
        for (int i = 0; i < names.length; i++) {
            c.equal(expected[i], StreamProbe.hex(p[i].bytes.toByteArray()), names[i] + " gives the JDK's bytes");
            c.equal(0, p[i].arrayWrites, names[i] + " writes byte by byte");
        }
    }

    private static DataInputStream in(String hex) {
        return new DataInputStream(new ByteArrayInputStream(StreamProbe.unhex(hex)));
    }

    private static void readBack(Checks c) throws IOException {
        DataInputStream in = in(DataStreamVectors.BOOLEANS_WRITTEN);
        c.check(in.readBoolean() && !in.readBoolean(), "readBoolean of the JDK's bytes");
        in = in(DataStreamVectors.BYTES_WRITTEN);
        DataInputStream unsigned = in(DataStreamVectors.BYTES_WRITTEN);
        for (int i = 0; i < DataStreamVectors.BYTES.length; i++) {
            int v = DataStreamVectors.BYTES[i];
            c.equal((byte) v, in.readByte(), "readByte of " + v);
            c.equal(v & 0xFF, unsigned.readUnsignedByte(), "readUnsignedByte of " + v);
        }
        in = in(DataStreamVectors.SHORTS_WRITTEN);
        unsigned = in(DataStreamVectors.SHORTS_WRITTEN);
        DataInputStream chars = in(DataStreamVectors.CHARS_WRITTEN);
        for (int i = 0; i < DataStreamVectors.SHORTS.length; i++) {
            int v = DataStreamVectors.SHORTS[i];
            c.equal((short) v, in.readShort(), "readShort of " + v);
            c.equal(v & 0xFFFF, unsigned.readUnsignedShort(), "readUnsignedShort of " + v);
            c.equal((char) v, chars.readChar(), "readChar of " + v);
        }
        in = in(DataStreamVectors.INTS_WRITTEN);
        for (int i = 0; i < DataStreamVectors.INTS.length; i++) {
            c.equal(DataStreamVectors.INTS[i], in.readInt(), "readInt");
        }
        in = in(DataStreamVectors.LONGS_WRITTEN);
        for (int i = 0; i < DataStreamVectors.LONGS.length; i++) {
            long v = DataStreamVectors.LONGS[i];
            c.check(v == in.readLong(), "readLong of " + v);
        }
        in = in(DataStreamVectors.FLOATS_WRITTEN);
        for (int i = 0; i < DataStreamVectors.FLOAT_BITS.length; i++) {
            int bits = Float.floatToIntBits(Float.intBitsToFloat(DataStreamVectors.FLOAT_BITS[i]));
            c.equal(bits, Float.floatToIntBits(in.readFloat()), "readFloat of the bits " + bits);
        }
        in = in(DataStreamVectors.DOUBLES_WRITTEN);
        for (int i = 0; i < DataStreamVectors.DOUBLE_BITS.length; i++) {
            long bits = Double.doubleToLongBits(Double.longBitsToDouble(DataStreamVectors.DOUBLE_BITS[i]));
            c.check(bits == Double.doubleToLongBits(in.readDouble()), "readDouble of the bits " + bits);
        }
        c.equal(-1, in.read(), "every byte read back");
    }

    private static void strings(Checks c) throws IOException {
        for (int i = 0; i < DataStreamVectors.STRINGS.length; i++) {
            String s = StreamProbe.unhexChars(DataStreamVectors.STRINGS[i]);
            String what = "the chars " + DataStreamVectors.STRINGS[i];
            StreamProbe chars = new StreamProbe();
            over(chars).writeChars(s);
            c.equal(DataStreamVectors.STRINGS_AS_CHARS[i], StreamProbe.hex(chars.bytes.toByteArray()),
                    "writeChars of " + what);
            c.equal(2 * s.length(), chars.singleWrites, "writeChars of " + what + " writes each byte alone");
            StreamProbe utf = new StreamProbe();
            over(utf).writeUTF(s);
            String written = StreamProbe.hex(utf.bytes.toByteArray());
            c.equal(DataStreamVectors.STRINGS_AS_UTF[i], written, "writeUTF of " + what);
            c.check(utf.arrayWrites == 1 && utf.singleWrites == 0, "writeUTF of " + what + " writes one array");
            c.equal(written.length() / 2, DataBuffer.writeUTF(s, new DataOutputStream(new StreamProbe())),
                    "DataBuffer.writeUTF of " + what + " counts the bytes written");
            c.equal(DataStreamVectors.STRINGS[i], StreamProbe.hexChars(in(written).readUTF()), "readUTF of " + what);
        }
    }

    /** An output stream that keeps the one array written to it, without copying it. */
    private static final class Keeper extends OutputStream {
        byte[] kept;
        int writes;

        public void write(int b) {
            writes++;
        }

        public void write(byte[] b, int off, int len) {
            writes++;
            kept = off == 0 && len == b.length ? b : null;
        }
    }

    /**
     * The runs are large for the smallest heap (65 535 chars are 128 KB), so
     * each string lives only while it is written, the bytes are kept as
     * written, and the text read back is compared char by char.
     */
    private static void runs(final Checks c) throws IOException {
        for (int i = 0; i < DataStreamVectors.RUNS.length; i++) {
            int ch = DataStreamVectors.RUNS[i][0];
            int count = DataStreamVectors.RUNS[i][1];
            String what = "writeUTF of " + count + " chars " + ch;
            Keeper keeper = new Keeper();
            Throwable t = writeRun(ch, count, keeper);
            int expected = DataStreamVectors.RUN_LENGTHS[i];
            if (expected < 0) {
                c.check("java.io.UTFDataFormatException".equals(Checks.nameOf(t)) && t.getMessage() == null,
                        what + " raises UTFDataFormatException without message, got " + t);
                c.equal(0, keeper.writes, what + " writes nothing");
                continue;
            }
            c.check(t == null, what + " raised " + t);
            c.check(keeper.writes == 1 && keeper.kept != null, what + " writes one array");
            if (keeper.kept == null) {
                continue;
            }
            c.equal(expected, keeper.kept.length, what + ": bytes written");
            c.equal(DataStreamVectors.RUN_HASHES[i], hash(keeper.kept), what + ": the JDK's bytes");
            String back = new DataInputStream(new ByteArrayInputStream(keeper.kept)).readUTF();
            keeper = null;
            boolean same = back.length() == count;
            for (int j = 0; same && j < count; j++) {
                same = back.charAt(j) == ch;
            }
            c.check(same, what + " reads back");
        }
    }

    /** writeUTF of count copies of the char c to out; what it raised, or null. */
    private static Throwable writeRun(int c, int count, OutputStream out) {
        StringBuffer chars = new StringBuffer(count);
        for (int j = 0; j < count; j++) {
            chars.append((char) c);
        }
        try {
            new DataOutputStream(out).writeUTF(chars.toString());
        } catch (Throwable t) {
            return t;
        }
        return null;
    }

    /** FNV-1a over the bytes, as the vectors' tool hashes them. */
    private static int hash(byte[] bytes) {
        int h = 0x811C9DC5;
        for (int i = 0; i < bytes.length; i++) {
            h = (h ^ (bytes[i] & 0xFF)) * 0x01000193;
        }
        return h;
    }

    private static void reads(Checks c) {
        for (int i = 0; i < DataStreamVectors.READS.length; i++) {
            String input = DataStreamVectors.READS[i];
            String got;
            try {
                got = "=" + StreamProbe.hexChars(in(input).readUTF());
            } catch (IOException e) {
                String name = e.getClass().getName();
                got = "!" + name.substring(name.lastIndexOf('.') + 1);
                if (e.getMessage() != null) {
                    got = got + " with message " + e.getMessage();
                }
            }
            c.equal(DataStreamVectors.READ_OUTCOMES[i], got, "readUTF of the bytes " + input);
        }
    }

    /** Every multi-byte reader over one byte too few raises EOFException. */
    private static void cutOff(Checks c) {
        String[] readers = {"readBoolean", "readByte", "readUnsignedByte", "readShort", "readUnsignedShort",
            "readChar", "readInt", "readFloat", "readLong", "readDouble"};
        int[] sizes = {1, 1, 1, 2, 2, 2, 4, 4, 8, 8};
        for (int i = 0; i < readers.length; i++) {
            DataInputStream in = new DataInputStream(new Trickle(new byte[sizes[i] - 1]));
            String got = "nothing";
            try {
                read(in, i);
            } catch (IOException e) {
                got = e.getClass().getName() + (e.getMessage() == null ? "" : " " + e.getMessage());
            }
            c.equal("java.io.EOFException", got, readers[i] + " of " + (sizes[i] - 1) + " bytes");
        }
    }

    private static void read(DataInputStream in, int reader) throws IOException {
        switch (reader) {
            case 0: in.readBoolean(); break;
            case 1: in.readByte(); break;
            case 2: in.readUnsignedByte(); break;
            case 3: in.readShort(); break;
            case 4: in.readUnsignedShort(); break;
            case 5: in.readChar(); break;
            case 6: in.readInt(); break;
            case 7: in.readFloat(); break;
            case 8: in.readLong(); break;
            default: in.readDouble(); break;
        }
    }

    private static void fullyAndSkips(final Checks c) throws IOException {
        final DataInputStream in = new DataInputStream(new Trickle(new byte[] {1, 2, 3, 4, 5, 6}));
        byte[] b = new byte[6];
        in.readFully(b, 1, 4);
        c.equal("000102030400", StreamProbe.hex(b), "readFully gathers a source's short reads");
        c.throwsExactly("java.lang.IndexOutOfBoundsException", new Checks.Attempt() {
            public void run() throws Throwable {
                in.readFully(new byte[4], 0, -1);
            }
        }, "readFully of a negative length");
        c.throwsExactly("java.io.EOFException", new Checks.Attempt() {
            public void run() throws Throwable {
                in.readFully(new byte[4]);
            }
        }, "readFully past the end");
        DataInputStream skipping = new DataInputStream(new Trickle(new byte[10]));
        c.equal(7, skipping.skipBytes(7), "skipBytes over a source that skips one byte at a time");
        c.equal(3, skipping.skipBytes(5), "skipBytes stops when skip gives nothing");
        c.equal(0, skipping.skipBytes(-1), "skipBytes of a negative count");
        DataInputStream marked = new DataInputStream(new ByteArrayInputStream(new byte[] {9, 8, 7}));
        c.check(marked.markSupported(), "marks of the source");
        marked.readByte();
        marked.mark(10);
        c.equal(0x0807, marked.readShort(), "readShort after the mark");
        marked.reset();
        c.equal(2, marked.available(), "reset goes back to the source's mark");
        c.equal(1, (int) marked.skip(1), "skip forwards to the source");
        c.equal(7, marked.read(), "read after the skip");
        StreamProbe probe = new StreamProbe();
        DataOutputStream out = over(probe);
        out.write(new byte[] {1, 2, 3}, 1, 2);
        out.flush();
        out.close();
        c.check(probe.arrayWrites == 1 && probe.flushes == 1 && probe.closes == 1,
                "write of an array, flush and close go to the underlying stream");
    }

    private DataStreamTests() {
    }
}
