package java.io;

import com.torv.io.SplitInputStream;
import com.torv.test.Checks;
import java.util.Random;

/**
 * Reader, Writer and the two bridges: reads of one char and of ranges,
 * streams that deliver a byte at a time or random pieces, skip, mark and
 * reset, the closed states and their messages, surrogates split across
 * writes, and the write buffers. Runs inside the runtime.
 */
public final class ReaderWriterTests {
    public static int run() {
        Checks c = new Checks("readers and writers");
        reading(c);
        skipping(c);
        marking(c);
        closed(c);
        writing(c);
        pieces(c);
        return c.finish();
    }

    static byte[] bytes(int[] values) {
        byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            out[i] = (byte) values[i];
        }
        return out;
    }

    static InputStreamReader reader(byte[] bytes, String enc) throws IOException {
        return new InputStreamReader(new ByteArrayInputStream(bytes), enc);
    }

    private static void reading(Checks c) {
        try {
            InputStreamReader r = reader(bytes(new int[] {0xE2, 0x82, 0xAC}), "UTF-8");
            c.equal(0, r.read(new char[2], 0, 0), "read of no chars");
            c.equal(0x20AC, r.read(), "read() of e2 82 ac");
            c.equal(-1, r.read(), "read() at the end");
            r = reader(bytes(new int[] {0xF0, 0x9F, 0x98, 0x80}), "UTF-8");
            c.equal(0xD83D, r.read(), "first char of f0 9f 98 80");
            c.equal(0xDE00, r.read(), "second char of f0 9f 98 80");
            c.equal(-1, r.read(), "end after the pair");
            c.equal(-1, reader(new byte[0], "UTF-8").read(), "an empty stream");
            r = reader(bytes(new int[] {0x41, 0xE4, 0xB8}), "UTF-8");
            c.equal('A', r.read(), "the char before a cut-off sequence");
            final InputStreamReader cut = r;
            c.throwsExactly("java.io.IOException", new Checks.Attempt() {
                public void run() throws Throwable {
                    cut.read();
                }
            }, "a stream that ends after e4 b8");
            r = new InputStreamReader(new ByteArrayInputStream(bytes(new int[] {0x61, 0xE9, 0xFF})));
            char[] got = new char[4];
            c.equal(3, r.read(got, 1, 3), "default reader read of 3");
            c.equal("\u0000a\u00E9\u00FF", new String(got), "default reader decodes Latin-1");
            c.check(!r.ready(), "not ready at the end");
        } catch (IOException e) {
            c.fail("reading raised " + e);
        }
        final InputStreamReader any = new InputStreamReader(new ByteArrayInputStream(new byte[4]));
        int[][] bad = {{-1, 1}, {0, -1}, {3, 2}, {Integer.MAX_VALUE, 1}};
        for (int i = 0; i < bad.length; i++) {
            final int off = bad[i][0];
            final int len = bad[i][1];
            c.throwsExactly("java.lang.IndexOutOfBoundsException", new Checks.Attempt() {
                public void run() throws Throwable {
                    any.read(new char[4], off, len);
                }
            }, "reader range " + off + ", " + len);
        }
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() throws Throwable {
                new InputStreamReader(null, "UTF-8");
            }
        }, "a reader over null");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() throws Throwable {
                new InputStreamReader(new ByteArrayInputStream(new byte[0]), null);
            }
        }, "a reader with a null name");
        c.throwsExactly("java.io.UnsupportedEncodingException", new Checks.Attempt() {
            public void run() throws Throwable {
                new OutputStreamWriter(new ByteArrayOutputStream(), "KOI8-R");
            }
        }, "a writer for KOI8-R");
    }

    private static void skipping(Checks c) {
        try {
            final InputStreamReader latin = reader(new byte[] {1, 2, 3, 4, 5}, "ISO-8859-1");
            Throwable t = Checks.thrown(new Checks.Attempt() {
                public void run() throws Throwable {
                    latin.skip(-1);
                }
            });
            c.check(t instanceof IllegalArgumentException && t.getMessage() == null,
                    "Latin-1 skip(-1) raises IllegalArgumentException without message: " + t);
            c.check(latin.skip(3) == 3 && latin.read() == 4, "Latin-1 skip(3) skips three bytes");
            final InputStreamReader utf8 = reader(new byte[] {0x41, (byte) 0xC3, (byte) 0xA9, 0x42}, "UTF-8");
            t = Checks.thrown(new Checks.Attempt() {
                public void run() throws Throwable {
                    utf8.skip(-1);
                }
            });
            c.check(t instanceof IllegalArgumentException && "skip value is negative".equals(t.getMessage()),
                    "UTF-8 skip(-1) says skip value is negative: " + t);
            c.check(utf8.skip(2) == 2 && utf8.read() == 'B', "UTF-8 skip(2) skips two chars");
            c.check(utf8.skip(10) == 0, "skip at the end");
            // More than the skip buffer holds at once.
            byte[] many = new byte[20000];
            for (int i = 0; i < many.length; i++) {
                many[i] = (byte) 'x';
            }
            many[many.length - 1] = 'y';
            InputStreamReader big = reader(many, "UTF-8");
            c.check(big.skip(19999) == 19999 && big.read() == 'y', "skip of 19 999 chars");
        } catch (IOException e) {
            c.fail("skipping raised " + e);
        }
    }

    private static void marking(Checks c) {
        try {
            final InputStreamReader plain = new InputStreamReader(new InputStream() {
                public int read() {
                    return -1;
                }
            });
            c.check(!plain.markSupported(), "no mark over a plain stream");
            Throwable t = Checks.thrown(new Checks.Attempt() {
                public void run() throws Throwable {
                    plain.mark(10);
                }
            });
            c.check(t != null && t.getClass() == IOException.class && t.getMessage() == null,
                    "mark(10) over a plain stream raises IOException: " + t);
            // reset drops a partial sequence that the last read left.
            InputStreamReader r = reader(bytes(new int[] {0x41, 0xE2, 0x82, 0xAC}), "UTF-8");
            c.check(r.markSupported(), "mark over a byte array");
            r.mark(10);
            char[] two = new char[2];
            int n = r.read(two, 0, 2);
            r.reset();
            c.check(r.read() == 'A' && r.read() == 0x20AC && r.read() == -1, "reset after a read of " + n
                    + " starts again without the partial bytes");
            plain.close();
            c.check(!plain.markSupported(), "markSupported() after close is false");
        } catch (IOException e) {
            c.fail("marking raised " + e);
        }
        try {
            // A partial sequence pending in the buffer, then reset: the next read starts clean.
            ByteArrayInputStream in = new ByteArrayInputStream(bytes(new int[] {0x41, 0xE2, 0x82}));
            InputStreamReader r = new InputStreamReader(in, "UTF-8");
            r.mark(10);
            char[] got = new char[2];
            int n = r.read(got, 0, 2);
            c.check(n == 1 && got[0] == 'A', "a read that stops before the cut sequence gives A: " + n);
            r.reset();
            c.check(r.read() == 'A', "after reset the pending e2 82 is gone");
        } catch (IOException e) {
            c.fail("reset with pending bytes raised " + e);
        }
    }

    private static void closed(Checks c) {
        try {
            final InputStreamReader r = reader(new byte[] {1}, "UTF-8");
            r.close();
            r.close();
            Checks.Attempt[] reads = {new Checks.Attempt() {
                public void run() throws Throwable {
                    r.read();
                }
            }, new Checks.Attempt() {
                public void run() throws Throwable {
                    r.read(new char[1], 0, 1);
                }
            }, new Checks.Attempt() {
                public void run() throws Throwable {
                    r.skip(1);
                }
            }, new Checks.Attempt() {
                public void run() throws Throwable {
                    r.ready();
                }
            }, new Checks.Attempt() {
                public void run() throws Throwable {
                    r.reset();
                }
            }};
            for (int i = 0; i < reads.length; i++) {
                Throwable t = Checks.thrown(reads[i]);
                c.check(t != null && t.getClass() == IOException.class && "Stream closed".equals(t.getMessage()),
                        "closed reader operation " + i + " raises IOException \"Stream closed\": " + t);
            }
            Throwable t = Checks.thrown(new Checks.Attempt() {
                public void run() throws Throwable {
                    r.mark(1);
                }
            });
            c.check(t != null && t.getMessage() == null, "mark on a closed reader raises IOException without message");
            StreamProbe probe = new StreamProbe();
            final OutputStreamWriter w = new OutputStreamWriter(probe, "UTF-8");
            w.close();
            w.close();
            c.equal(1, probe.closes, "closing twice closes the stream once");
            Checks.Attempt[] writes = {new Checks.Attempt() {
                public void run() throws Throwable {
                    w.write(65);
                }
            }, new Checks.Attempt() {
                public void run() throws Throwable {
                    w.write("A");
                }
            }, new Checks.Attempt() {
                public void run() throws Throwable {
                    w.write(new char[1], 0, 1);
                }
            }, new Checks.Attempt() {
                public void run() throws Throwable {
                    w.flush();
                }
            }};
            for (int i = 0; i < writes.length; i++) {
                t = Checks.thrown(writes[i]);
                c.check(t != null && t.getClass() == IOException.class && "Closed.".equals(t.getMessage()),
                        "closed writer operation " + i + " raises IOException \"Closed.\": " + t);
            }
        } catch (IOException e) {
            c.fail("closing raised " + e);
        }
    }

    private static String hex(byte[] b) {
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            s.append("0123456789abcdef".charAt((b[i] >> 4) & 0xF)).append("0123456789abcdef".charAt(b[i] & 0xF));
        }
        return s.toString();
    }

    private static void writing(Checks c) {
        try {
            StreamProbe probe = new StreamProbe();
            OutputStreamWriter w = new OutputStreamWriter(probe, "UTF-8");
            w.write(0xD83D);
            c.equal("", hex(probe.bytes.toByteArray()), "a high surrogate waits for its pair");
            w.write(0xDE00);
            c.equal("f09f9880", hex(probe.bytes.toByteArray()), "U+D83D and U+DE00 in two writes");
            w.write("x\u00E9", 0, 2);
            c.equal("f09f988078c3a9", hex(probe.bytes.toByteArray()), "every write reaches the stream before it returns");
            w.write("\uD83D");
            w.close();
            c.equal("f09f988078c3a93f", hex(probe.bytes.toByteArray()), "closing after U+D83D writes '?'");
            c.equal(1, probe.flushes, "close flushes once");
            final OutputStreamWriter any = new OutputStreamWriter(new ByteArrayOutputStream());
            int[][] bad = {{-1, 1}, {0, -1}, {2, 2}, {Integer.MAX_VALUE, 2}};
            for (int i = 0; i < bad.length; i++) {
                final int off = bad[i][0];
                final int len = bad[i][1];
                c.throwsExactly("java.lang.IndexOutOfBoundsException", new Checks.Attempt() {
                    public void run() throws Throwable {
                        any.write("abc", off, len);
                    }
                }, "writer string range " + off + ", " + len);
                c.throwsExactly("java.lang.IndexOutOfBoundsException", new Checks.Attempt() {
                    public void run() throws Throwable {
                        any.write(new char[3], off, len);
                    }
                }, "writer array range " + off + ", " + len);
            }
            // Writer's own forms: a string longer than its 1024-char buffer goes through an array of its own.
            final StringBuffer seen = new StringBuffer();
            Writer plain = new Writer() {
                public void write(char[] cbuf, int off, int len) {
                    seen.append(cbuf.length).append(':').append(new String(cbuf, off, len).length()).append(' ');
                }

                public void flush() {
                }

                public void close() {
                }
            };
            StringBuffer text = new StringBuffer();
            for (int i = 0; i < 2000; i++) {
                text.append('z');
            }
            plain.write(text.toString(), 0, 2000);
            plain.write("abc", 1, 2);
            plain.write('q');
            c.equal("2000:2000 1024:2 1024:1 ", seen.toString(), "a 2000-char string does not grow the write buffer");
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            OutputStreamWriter latin = new OutputStreamWriter(bytes);
            latin.write("caf\u00E9 \u20AC");
            c.equal("636166e9203f", hex(bytes.toByteArray()), "the default writer writes Latin-1");
        } catch (IOException e) {
            c.fail("writing raised " + e);
        }
    }

    /**
     * Random UTF-8 text through a reader over streams of single bytes and
     * of random pieces, read a char at a time and in random lengths, gives
     * the chars of the String decoding; written in random pieces it gives
     * the String's bytes.
     */
    private static void pieces(Checks c) {
        Random random = new Random(99);
        for (int t = 0; t < 20; t++) {
            StringBuffer text = new StringBuffer();
            int n = random.nextInt(400);
            for (int i = 0; i < n; i++) {
                int kind = random.nextInt(4);
                if (kind == 0) {
                    text.append((char) random.nextInt(0x80));
                } else if (kind == 1) {
                    text.append((char) (0x80 + random.nextInt(0x780)));
                } else if (kind == 2) {
                    text.append((char) (0xE000 + random.nextInt(0x2000)));
                } else {
                    text.append((char) (0xD800 + random.nextInt(0x400))).append((char) (0xDC00 + random.nextInt(0x400)));
                }
            }
            String s = text.toString();
            try {
                byte[] encoded = s.getBytes("UTF-8");
                c.equal(s, new String(encoded, "UTF-8"), "text " + t + " through String");
                String one = readChars(new InputStreamReader(new SplitInputStream(encoded, null), "UTF-8"), null);
                c.equal(s, one, "text " + t + " one char at a time from single bytes");
                String some = readChars(new InputStreamReader(new SplitInputStream(encoded, random), "UTF-8"), random);
                c.equal(s, some, "text " + t + " in random lengths from random pieces");
                ByteArrayOutputStream out = new ByteArrayOutputStream();
                OutputStreamWriter w = new OutputStreamWriter(out, "UTF-8");
                int at = 0;
                while (at < s.length()) {
                    int k = random.nextInt(s.length() - at + 1);
                    if (k == 1 && random.nextInt(2) == 0) {
                        w.write(s.charAt(at));
                    } else {
                        w.write(s, at, k);
                    }
                    at += k;
                }
                w.close();
                c.check(hex(encoded).equals(hex(out.toByteArray())), "text " + t + " written in random pieces");
            } catch (IOException e) {
                c.fail("text " + t + " raised " + e);
            }
        }
    }

    /** All chars of a reader: with a null random one read() at a time, else reads of random length. */
    static String readChars(Reader r, Random random) throws IOException {
        StringBuffer got = new StringBuffer();
        char[] buf = new char[16];
        while (true) {
            if (random == null) {
                int ch = r.read();
                if (ch == -1) {
                    break;
                }
                got.append((char) ch);
            } else {
                int off = random.nextInt(4);
                int n = r.read(buf, off, 1 + random.nextInt(12));
                if (n == -1) {
                    break;
                }
                got.append(buf, off, n);
            }
        }
        return got.toString();
    }
}
