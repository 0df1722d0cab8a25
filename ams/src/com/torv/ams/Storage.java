package com.torv.ams;

import com.torv.io.NativeFile;
import com.torv.io.ProgressListener;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Vector;

/**
 * The manager's files below the storage base directory (the system
 * property "File.basedir", which ends with '/'): suite files, the suite
 * registry, the report queue, the policy files.
 *
 * Every file is written through openOutputStream: the bytes go to a
 * temporary file beside the target and close moves it over the target in
 * one step once it is on the device, so a reader never meets a half-written
 * or missing file. A writer that gives up calls discard, which leaves the
 * old file as it was; a write that failed does the same at close.
 *
 * The synchronized operations serialise every listing, deletion and rename
 * of the manager on this class, so that a registry save never meets a
 * concurrent deletion of the same file.
 */
public final class Storage {
    /** The ending of the temporary file beside a file being written. */
    static final String TEMPORARY_ENDING = ".wrt";

    private static String baseDirectory;

    /** The base directory followed directly by name. */
    public static String getPath(String name) {
        return base() + name;
    }

    /** The storage path of the suite's prefix, or the base directory when it has none. */
    public static String suitePath(RegistryNode suite) {
        return getPath(suite == null || suite.root == null ? "" : suite.root);
    }

    public static synchronized boolean exists(String path) {
        return NativeFile.isFile(path);
    }

    /** The regular files whose paths begin with dir; empty when it cannot be listed. */
    public static synchronized Vector list(String dir) {
        try {
            return NativeFile.list(dir);
        } catch (IOException e) {
            return new Vector(10);
        }
    }

    /**
     * The regular files whose paths begin with dir, and their sizes into
     * sizes (Integers, in the same order); both empty when it cannot be listed.
     */
    public static synchronized Vector list(String dir, Vector sizes) {
        try {
            return NativeFile.list(dir, sizes);
        } catch (IOException e) {
            sizes.removeAllElements();
            return new Vector(10);
        }
    }

    /**
     * Deletes every path that begins with prefix: with direct only those
     * with no further '/' after the prefix, otherwise folders too, emptied
     * first. A failed listing ends the call; a failed deletion is passed by.
     */
    public static synchronized void deleteFiles(String prefix, boolean direct) {
        Vector paths;
        try {
            paths = NativeFile.list(prefix, false);
        } catch (IOException e) {
            return;
        }
        for (int i = 0; i < paths.size(); i++) {
            String path = (String) paths.elementAt(i);
            boolean folder = path.endsWith("/");
            if (direct && path.indexOf('/', prefix.length()) >= 0) {
                continue;
            }
            if (folder) {
                deleteFiles(path, false);
                path = path.substring(0, path.length() - 1);
            }
            delete(path);
        }
    }

    public static synchronized void delete(String path) {
        try {
            NativeFile.delete(path);
        } catch (IOException e) {
            // a file that cannot go is left as it is
        }
    }

    /**
     * Renames from to to, replacing an existing file to in one step (so
     * there is no moment without either); nothing when both are the same.
     */
    public static synchronized void rename(String from, String to) throws IOException {
        if (from.equals(to)) {
            return;
        }
        if (NativeFile.isFile(from) && NativeFile.getType(to) != 2) {
            NativeFile.replace(from, to);
            return;
        }
        if (NativeFile.getType(to) != -1) {
            delete(to);
        }
        NativeFile.rename(from, to);
    }

    /** Free bytes on the volume of the base directory; 0 when unknown. */
    public static int getFreeSpace() {
        try {
            return NativeFile.availableSize(getPath("foo.jar"));
        } catch (IOException e) {
            return 0;
        }
    }

    /** A stream over the regular file at path; IOException without a message when there is none. */
    public static InputStream openInputStream(String path) throws IOException {
        try {
            InputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
            if (in == null) {
                throw new IOException();
            }
            return in;
        } catch (IllegalArgumentException e) {
            throw new IOException();
        }
    }

    /**
     * A stream that writes the file at path anew; the file is replaced when
     * the stream is closed, or left as it was when the writing failed or
     * was discarded.
     */
    public static OutputStream openOutputStream(String path) throws IOException {
        return openOutputStream(path, path + TEMPORARY_ENDING);
    }

    /** openOutputStream with the temporary file named by the caller. */
    static OutputStream openOutputStream(String path, String temporary) throws IOException {
        if (path.startsWith(base())) {
            makeBaseDirectory();
        }
        return new ReplacingOutputStream(path, temporary);
    }

    /** Makes the base directory, and the folders above it, where a fresh device has none. */
    static synchronized void makeBaseDirectory() {
        String dir = base();
        if (NativeFile.getType(dir) == 2) {
            return;
        }
        for (int i = 1; i < dir.length(); i++) {
            char ch = dir.charAt(i);
            if (ch == '/' || ch == '\\') {
                String folder = dir.substring(0, i);
                if (NativeFile.getType(folder) == -1) {
                    try {
                        NativeFile.mkdir(folder);
                    } catch (IOException e) {
                        return; // the write that needs it reports the failure
                    }
                }
            }
        }
    }

    /** The whole file, read in blocks; IOException when it cannot be read. */
    public static byte[] readFile(String path) throws IOException {
        InputStream in = openInputStream(path);
        try {
            ByteArrayOutputStream out = new ByteArrayOutputStream(512);
            copyStream(in, out);
            return out.toByteArray();
        } finally {
            closeQuietly(in);
        }
    }

    public static DataInputStream openDataInputStream(String path) throws IOException {
        return new DataInputStream(openInputStream(path));
    }

    public static DataOutputStream openDataOutputStream(String path) throws IOException {
        return new FileDataOutput((ReplacingOutputStream) openOutputStream(path));
    }

    /** A stream over the file name of the base directory, null when it does not exist. */
    public static InputStream openStorageInputStream(String name) throws IOException {
        try {
            return NativeFile.openInputStream(getPath(name), NativeFile.READ, false);
        } catch (IllegalArgumentException e) {
            return null;
        }
    }

    /**
     * Abandons a stream of openOutputStream or openDataOutputStream: what
     * it wrote is dropped and the file stays as it was. Other streams are
     * closed quietly.
     */
    public static void discard(OutputStream out) {
        if (out instanceof FileDataOutput) {
            ((FileDataOutput) out).file.discard();
        } else if (out instanceof ReplacingOutputStream) {
            ((ReplacingOutputStream) out).discard();
        } else {
            closeQuietly(out);
        }
    }

    /** Copies until the end of in. */
    public static void copyStream(InputStream in, OutputStream out) throws IOException {
        byte[] buffer = new byte[512];
        for (int n; (n = in.read(buffer, 0, buffer.length)) > 0;) {
            out.write(buffer, 0, n);
        }
    }

    /**
     * Copies the file from to to, telling listener (when not null) the
     * share copied after each block. A copy is not stopped by the
     * listener's answer: only the compiler and the archive rewriter stop
     * when it is false. A failure leaves to as it was.
     */
    public static void copyFile(String from, String to, ProgressListener listener) throws IOException {
        InputStream in = null;
        OutputStream out = null;
        boolean done = false;
        try {
            in = openInputStream(from);
            out = openOutputStream(to);
            int size = NativeFile.fileSize(from);
            byte[] buffer = new byte[1024];
            int copied = 0;
            for (int n; (n = in.read(buffer, 0, buffer.length)) > 0;) {
                out.write(buffer, 0, n);
                copied += n;
                if (listener != null && size > 0) {
                    listener.setProgress((int) ((long) copied * 100 / size));
                }
            }
            out.close();
            done = true;
        } finally {
            closeQuietly(in);
            if (!done) {
                discard(out);
            }
        }
    }

    public static void closeQuietly(InputStream in) {
        if (in != null) {
            try {
                in.close();
            } catch (IOException e) {
                // nothing to do
            }
        }
    }

    public static void closeQuietly(OutputStream out) {
        if (out != null) {
            try {
                out.close();
            } catch (IOException e) {
                // nothing to do
            }
        }
    }

    /** The text before the last '/', "" when there is none. */
    public static String parentPath(String path) {
        int slash = path.lastIndexOf('/');
        return slash < 0 ? "" : path.substring(0, slash);
    }

    /** The text after the last '/', all of it when there is none. */
    public static String fileName(String path) {
        return path.substring(path.lastIndexOf('/') + 1);
    }

    /** The text from the last '.' on, "" when there is none. */
    public static String extension(String path) {
        int dot = path.lastIndexOf('.');
        return dot < 0 ? "" : path.substring(dot);
    }

    private static synchronized String base() {
        if (baseDirectory == null) {
            baseDirectory = System.getProperty("File.basedir");
        }
        return baseDirectory;
    }

    /** The data stream of openDataOutputStream, which discard reaches through. */
    private static final class FileDataOutput extends DataOutputStream {
        final ReplacingOutputStream file;

        FileDataOutput(ReplacingOutputStream file) {
            super(file);
            this.file = file;
        }
    }

    private Storage() {
    }
}
