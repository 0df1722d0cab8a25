package com.torv.loader.image;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.Random;
import org.junit.Test;

/** The image code against Python's hmac and the JDK's SHA-256, at the block edges that matter. */
public class ImageMacTest {
    private static final HexFormat HEX = HexFormat.of();

    /** HMAC-SHA-256 of each (key, message) pair, by Python's hmac in one run. */
    private static List<byte[]> pythonHmac(List<byte[][]> cases) throws Exception {
        Process p = new ProcessBuilder("python3", "-c", "import hmac,hashlib,sys\n"
                + "for line in sys.stdin:\n"
                + "    k, m = line.split(',')\n"
                + "    print(hmac.new(bytes.fromhex(k), bytes.fromhex(m.strip()), hashlib.sha256).hexdigest())").start();
        try (OutputStream in = p.getOutputStream()) {
            for (byte[][] c : cases) {
                in.write((HEX.formatHex(c[0]) + "," + HEX.formatHex(c[1]) + "\n").getBytes(StandardCharsets.US_ASCII));
            }
        }
        String out;
        try (InputStream o = p.getInputStream()) {
            out = new String(o.readAllBytes(), StandardCharsets.US_ASCII).trim();
        }
        assertEquals(0, p.waitFor());
        List<byte[]> codes = new ArrayList<>();
        for (String line : out.split("\n")) {
            codes.add(HEX.parseHex(line));
        }
        return codes;
    }

    @Test
    public void matchesPythonsHmacOverPathAndBytes() throws Exception {
        Random random = new Random(19);
        int[] keyLengths = {1, 32, 64, 65, 200};
        int[] messageLengths = {0, 1, 51, 52, 55, 56, 63, 64, 119, 1000};
        String path = "/appdb/s\u00e9uite/suite.obj";
        byte[] name = path.getBytes(StandardCharsets.UTF_8);
        List<byte[][]> cases = new ArrayList<>();
        List<byte[]> ours = new ArrayList<>();
        for (int k : keyLengths) {
            for (int m : messageLengths) {
                byte[] key = new byte[k];
                byte[] message = new byte[m];
                random.nextBytes(key);
                random.nextBytes(message);
                ImageMac mac = new ImageMac(key, path);
                // Fed in uneven pieces, as a stream would feed it.
                int at = 0;
                for (int piece = 1; at < m; piece = piece * 3 + 1) {
                    int n = Math.min(piece, m - at);
                    mac.update(message, at, n);
                    at += n;
                }
                byte[] whole = new byte[4 + name.length + m];
                ImageFormat.putInt(whole, 0, name.length);
                System.arraycopy(name, 0, whole, 4, name.length);
                System.arraycopy(message, 0, whole, 4 + name.length, m);
                cases.add(new byte[][] {key, whole});
                ours.add(mac.finish());
            }
        }
        List<byte[]> python = pythonHmac(cases);
        assertEquals(cases.size(), python.size());
        for (int i = 0; i < cases.size(); i++) {
            assertArrayEquals("key " + cases.get(i)[0].length + ", message " + cases.get(i)[1].length, python.get(i),
                    ours.get(i));
        }
    }

    @Test
    public void sha256MatchesTheJdks() throws Exception {
        Random random = new Random(7);
        for (int n : new int[] {0, 3, 55, 56, 64, 65, 128, 4099}) {
            byte[] data = new byte[n];
            random.nextBytes(data);
            Sha256 sha = new Sha256();
            sha.update(data, 0, n);
            assertArrayEquals("length " + n, MessageDigest.getInstance("SHA-256").digest(data), sha.digest());
        }
    }

    @Test
    public void codesCompareWhole() {
        byte[] a = new byte[40];
        byte[] b = new byte[32];
        assertTrue(ImageMac.same(a, 8, b));
        b[31] = 1;
        assertFalse(ImageMac.same(a, 8, b));
        assertFalse("too few bytes left", ImageMac.same(a, 9, new byte[32]));
    }
}
