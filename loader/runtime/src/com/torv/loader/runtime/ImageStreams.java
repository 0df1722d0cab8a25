package com.torv.loader.runtime;

import com.torv.io.DeflatingOutputStream;
import com.torv.io.InflatingInputStream;
import com.torv.io.SeekableInputStream;
import com.torv.io.SeekableOutputStream;
import com.torv.loader.image.Compression;
import com.torv.loader.image.ImageFile;
import com.torv.loader.image.ImageInput;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The image code's file, input and raw deflate over the runtime's own
 * streams: native files and the zlib streams.
 */
final class ImageStreams {
    private ImageStreams() {
    }

    /** Raw deflate through the zlib natives. */
    static final Compression ZLIB = new Compression() {
        public OutputStream deflating(OutputStream target) throws IOException {
            return new DeflatingOutputStream(target);
        }

        public InputStream inflating(InputStream source) throws IOException {
            return new InflatingInputStream(source);
        }
    };

    /** An image file written through a native file's stream; a failed write names the file. */
    static ImageFile file(final SeekableOutputStream out, final String path) {
        return new ImageFile() {
            public void write(byte[] bytes, int offset, int count) throws IOException {
                try {
                    out.write(bytes, offset, count);
                } catch (IOException e) {
                    throw cannotWrite(e);
                }
            }

            public void writeAt(int position, byte[] bytes, int offset, int count) throws IOException {
                try {
                    int end = out.position();
                    out.seek(position);
                    out.write(bytes, offset, count);
                    out.seek(end);
                } catch (IOException e) {
                    throw cannotWrite(e);
                }
            }

            public void close() throws IOException {
                try {
                    out.flush();
                } catch (IOException e) {
                    throw cannotWrite(e);
                }
            }

            private IOException cannotWrite(IOException e) {
                String text = e.getMessage();
                return new IOException("cannot write " + path + (text != null && !text.equals(path) ? ": " + text : ""));
            }
        };
    }

    /** An image file read through a native file's stream. */
    static ImageInput input(final SeekableInputStream in) {
        return new ImageInput() {
            public int length() {
                return in.length();
            }

            public void seek(int position) throws IOException {
                in.seek(position);
            }

            public int read(byte[] bytes, int offset, int count) throws IOException {
                return in.read(bytes, offset, count);
            }
        };
    }
}
