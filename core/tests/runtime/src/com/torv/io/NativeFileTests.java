package com.torv.io;

import com.torv.test.Checks;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Vector;

/**
 * The file object and its streams over the file port, in a folder of the
 * device root that the area empties first: missing paths, positions and
 * seeks inside and outside a file, growing and cutting files, sub-range
 * streams, streams after close, the native handle's release, delete and
 * rename of open files, listings and the path queries. Runs inside the
 * runtime.
 */
public final class NativeFileTests {
    private static final String TOP = "/nativefiles";

    public static int run() {
        Checks c = new Checks("native files");
        try {
            removeTree(TOP);
            NativeFile.mkdir(TOP);
            missingPaths(c);
            positions(c);
            lengths(c);
            subRanges(c);
            closedStreams(c);
            handleRelease(c);
            deleteAndRename(c);
            listing(c);
            removeTree(TOP);
        } catch (IOException e) {
            c.fail("stopped by " + e);
        }
        c.equal(-1, NativeFile.getType(TOP), "the folder is gone");
        return c.finish();
    }

    /** An IOException of exactly that message (null: none) from attempt. */
    static void ioFails(Checks c, String message, Checks.Attempt attempt, String what) {
        Throwable t = Checks.thrown(attempt);
        boolean ok = t != null && t.getClass() == IOException.class
                && (message == null ? t.getMessage() == null : message.equals(t.getMessage()));
        c.check(ok, what + " raises IOException \"" + message + "\", got " + t);
    }

    private static byte[] pattern(int length) {
        byte[] b = new byte[length];
        for (int i = 0; i < length; i++) {
            b[i] = (byte) (i * 13 + 1);
        }
        return b;
    }

    private static void writeFile(String path, byte[] data) throws IOException {
        SeekableOutputStream out = NativeFile.openOutputStream(path, NativeFile.WRITE, false);
        out.write(data, 0, data.length);
        out.close();
    }

    private static void missingPaths(Checks c) throws IOException {
        final String missing = TOP + "/missing.bin";
        c.check(NativeFile.openInputStream(missing, NativeFile.READ, false) == null, "a missing path reads as null");
        c.check(NativeFile.openInputStream(TOP, NativeFile.READ, false) == null, "so does a directory");
        c.check(NativeFile.getType(missing) == -1 && !NativeFile.isFile(missing) && !NativeFile.canRead(missing)
                && !NativeFile.canWrite(missing) && !NativeFile.isHidden(missing), "a missing path's type and tests");
        c.check(NativeFile.getType(TOP) == 2 && NativeFile.canWrite(TOP), "the folder's type and writability");
        ioFails(c, missing, new Checks.Attempt() {
            public void run() throws IOException {
                NativeFile.fileSize(missing);
            }
        }, "the size of a missing file");
        ioFails(c, missing, new Checks.Attempt() {
            public void run() throws IOException {
                NativeFile.open(missing, NativeFile.READ, false);
            }
        }, "opening a missing file to read");
        c.check(NativeFile.lastModified(missing) == 0, "a missing file was never modified");
        ioFails(c, null, new Checks.Attempt() {
            public void run() throws IOException {
                NativeFile.mkdir(TOP);
            }
        }, "mkdir of an existing folder");
        c.check(NativeFile.totalSize(TOP) > 0 && NativeFile.usedSize(TOP) >= 0, "the volume's sizes");
    }

    private static void positions(final Checks c) throws IOException {
        final String path = TOP + "/hundred.bin";
        byte[] data = pattern(100);
        writeFile(path, data);
        NativeFile file = NativeFile.open(path, NativeFile.READ_WRITE, false);
        file.write(pattern(10), 0, 10);
        c.equal(100, file.size(), "writing 10 bytes at 0 leaves 100");
        byte[] back = new byte[100];
        c.equal(0, file.readAt(100, back, 0, 0), "a read of 0 bytes");
        c.equal(-1, file.readAt(100, back, 0, 10), "a read at the end");
        c.equal(100, file.readAt(0, back, 0, 100), "the whole file");
        c.check(back[10] == data[10] && back[99] == data[99], "the old content after the written bytes");
        file.truncate(10);
        c.equal(10, NativeFile.fileSize(path), "truncate(10) leaves 10");
        file.setWritePosition(200);
        c.equal(200, NativeFile.fileSize(path), "a write position of 200 extends the file");
        file.close();

        final NativeFile reading = NativeFile.open(path, NativeFile.READ, false);
        ioFails(c, path, new Checks.Attempt() {
            public void run() throws IOException {
                reading.setWritePosition(300);
            }
        }, "extending a file opened to read");
        ioFails(c, path, new Checks.Attempt() {
            public void run() throws IOException {
                reading.truncate(5);
            }
        }, "cutting a file opened to read");
        ioFails(c, path, new Checks.Attempt() {
            public void run() throws IOException {
                reading.openOutputStream();
            }
        }, "an output stream of a file opened to read");
        final byte[] small = new byte[4];
        c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() throws IOException {
                reading.read(small, 2, 3);
            }
        }, "a range outside the array");
        reading.close();

        final SeekableInputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
        c.equal(200, in.length(), "the stream's length");
        int[] outside = {201, -1, Integer.MAX_VALUE};
        for (int i = 0; i < outside.length; i++) {
            final int to = outside[i];
            ioFails(c, null, new Checks.Attempt() {
                public void run() throws IOException {
                    in.seek(to);
                }
            }, "a seek to " + to);
        }
        in.seek(200);
        c.equal(-1, in.read(), "a read at the end");
        in.seek(5);
        c.check(in.read() == (data[5] & 0xFF) && in.position() == 6, "a read after a seek");
        c.check(in.skip(-3) == 0 && in.skip(50) == 50 && in.skip(Integer.MAX_VALUE) == 144 && in.available() == 0,
                "skips stop at the end");
        in.close();
    }

    private static void lengths(Checks c) throws IOException {
        String path = TOP + "/lengths.bin";
        writeFile(path, pattern(50));
        SeekableOutputStream out = NativeFile.openOutputStream(path, NativeFile.WRITE, false);
        out.write(pattern(3), 0, 3);
        out.setLength(80);
        c.check(out.size() == 80 && out.position() == 3, "setLength(80) extends the file and keeps the position");
        out.write(new byte[] {9}, 0, 1);
        c.equal(80, out.size(), "the next write goes back to the position");
        out.setLength(0);
        c.check(out.size() == 0 && out.position() == 0, "setLength(0) truncates");
        out.write(pattern(5), 0, 5);
        out.close();
        c.equal(5, NativeFile.fileSize(path), "written after the cut");
    }

    private static void subRanges(Checks c) throws IOException {
        String path = TOP + "/ranges.bin";
        byte[] data = pattern(300);
        writeFile(path, data);
        final SeekableInputStream whole = NativeFile.openInputStream(path, NativeFile.READ, false);
        SeekableInputStream range = whole.subStream(100, 10);
        byte[] got = new byte[20];
        c.equal(10, range.read(got, 0, 20), "a 10-byte range gives 10 bytes");
        c.check(got[0] == data[100] && got[9] == data[109], "the range's bytes");
        c.equal(-1, range.read(got, 0, 20), "and then its end");
        range.seek(0);
        c.equal(100, range.position(), "its seek(0) goes to position 100");
        range.mark(0);
        range.read();
        range.reset();
        c.equal(100, range.position(), "reset returns to the mark inside the range");
        whole.seek(200);
        c.check(whole.read() == (data[200] & 0xFF) && range.read() == (data[100] & 0xFF),
                "two streams of one file read interleaved");
        ioFails(c, null, new Checks.Attempt() {
            public void run() throws IOException {
                whole.subStream(295, 10);
            }
        }, "a range past the end");
        whole.close();
        range.close();
    }

    private static void closedStreams(Checks c) throws IOException {
        String path = TOP + "/closed.bin";
        writeFile(path, pattern(20));
        final SeekableInputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
        in.close();
        in.close();
        c.check(in.position() == -1 && in.length() == -1, "a closed stream's position and length");
        Checks.Attempt[] uses = {
            new Checks.Attempt() {
                public void run() throws IOException {
                    in.available();
                }
            },
            new Checks.Attempt() {
                public void run() throws IOException {
                    in.read();
                }
            },
            new Checks.Attempt() {
                public void run() throws IOException {
                    in.skip(1);
                }
            },
            new Checks.Attempt() {
                public void run() throws IOException {
                    in.seek(0);
                }
            },
        };
        String[] names = {"available", "read", "skip", "seek"};
        for (int i = 0; i < uses.length; i++) {
            ioFails(c, path, uses[i], names[i] + " after close");
        }
        final SeekableOutputStream out = NativeFile.openOutputStream(path, NativeFile.WRITE, false);
        out.close();
        out.close();
        ioFails(c, path, new Checks.Attempt() {
            public void run() throws IOException {
                out.write(1);
            }
        }, "a write after close");
    }

    private static void handleRelease(Checks c) throws IOException {
        String path = TOP + "/release.bin";
        NativeFile file = NativeFile.open(path, NativeFile.READ_WRITE, false);
        OutputStream out = file.openOutputStream();
        out.write(pattern(30), 0, 30);
        out.close();
        c.check(!file.nativeOpen, "closing the output stream releases the handle while the connection is open");
        InputStream in = file.openInputStream();
        c.check(file.nativeOpen && in.read() == 1, "a later input stream opens it again");
        file.close();
        c.check(file.nativeOpen, "the connection's close leaves it to the stream");
        in.close();
        c.check(!file.nativeOpen, "the stream's close releases it");
    }

    private static void deleteAndRename(Checks c) throws IOException {
        final String path = TOP + "/shared.bin";
        writeFile(path, pattern(40));
        NativeFile first = NativeFile.open(path, NativeFile.READ, false);
        NativeFile second = NativeFile.open(path, NativeFile.READ_WRITE, false);
        final InputStream in = first.openInputStream();
        final SeekableInputStream range = ((SeekableInputStream) in).subStream(0, 10);
        final OutputStream out = second.openOutputStream();
        NativeFile.delete(path);
        c.check(!first.nativeOpen && !second.nativeOpen, "delete closes both open instances");
        c.equal(-1, NativeFile.getType(path), "and deletes the file");
        ioFails(c, path, new Checks.Attempt() {
            public void run() throws IOException {
                in.read();
            }
        }, "a stream of a deleted file");
        ioFails(c, path, new Checks.Attempt() {
            public void run() throws IOException {
                range.read();
            }
        }, "a range stream of a deleted file");
        ioFails(c, path, new Checks.Attempt() {
            public void run() throws IOException {
                out.write(1);
            }
        }, "the output stream of a deleted file");
        ioFails(c, path, new Checks.Attempt() {
            public void run() throws IOException {
                NativeFile.delete(path);
            }
        }, "deleting it again");

        final String from = TOP + "/from.bin";
        final String to = TOP + "/to.bin";
        writeFile(from, pattern(7));
        writeFile(to, pattern(3));
        ioFails(c, from, new Checks.Attempt() {
            public void run() throws IOException {
                NativeFile.rename(from, to);
            }
        }, "renaming onto an existing file");
        NativeFile.delete(to);
        NativeFile.rename(from, to);
        c.check(NativeFile.getType(from) == -1 && NativeFile.fileSize(to) == 7, "rename");
    }

    private static void listing(Checks c) throws IOException {
        String folder = TOP + "/x";
        NativeFile.mkdir(folder);
        writeFile(folder + "/abc", pattern(1));
        writeFile(folder + "/ABd", pattern(1));
        writeFile(folder + "/other", pattern(1));
        NativeFile.mkdir(folder + "/abe");
        Vector files = NativeFile.list(folder + "/ab");
        c.check(files.size() == 1 && files.elementAt(0).equals(folder + "/abc"), "the files of the prefix: " + files);
        Vector all = NativeFile.list(folder + "/ab", false);
        c.check(all.size() == 2 && all.contains(folder + "/abc") && all.contains(folder + "/abe/"),
                "with directories: " + all);
        ioFails(c, TOP + "/none/", new Checks.Attempt() {
            public void run() throws IOException {
                NativeFile.list(TOP + "/none/");
            }
        }, "a listing of a missing folder");
    }

    /** Deletes a file, or a folder with everything in it. */
    private static void removeTree(String path) throws IOException {
        if (NativeFile.getType(path) == 2) {
            Vector entries = NativeFile.list(path + "/", false);
            for (int i = 0; i < entries.size(); i++) {
                String entry = (String) entries.elementAt(i);
                removeTree(entry.endsWith("/") ? entry.substring(0, entry.length() - 1) : entry);
            }
        }
        if (NativeFile.getType(path) != -1) {
            NativeFile.delete(path);
        }
    }

    private NativeFileTests() {
    }
}
