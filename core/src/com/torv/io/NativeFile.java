package com.torv.io;

import com.torv.vm.heap.Finalizable;

/**
 * One file of the device, and the file natives of the port layer that reach
 * the device's file system. Paths are runtime paths ('/' or '\' between
 * parts) confined to the device root. The natives answer numbers and raise
 * nothing: 0 or a count for success, -1 for failure (a null or bad argument
 * included), -3 for the end of a file.
 *
 * The file natives complete at once; none waits for a worker thread.
 */
public class NativeFile implements Finalizable {
    /** The native file handle is open (set by fileOpen, cleared when it is closed). */
    boolean nativeOpen;
    /** The file's path. */
    String path;
    /** The native file handle, valid while nativeOpen. */
    int handle;
    /** The heap's finalization list runs through this word; it stays the last field. */
    private int __nextFinalized__;

    NativeFile(String path) {
        this.path = path;
    }

    /** Closes the handle at once when the collector frees an open file object. */
    public native void finalize();

    /** Total bytes of the volume holding path, at most the largest int; -1 on failure. */
    static native int fileTotalSize(String path);

    /** Bytes of that volume still free for the caller, at most the largest int; -1 on failure. */
    static native int fileAvailableSize(String path);

    static native int fileSize(String path);

    /** Starts a listing: pair becomes {1, -1}. */
    static native int fileOpenList(String path, int[] pair);

    /**
     * The next entry of the listing into name: the path up to its last '\',
     * the entry, '/' for a folder; the count of chars, 0 at the end.
     */
    static native int fileReadList(String path, char[] name, int[] pair);

    static native int fileCloseList(int[] pair);

    /** Fails when the target exists. */
    static native int fileRename(String from, String to);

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
