package com.torv.io;

import com.torv.vm.heap.Finalizable;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Vector;
import javax.microedition.io.ContentConnection;

/**
 * One file of the device, opened by path with a mode, with its own read and
 * write positions, and at most one input and one output stream handed out
 * at a time (sub-range input streams besides); the static operations answer
 * questions about paths. Paths are runtime paths ('/' or '\' between parts)
 * confined to the device root. Every failed file operation raises an
 * IOException whose message is the path.
 *
 * The file natives below answer numbers and raise nothing: 0 or a count for
 * success, -1 for failure (a null or bad argument included), -3 for the end
 * of a file. They complete at once; none waits for a worker thread.
 *
 * The native handle is released by whichever comes last of: the close of
 * the connection, of the last input stream and of the output stream. A
 * file whose handle is open is listed in openInstances, so that delete and
 * rename can close it first.
 */
public class NativeFile implements ContentConnection, Finalizable {
    public static final int READ = 1;
    public static final int WRITE = 2;
    public static final int READ_WRITE = 3;

    /** Every instance whose native handle is open. */
    private static final Vector openInstances = new Vector(8, 0);

    /** Open input streams over this file, sub-range streams included. */
    int inputStreamCount;
    /** The stream of the last openInputStream, null when none is open. */
    NativeFileInputStream inputStream;
    NativeFileOutputStream outputStream;
    /** The connection is open, until close. */
    boolean connectionOpen;
    /** Where the native file pointer is. */
    int nativePosition;
    int readPosition;
    int writePosition;
    /** The file's size, -1 until fetched. */
    int cachedSize;
    String contentEncoding;
    String contentType;
    /** The native file handle is open (set by fileOpen, cleared when it is closed). */
    boolean nativeOpen;
    /** READ, WRITE or READ_WRITE. */
    int mode;
    /** The file's path. */
    String path;
    /** The native file handle, valid while nativeOpen. */
    int handle;
    /** The heap's finalization list runs through this word; it stays the last field. */
    private int __nextFinalized__;

    protected NativeFile() {
        cachedSize = -1;
    }

    /** A file object on path, not yet open. */
    NativeFile(String path) {
        this();
        this.path = path;
    }

    /** Sets the path and the mode, and opens the connection with every position at 0. */
    protected void init(String path, int mode) {
        this.path = path;
        this.mode = mode;
        nativePosition = 0;
        readPosition = 0;
        writePosition = 0;
        cachedSize = -1;
        connectionOpen = true;
    }

    /** Opens the native handle, with the instance's mode, when it is not open. */
    protected void openNative() throws IOException {
        openNative(mode);
    }

    private void openNative(int nativeMode) throws IOException {
        if (nativeOpen) {
            return;
        }
        if (fileOpen(this, nativeMode) != 0) {
            throw new IOException(path);
        }
        nativePosition = 0;
        openInstances.addElement(this);
        cachedSize = -1;
        size();
    }

    /** The size, or -1 when it cannot be had. */
    public long getLength() {
        try {
            return size();
        } catch (IOException e) {
            return -1;
        }
    }

    public String getType() {
        return contentType;
    }

    public String getEncoding() {
        return contentEncoding;
    }

    /** A stream over the whole file, reading from its start. */
    public InputStream openInputStream() throws IOException {
        if ((mode & READ) == 0 || inputStream != null) {
            throw new IOException(path);
        }
        readPosition = 0;
        // A file that may not be written is opened for reading alone, even
        // by a connection that asked for both.
        openNative((mode & WRITE) != 0 && !canWrite(path) ? READ : mode);
        inputStream = new NativeFileInputStream(this);
        return inputStream;
    }

    /** A stream that writes from the file's start, over the old content (neither cut nor appended to). */
    public OutputStream openOutputStream() throws IOException {
        if ((mode & WRITE) == 0 || outputStream != null) {
            throw new IOException(path);
        }
        writePosition = 0;
        openNative();
        outputStream = new NativeFileOutputStream(this);
        return outputStream;
    }

    public DataInputStream openDataInputStream() throws IOException {
        return new DataInputStream(openInputStream());
    }

    public DataOutputStream openDataOutputStream() throws IOException {
        return new DataOutputStream(openOutputStream());
    }

    /** Closes the connection; the handle stays open while any stream of it does. */
    public void close() throws IOException {
        if (!connectionOpen) {
            return;
        }
        connectionOpen = false;
        if (inputStreamCount == 0 && outputStream == null) {
            closeNative();
        }
    }

    /** The file's size, fetched once. */
    public int size() throws IOException {
        if (cachedSize < 0) {
            cachedSize = fileSize(path);
        }
        return cachedSize;
    }

    /** Up to length bytes at the read position; -1 at the end of the file. */
    public synchronized int read(byte[] b, int off, int length) throws IOException {
        checkRange(b, off, length);
        if (length == 0) {
            return 0;
        }
        checkNative();
        if (readPosition != nativePosition) {
            seek(readPosition);
        }
        if (nativePosition >= cachedSize) {
            return -1;
        }
        int left = cachedSize - nativePosition;
        int n = length < left ? length : left;
        int got;
        do {
            got = fileRead(handle, b, off, n);
        } while (got == 0);
        if (got == -3) {
            return -1;
        }
        if (got < 0) {
            throw new IOException(path);
        }
        nativePosition += got;
        readPosition += got;
        return got;
    }

    /** read at the given position. */
    public synchronized int readAt(int position, byte[] b, int off, int length) throws IOException {
        readPosition = position;
        return read(b, off, length);
    }

    /** Writes every byte of the range at the write position, the file growing as needed. */
    public synchronized void write(byte[] b, int off, int length) throws IOException {
        if (length == 0) {
            return;
        }
        checkRange(b, off, length);
        checkNative();
        if (writePosition != nativePosition) {
            seek(writePosition);
        }
        int left = length;
        while (left > 0) {
            int n = fileWrite(handle, b, off, left);
            if (n < 0 || n > left) {
                throw new IOException(path);
            }
            nativePosition += n;
            writePosition += n;
            off += n;
            left -= n;
            if (nativePosition > cachedSize) {
                cachedSize = nativePosition;
            }
        }
    }

    /** Sets the write position; one beyond the end extends the file at once. */
    public void setWritePosition(int position) throws IOException {
        writePosition = position;
        if (position > cachedSize) {
            seek(position);
        }
    }

    /** Moves the native file pointer; beyond the end (not for a file opened READ) it extends the file. */
    public void seek(int position) throws IOException {
        checkNative();
        if (position < 0 || (position > size() && mode == READ)) {
            throw new IOException(path);
        }
        if (fileSeek(handle, position) != 0) {
            throw new IOException(path);
        }
        nativePosition = position;
        if (position > cachedSize) {
            cachedSize = position;
        }
    }

    /** Cuts the file to length; a length not below the size does nothing. */
    public void truncate(int length) throws IOException {
        if (mode == READ) {
            throw new IOException(path);
        }
        if (cachedSize < 0 || length >= cachedSize) {
            return;
        }
        flush();
        if (fileTruncate(handle, length) != 0) {
            throw new IOException(path);
        }
        cachedSize = length;
        if (nativePosition > length) {
            nativePosition = length;
        }
        if (readPosition > length) {
            readPosition = length;
        }
        if (writePosition > length) {
            writePosition = length;
        }
    }

    public void flush() throws IOException {
        if ((mode & WRITE) == 0) {
            return;
        }
        checkNative();
        if (fileFlush(handle) != 0) {
            throw new IOException(path);
        }
    }

    /** An input stream of this file was closed: the last one releases the handle when no output stream is open. */
    void inputStreamClosed(NativeFileInputStream stream) throws IOException {
        if (inputStream == stream) {
            inputStream = null;
        }
        if (inputStreamCount > 0) {
            inputStreamCount--;
            if (inputStreamCount == 0 && outputStream == null) {
                closeNative((mode & WRITE) == 0 || canWrite(path));
            }
        }
    }

    /** The output stream was closed: flushed, forgotten, and the handle released when no input stream is open. */
    void outputStreamClosed() throws IOException {
        try {
            if (outputStream != null) {
                flush();
            }
        } finally {
            outputStream = null;
            // Sub-range streams count too: they read through the same handle.
            if (inputStreamCount == 0) {
                closeNative();
            }
        }
    }

    /** Releases the native handle; a failed native close leaves the file listed as open. */
    protected void closeNative() throws IOException {
        closeNative(true);
    }

    private void closeNative(boolean flushFirst) throws IOException {
        if (!nativeOpen) {
            return;
        }
        IOException flushFailure = null;
        if (flushFirst) {
            try {
                flush();
            } catch (IOException e) {
                flushFailure = e;
            }
        }
        int closed = fileClose(handle);
        nativeOpen = false;
        if (closed != 0) {
            throw new IOException(path);
        }
        openInstances.removeElement(this);
        nativePosition = 0;
        if (flushFailure != null) {
            throw flushFailure;
        }
    }

    /** A handle closed under a stream (by delete, rename or a close) must never be used: it may name another file now. */
    private void checkNative() throws IOException {
        if (!nativeOpen) {
            throw new IOException(path);
        }
    }

    private void checkRange(byte[] b, int off, int length) {
        if (off < 0 || length < 0 || off > b.length - length) {
            throw new ArrayIndexOutOfBoundsException(path);
        }
    }

    /** Closes the handle at once when the collector frees an open file object. */
    public native void finalize();

    // The operations on paths.

    /** A new file object on path, opened natively (writing creates a missing file). */
    public static NativeFile open(String path, int mode, boolean timeouts) throws IOException {
        NativeFile file = new NativeFile();
        file.init(path, mode);
        file.openNative();
        return file;
    }

    /** A stream over the regular file at path, null when there is none; the stream keeps the file open. */
    public static SeekableInputStream openInputStream(String path, int mode, boolean timeouts) throws IOException {
        if (!isFile(path)) {
            return null;
        }
        NativeFile file = open(path, mode, timeouts);
        SeekableInputStream in;
        try {
            in = (SeekableInputStream) file.openInputStream();
        } catch (IOException e) {
            file.close();
            throw e;
        }
        file.close();
        return in;
    }

    /** A stream writing from the start of the file at path, made when missing; the stream keeps the file open. */
    public static SeekableOutputStream openOutputStream(String path, int mode, boolean timeouts) throws IOException {
        NativeFile file = open(path, mode, timeouts);
        SeekableOutputStream out;
        try {
            out = (SeekableOutputStream) file.openOutputStream();
        } catch (IOException e) {
            file.close();
            throw e;
        }
        file.close();
        return out;
    }

    /** 1 regular file, 2 directory, -1 missing. */
    public static int getType(String path) {
        return fileState(path);
    }

    public static boolean isFile(String path) {
        return fileState(path) == 1;
    }

    public static boolean canRead(String path) {
        return fileState(path) != -1 && fileCanRead(path) == 0;
    }

    public static boolean canWrite(String path) {
        int type = fileState(path);
        return (type == 1 || type == 2) && fileCanWrite(path) == 0;
    }

    public static boolean isHidden(String path) {
        int type = fileState(path);
        return (type == 1 || type == 2) && fileIsHidden(path) == 0;
    }

    public static int fileSize(String path) throws IOException {
        return nonNegative(fileLength(path), path);
    }

    public static int totalSize(String path) throws IOException {
        return nonNegative(fileTotalSize(path), path);
    }

    public static int availableSize(String path) throws IOException {
        return nonNegative(fileAvailableSize(path), path);
    }

    public static int usedSize(String path) throws IOException {
        return totalSize(path) - availableSize(path);
    }

    /** The sizes of the directory's regular files summed, with subdirectories when asked. */
    public static int directorySize(String path, boolean subdirectories) {
        return fileDirectorySize(path, subdirectories);
    }

    /** Milliseconds since 1970 of the last write; 0 when unknown. */
    public static long lastModified(String path) {
        long time = fileLastModified(path);
        return time < 0 ? 0 : time;
    }

    /** 0 for the runtime's own base directory and what it holds, else 3. */
    public static int accessModes(String path) {
        return fileAccessModes(path);
    }

    /** Whether name is a valid name of the kind: 1 file, 2 directory, 3 filter. */
    public static boolean isValidName(String name, int kind) {
        return fileCheckName(name, kind) == 0;
    }

    public static int setHidden(String path, boolean hidden) {
        return fileSetHidden(path, hidden);
    }

    public static int setReadable(String path, boolean readable) {
        return fileSetReadable(path, readable);
    }

    public static int setWritable(String path, boolean writable) {
        return fileSetWritable(path, writable);
    }

    public static void mkdir(String path) throws IOException {
        if (fileMkdir(path) < 0) {
            throw new IOException();
        }
    }

    /** Closes every open instance of path, then deletes the file or empty directory. */
    public static void delete(String path) throws IOException {
        closeInstances(path);
        if (fileDelete(path) != 0) {
            throw new IOException(path);
        }
    }

    /** Closes every open instance of from, then renames it; an existing target fails. */
    public static void rename(String from, String to) throws IOException {
        closeInstances(from);
        if (fileRename(from, to) != 0) {
            throw new IOException(from);
        }
    }

    /**
     * Closes every open instance of both paths, then moves the regular file
     * from over the regular file to (or to a missing to) in one step: a
     * reader finds the old file or the new one whole, never neither. A
     * folder on either side fails.
     */
    public static void replace(String from, String to) throws IOException {
        closeInstances(from);
        closeInstances(to);
        if (fileReplace(from, to) != 0) {
            throw new IOException(from);
        }
    }

    /** The regular files whose full paths begin with prefix. */
    public static Vector list(String prefix) throws IOException {
        return list(prefix, true);
    }

    /**
     * The full paths that begin with prefix (case-sensitive); directories end
     * in '/' and are left out with filesOnly.
     */
    public static Vector list(String prefix, boolean filesOnly) throws IOException {
        return FileListing.list(prefix, filesOnly, null);
    }

    /**
     * The regular files whose full paths begin with prefix, and their sizes
     * in bytes (at most the largest int), as Integers in the same order, into
     * sizes: one listing, no further question per file.
     */
    public static Vector list(String prefix, Vector sizes) throws IOException {
        return FileListing.list(prefix, true, sizes);
    }

    /** Closes the streams and the handle of every open instance of exactly this path. */
    public static void closeInstances(String path) throws IOException {
        NativeFile[] open = new NativeFile[openInstances.size()];
        openInstances.copyInto(open);
        for (int i = 0; i < open.length; i++) {
            NativeFile file = open[i];
            if (!path.equals(file.path)) {
                continue;
            }
            if (file.inputStream != null) {
                file.inputStream.close();
            }
            if (file.outputStream != null) {
                file.outputStream.close();
            }
            file.closeNative();
        }
    }

    private static int nonNegative(int value, String path) throws IOException {
        if (value < 0) {
            throw new IOException(path);
        }
        return value;
    }

    /** Total bytes of the volume holding path, at most the largest int; -1 on failure. */
    static native int fileTotalSize(String path);

    /** Bytes of that volume still free for the caller, at most the largest int; -1 on failure. */
    static native int fileAvailableSize(String path);

    static native int fileLength(String path);

    /** Starts a listing: pair becomes {1, -1}. */
    static native int fileOpenList(String path, int[] pair);

    /**
     * The next entry of the listing into name: the path up to its last '\',
     * the entry, '/' for a folder; the count of chars, 0 at the end. A pair
     * of three ints also gets the entry's size in bytes (at most the
     * largest int; -1 for a folder) in its third.
     */
    static native int fileReadList(String path, char[] name, int[] pair);

    static native int fileCloseList(int[] pair);

    /** Fails when the target exists. */
    static native int fileRename(String from, String to);

    /** Replaces a regular file (or makes a missing one) and flushes the target's folder. */
    static native int fileReplace(String from, String to);

    /** 1 file, 2 folder, -1 missing. */
    static native int fileState(String path);

    /** Opens file.path (mode bit 0 read, bit 1 write, which creates); sets handle and nativeOpen. */
    static native int fileOpen(NativeFile file, int mode);

    static native int fileDelete(String path);

    /** Bytes read; -3 at the end of the file; 0 for a length of 0 before the end. */
    static native int fileRead(int handle, byte[] buffer, int offset, int length);

    /** Bytes written; -1 when the growth exceeds the free space of the base folder's volume. */
    static native int fileWrite(int handle, byte[] buffer, int offset, int length);

    static native int fileClose(int handle);

    static native int fileTruncate(int handle, int length);

    /** A position beyond the end extends the file. */
    static native int fileSeek(int handle, int position);

    static native int fileFlush(int handle);

    static native int fileMkdir(String path);

    static native int fileDirectorySize(String path, boolean subfolders);

    static native int fileSetHidden(String path, boolean hidden);

    static native int fileSetReadable(String path, boolean readable);

    static native int fileSetWritable(String path, boolean writable);

    /** 0 when hidden. */
    static native int fileIsHidden(String path);

    static native int fileCanRead(String path);

    /** 0 when writable. */
    static native int fileCanWrite(String path);

    /** Milliseconds since 1970; -1 when unknown. */
    static native long fileLastModified(String path);

    /** 0 for a valid name of the kind: 1 file, 2 folder, 3 filter (which may hold '*'). */
    static native int fileCheckName(String name, int kind);

    /** 0 (no access) for the runtime's base folder and everything in it, else 3. */
    static native int fileAccessModes(String path);
}
