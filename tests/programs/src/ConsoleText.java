/** Console text beyond ASCII comes out as UTF-8, and a very long line comes out whole. */
public class ConsoleText {
    public static void main(String[] args) {
        System.out.println("\u00e9");
        System.out.println("caf\u00e9 \u00a3 \u00ff");
        StringBuffer line = new StringBuffer(100000);
        for (int i = 0; i < 100000; i++) {
            line.append((char) ('a' + i % 26));
        }
        System.out.println(line.toString());
        System.err.println("end");
    }
}
