import java.io.ByteArrayOutputStream;
import java.io.PrintStream;

/**
 * Text in the default encoding: the bytes of getBytes() and of a
 * PrintStream, the chars of new String(bytes), and the console's own
 * text, one line each; the bytes as hex.
 */
public class DefaultEncoding {
    public static void main(String[] args) {
        String text = "a\u00e9\u20ac\ud83d\ude00";
        System.out.println(hex(text.getBytes()));
        System.out.println(new String(text.getBytes()).equals(text));
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        PrintStream p = new PrintStream(bytes);
        p.println("x");
        p.print(text);
        p.print('\u00e9');
        p.close();
        System.out.println(hex(bytes.toByteArray()));
        System.out.println("x");
        System.out.println("caf\u00e9 \u20ac");
    }

    static String hex(byte[] b) {
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            s.append("0123456789abcdef".charAt((b[i] >> 4) & 0xF)).append("0123456789abcdef".charAt(b[i] & 0xF));
        }
        return s.toString();
    }
}
