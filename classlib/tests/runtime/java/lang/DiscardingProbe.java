package java.lang;

import java.io.OutputStream;

/** Hands the print-stream tests of java.io a discarding stream, which is private to java.lang. */
public final class DiscardingProbe {
    public static OutputStream stream() {
        return new DiscardingOutputStream();
    }

    private DiscardingProbe() {
    }
}
