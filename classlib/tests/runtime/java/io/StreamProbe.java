package java.io;

/**
 * An output stream for the stream tests: keeps what it is given, counts
 * the calls of each kind and can be told to fail every operation.
 */
final class StreamProbe extends OutputStream {
    final ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    int singleWrites;
    int arrayWrites;
    int flushes;
    int closes;
    boolean failing;

    public void write(int b) throws IOException {
        fail();
        singleWrites++;
        bytes.write(b);
    }

    public void write(byte[] b, int off, int len) throws IOException {
        fail();
        arrayWrites++;
        bytes.write(b, off, len);
    }

    public void flush() throws IOException {
        flushes++;
        fail();
    }

    public void close() throws IOException {
        closes++;
        fail();
    }

    private void fail() throws IOException {
        if (failing) {
            throw new IOException("probe failed");
        }
    }

    private static final String DIGITS = "0123456789abcdef";

    /** Lower-case hex of bytes. */
    static String hex(byte[] bytes) {
        StringBuffer b = new StringBuffer(bytes.length * 2);
        for (int i = 0; i < bytes.length; i++) {
            b.append(DIGITS.charAt((bytes[i] >> 4) & 0xF));
            b.append(DIGITS.charAt(bytes[i] & 0xF));
        }
        return b.toString();
    }

    /** The bytes of an even-length hex text. */
    static byte[] unhex(String hex) {
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; i++) {
            bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        }
        return bytes;
    }

    /** The chars of a hex text of four digits each. */
    static String unhexChars(String hex) {
        char[] chars = new char[hex.length() / 4];
        for (int i = 0; i < chars.length; i++) {
            chars[i] = (char) Integer.parseInt(hex.substring(4 * i, 4 * i + 4), 16);
        }
        return new String(chars);
    }

    /** Four hex digits per char. */
    static String hexChars(String s) {
        StringBuffer b = new StringBuffer(s.length() * 4);
        for (int i = 0; i < s.length(); i++) {
            String digits = Integer.toHexString(s.charAt(i) | 0x10000);
            b.append(digits.substring(1));
        }
        return b.toString();
    }
}
