package com.torv.io;

import java.io.IOException;

/**
 * Reads a deflated entry through InflatingInputStream in 4096-byte
 * requests, from the array that holds it and from a stream source over
 * that array, several rounds of several passes each; prints the median
 * time of a round and a checksum of the output (taken in a pass of its
 * own, outside the times).
 *
 *   InflateBench <device path of the raw deflate file> <rounds> <passes> [array|stream]
 *
 * A last argument times that source alone (the other's time prints as 0),
 * for measures of the process's CPU time.
 */
public final class InflateBench {
    private static final int REQUEST = 4096;

    public static void main(String[] args) throws IOException {
        byte[] packed = InflateFile.read(args[0]);
        int rounds = Integer.parseInt(args[1]);
        int passes = Integer.parseInt(args[2]);
        boolean fromArray = args.length < 4 || !args[3].equals("stream");
        boolean fromStream = args.length < 4 || !args[3].equals("array");
        long[] array = new long[rounds];
        long[] stream = new long[rounds];
        int size = 0;
        for (int r = 0; r < rounds; r++) {
            long t0 = System.currentTimeMillis();
            for (int p = 0; fromArray && p < passes; p++) {
                size = drain(new InflatingInputStream(packed, 0, packed.length));
            }
            long t1 = System.currentTimeMillis();
            for (int p = 0; fromStream && p < passes; p++) {
                size = drain(new InflatingInputStream(new FastByteArrayInputStream(packed)));
            }
            long t2 = System.currentTimeMillis();
            array[r] = t1 - t0;
            stream[r] = t2 - t1;
        }
        System.out.println("array_ms " + median(array) + " stream_ms " + median(stream) + " bytes " + size
                + " checksum " + checksum(packed));
    }

    private static int drain(InflatingInputStream in) throws IOException {
        byte[] chunk = new byte[REQUEST];
        int total = 0;
        for (int n; (n = in.read(chunk, 0, REQUEST)) > 0;) {
            total += n;
        }
        in.close();
        return total;
    }

    /** Adler-style sums of the output, the same as the C side's. */
    private static int checksum(byte[] packed) throws IOException {
        InflatingInputStream in = new InflatingInputStream(packed, 0, packed.length);
        byte[] chunk = new byte[REQUEST];
        int a = 1;
        int b = 0;
        for (int n; (n = in.read(chunk, 0, REQUEST)) > 0;) {
            for (int i = 0; i < n; i++) {
                a = (a + (chunk[i] & 0xFF)) % 65521;
                b = (b + a) % 65521;
            }
        }
        in.close();
        return (b << 16) | a;
    }

    private static long median(long[] times) {
        long[] sorted = new long[times.length];
        System.arraycopy(times, 0, sorted, 0, times.length);
        for (int i = 1; i < sorted.length; i++) {
            for (int j = i; j > 0 && sorted[j - 1] > sorted[j]; j--) {
                long t = sorted[j];
                sorted[j] = sorted[j - 1];
                sorted[j - 1] = t;
            }
        }
        return sorted[sorted.length / 2];
    }

    private InflateBench() {
    }
}
