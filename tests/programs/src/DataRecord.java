import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.PrintStream;

/**
 * Writes a small record with DataOutputStream into memory, reads it back
 * with DataInputStream and prints each value; then prints to a closed
 * PrintStream, which reports the failure only through checkError.
 */
public class DataRecord {
    public static void main(String[] args) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(bytes);
        out.writeUTF("caf\u00e9");
        out.writeInt(-2);
        out.writeLong(1L << 40);
        out.writeDouble(-0.0);
        out.writeFloat(Float.NaN);
        out.writeBoolean(true);
        out.writeChar('Z');
        out.close();
        System.out.println("x");
        System.out.println(bytes.size());
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes.toByteArray()));
        System.out.println(in.readUTF());
        System.out.println(in.readInt());
        System.out.println(in.readLong());
        System.out.println(in.readDouble());
        System.out.println(in.readFloat());
        System.out.println(in.readBoolean());
        System.out.println(in.readChar());
        System.out.println(in.read());
        PrintStream closed = new PrintStream(bytes);
        closed.close();
        closed.print("lost");
        System.out.println(closed.checkError());
    }
}
