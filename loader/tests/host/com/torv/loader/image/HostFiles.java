package com.torv.loader.image;

import java.io.FilterOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.RandomAccessFile;
import java.nio.file.Path;
import java.util.zip.Deflater;
import java.util.zip.DeflaterOutputStream;
import java.util.zip.Inflater;
import java.util.zip.InflaterInputStream;

/** The JDK's files and raw deflate in the roles the VM's file port and zlib play. */
final class HostFiles {
    static final Compression ZLIB = new Compression() {
        public OutputStream deflating(OutputStream target) {
            DeflaterOutputStream d = new DeflaterOutputStream(target, new Deflater(Deflater.DEFAULT_COMPRESSION, true),
                    512, true);
            return new FilterOutputStream(d) {
                @Override
                public void write(byte[] b, int off, int len) throws IOException {
                    d.write(b, off, len);
                }

                @Override
                public void close() throws IOException {
                    d.finish();
                }
            };
        }

        public InputStream inflating(InputStream source) {
            return new InflaterInputStream(source, new Inflater(true), 512);
        }
    };

    static ImageFile output(Path path) throws IOException {
        RandomAccessFile f = new RandomAccessFile(path.toFile(), "rw");
        f.setLength(0);
        return new ImageFile() {
            public void write(byte[] bytes, int offset, int count) throws IOException {
                f.write(bytes, offset, count);
            }

            public void writeAt(int position, byte[] bytes, int offset, int count) throws IOException {
                long at = f.getFilePointer();
                f.seek(position);
                f.write(bytes, offset, count);
                f.seek(at);
            }

            public void close() throws IOException {
                f.close();
            }
        };
    }

    /** Reads a file, counting every byte read, so that a test sees each is read once. */
    static final class Input extends ImageInput {
        final RandomAccessFile f;
        long bytesRead;

        Input(Path path) throws IOException {
            f = new RandomAccessFile(path.toFile(), "r");
        }

        public int length() throws IOException {
            return (int) f.length();
        }

        public void seek(int position) throws IOException {
            f.seek(position);
        }

        public int read(byte[] bytes, int offset, int count) throws IOException {
            int n = f.read(bytes, offset, count);
            if (n > 0) {
                bytesRead += n;
            }
            return n;
        }

        void close() throws IOException {
            f.close();
        }
    }

    private HostFiles() {
    }
}
