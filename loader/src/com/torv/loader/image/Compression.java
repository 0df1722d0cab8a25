package com.torv.loader.image;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * Raw deflate (RFC 1951, no wrapper) as the image body uses it, in both
 * directions: the port's zlib in the VM, the JDK's on the host.
 */
public interface Compression {
    /**
     * A stream that compresses into target: flush is a full flush, close
     * ends the deflate stream and leaves target open. A failure of the
     * compressor is an IOException "deflate failed".
     */
    OutputStream deflating(OutputStream target) throws IOException;

    /** A stream that inflates what it reads from source; -1 at the end of the deflate stream. */
    InputStream inflating(InputStream source) throws IOException;
}
