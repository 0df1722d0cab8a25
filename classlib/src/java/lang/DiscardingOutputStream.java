package java.lang;

import java.io.OutputStream;

/** An output stream that drops every byte written to it. */
final class DiscardingOutputStream extends OutputStream {
    public void write(int b) {
    }
}
