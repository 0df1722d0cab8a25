package java.io;

import com.torv.io.DataBuffer;

/**
 * Writes Java primitive values, big-endian, and modified UTF-8 text to an
 * underlying stream, one write(int) per byte except for byte arrays and
 * writeUTF's one array.
 */
public class DataOutputStream extends OutputStream implements DataOutput {
    protected OutputStream out;

    public DataOutputStream(OutputStream out) {
        this.out = out;
    }

    public void write(int b) throws IOException {
        out.write(b);
    }

    public void write(byte[] b, int off, int len) throws IOException {
        out.write(b, off, len);
    }

    public void flush() throws IOException {
        out.flush();
    }

    public void close() throws IOException {
        out.close();
    }

    public final void writeBoolean(boolean v) throws IOException {
        out.write(v ? 1 : 0);
    }

    public final void writeByte(int v) throws IOException {
        out.write(v);
    }

    public final void writeShort(int v) throws IOException {
        out.write((v >>> 8) & 0xFF);
        out.write(v & 0xFF);
    }

    public final void writeChar(int v) throws IOException {
        writeShort(v);
    }

    public final void writeInt(int v) throws IOException {
        out.write((v >>> 24) & 0xFF);
        out.write((v >>> 16) & 0xFF);
        out.write((v >>> 8) & 0xFF);
        out.write(v & 0xFF);
    }

    public final void writeLong(long v) throws IOException {
        writeInt((int) (v >>> 32));
        writeInt((int) v);
    }

    /** The bits of Float.floatToIntBits: every NaN as the one canonical NaN. */
    public final void writeFloat(float v) throws IOException {
        writeInt(Float.floatToIntBits(v));
    }

    /** The bits of Double.doubleToLongBits: every NaN as the one canonical NaN. */
    public final void writeDouble(double v) throws IOException {
        writeLong(Double.doubleToLongBits(v));
    }

    /** Each char as two bytes, high first. */
    public final void writeChars(String s) throws IOException {
        int length = s.length();
        for (int i = 0; i < length; i++) {
            char c = s.charAt(i);
            out.write((c >>> 8) & 0xFF);
            out.write(c & 0xFF);
        }
    }

    /**
     * The 16-bit length and the modified UTF-8 bytes of str, as one array
     * in one write; UTFDataFormatException, with nothing written, when they
     * would be more than 65 535 bytes.
     */
    public final void writeUTF(String str) throws IOException {
        DataBuffer.writeUTF(str, this);
    }
}
