package bench;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStreamReader;

/**
 * UTF-8 decoding of 1 MB of mixed text (one- to four-byte forms, the same
 * bytes as utf8_bench.c makes): new String(bytes, "UTF-8") and an
 * InputStreamReader read into a char array, each timed over a number of
 * passes (the reader in reads of 4096 chars); prints "string_ms N reader_ms N chars N checksum N".
 *
 *   bench.Utf8Bench [passes]
 */
public final class Utf8Bench {
    static final int SIZE = 1 << 20;

    public static void main(String[] args) throws IOException {
        int passes = args.length > 0 ? Integer.parseInt(args[0]) : 5;
        byte[] text = makeText();
        String s = null;
        long start = System.currentTimeMillis();
        for (int p = 0; p < passes; p++) {
            s = new String(text, "UTF-8");
        }
        long stringMs = System.currentTimeMillis() - start;
        int chars = s.length();
        int checksum = s.hashCode();
        char[] all = new char[chars];
        int got = 0;
        start = System.currentTimeMillis();
        for (int p = 0; p < passes; p++) {
            InputStreamReader r = new InputStreamReader(new ByteArrayInputStream(text), "UTF-8");
            got = 0;
            int n;
            while ((n = r.read(all, got, Math.min(4096, all.length - got))) > 0) {
                got += n;
            }
        }
        long readerMs = System.currentTimeMillis() - start;
        if (got != chars || !new String(all).equals(s)) {
            System.out.println("reader and String differ");
        }
        System.out.println("string_ms " + stringMs + " reader_ms " + readerMs + " chars " + chars + " checksum "
                + checksum);
    }

    /** Code points of random forms from a 32-bit LCG, encoded, until SIZE bytes are filled. */
    static byte[] makeText() {
        byte[] b = new byte[SIZE];
        int seed = 12345;
        int at = 0;
        while (true) {
            seed = seed * 1103515245 + 12345;
            int r = seed >>> 8;
            int kind = r & 3;
            int v = r >>> 2;
            int cp;
            int len;
            if (kind == 0) {
                cp = v & 0x7F;
                len = 1;
            } else if (kind == 1) {
                cp = 0x80 + v % 0x780;
                len = 2;
            } else if (kind == 2) {
                cp = 0x800 + v % 0xD000;
                if (cp >= 0xD800) {
                    cp += 0x800;
                }
                len = 3;
            } else {
                cp = 0x10000 + v % 0x100000;
                len = 4;
            }
            if (at + len > SIZE) {
                break;
            }
            if (len == 1) {
                b[at] = (byte) cp;
            } else if (len == 2) {
                b[at] = (byte) (0xC0 | cp >> 6);
                b[at + 1] = (byte) (0x80 | (cp & 0x3F));
            } else if (len == 3) {
                b[at] = (byte) (0xE0 | cp >> 12);
                b[at + 1] = (byte) (0x80 | (cp >> 6 & 0x3F));
                b[at + 2] = (byte) (0x80 | (cp & 0x3F));
            } else {
                b[at] = (byte) (0xF0 | cp >> 18);
                b[at + 1] = (byte) (0x80 | (cp >> 12 & 0x3F));
                b[at + 2] = (byte) (0x80 | (cp >> 6 & 0x3F));
                b[at + 3] = (byte) (0x80 | (cp & 0x3F));
            }
            at += len;
        }
        // The tail left by the last form that did not fit is ASCII spaces.
        while (at < SIZE) {
            b[at++] = ' ';
        }
        return b;
    }
}
