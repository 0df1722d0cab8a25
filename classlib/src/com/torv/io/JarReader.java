package com.torv.io;

import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * A ZIP/JAR archive read from a seekable stream of known length: the entries
 * of its central directory, each entry's bytes (stored or deflated) from
 * memory, and a rewritten copy of the archive without the entries marked
 * omit. Work on the archive locks its source stream, so several readers of
 * one stream never interleave their seeks.
 *
 * <pre>
 * End of central directory (the last 22 bytes, or followed by a comment):
 *   +0 signature 0x06054B50   +4 disk   +6 directory's disk   +8 entries on disk
 *   +10 total entries   +12 directory size   +16 directory offset   +20 comment length
 * Central directory record (46 bytes, then name, extra field, comment):
 *   +0 signature 0x02014B50   +4 made by   +6 needed   +8 flags   +10 method
 *   +12 time   +14 date   +16 CRC-32   +20 compressed size   +24 size
 *   +28 name length   +30 extra length   +32 comment length   +34 disk
 *   +36 internal attributes   +38 external attributes   +42 local header offset
 * Local header (30 bytes, then name, extra field, data):
 *   +0 signature 0x04034B50   +4 needed   +6 flags   +8 method   +10 time
 *   +12 date   +14 CRC-32   +18 compressed size   +22 size   +26 name length
 *   +28 extra length
 * </pre>
 *
 * Every word is little-endian. Of a local header only the signature, the
 * method and the two lengths are read; sizes and CRC come from the central
 * directory. Sizes and offsets are signed ints here: 2 GB or more is a
 * damaged header.
 */
public class JarReader {
    static final int STORED = 0;
    static final int DEFLATED = 8;
    private static final int END_SIGNATURE = 0x06054B50;
    private static final int DIRECTORY_SIGNATURE = 0x02014B50;
    private static final int LOCAL_SIGNATURE = 0x04034B50;
    private static final int END_RECORD = 22;
    private static final int DIRECTORY_RECORD = 46;
    private static final int LOCAL_HEADER = 30;
    /** The end record is searched backwards in chunks this long, over at most the last 64 KB. */
    private static final int SCAN_CHUNK = 1024;
    private static final int SCAN_LIMIT = 65536;
    private static final int COPY_BUFFER = 4096;
    /** Deflated entries this large stay deflated on a repack, whatever they save. */
    private static final int ALWAYS_DEFLATED = 1048576;

    private SeekableInputStream source;
    /** The central directory, in its order; null until read. */
    private JarEntry[] entries;

    /** A reader of the archive in source (a SeekableInputStream), its directory read at once. */
    public JarReader(Object source) throws IOException {
        setSource(source);
    }

    /**
     * Takes a new source (a SeekableInputStream, or null), closing the
     * previous one when it is another stream, and reads its directory: an
     * archive that cannot be read raises its IOException here.
     */
    public synchronized void setSource(Object newSource) throws IOException {
        SeekableInputStream next = (SeekableInputStream) newSource;
        SeekableInputStream previous = source;
        try {
            if (previous != null && previous != next) {
                previous.close();
            }
        } finally {
            source = next;
            entries = null;
        }
        getEntries();
    }

    /** Closes the source. */
    public synchronized void close() throws IOException {
        setSource(null);
    }

    /**
     * The entries of the central directory, read once; null without a
     * source. A directory that cannot be read raises its IOException (at
     * every call: nothing half-read is kept).
     */
    public JarEntry[] getEntries() throws IOException {
        SeekableInputStream s = source;
        if (s == null) {
            return null;
        }
        synchronized (s) {
            if (entries == null) {
                entries = readDirectory(s);
            }
            return entries;
        }
    }

    /** A stream of the entry's uncompressed bytes; null without a source or an entry. */
    public InputStream getInputStream(Object entry) throws IOException {
        SeekableInputStream s = source;
        if (s == null || entry == null) {
            return null;
        }
        JarEntry e = (JarEntry) entry;
        synchronized (s) {
            int start = dataStart(s, e);
            if (e.method == STORED) {
                checkRange(s, start, e.compressedSize);
                return s.subStream(start, e.compressedSize);
            }
            if (e.method == DEFLATED) {
                int[] at = new int[1];
                byte[] packed = bytesAt(s, start, e.compressedSize, at);
                return new FastByteArrayInputStream(inflate(packed, at[0], e));
            }
            throw unknownMethod(e.method);
        }
    }

    /**
     * The entry's uncompressed bytes: an array holding them and, in
     * window[0] and window[1], their offset in it and their length (a stored
     * entry may come at an offset of an array the source hands out). With
     * checkCrc, bytes whose CRC-32 differs from the directory's, or deflated
     * data too damaged to inflate, raise "Bad File CRC". Null without a
     * source or an entry.
     */
    public byte[] readEntry(Object entry, int[] window, boolean checkCrc) throws IOException {
        SeekableInputStream s = source;
        if (s == null || entry == null) {
            return null;
        }
        JarEntry e = (JarEntry) entry;
        byte[] data;
        int offset;
        int length;
        synchronized (s) {
            int start = dataStart(s, e);
            if (e.method != STORED && e.method != DEFLATED) {
                throw unknownMethod(e.method);
            }
            int[] at = new int[1];
            data = bytesAt(s, start, e.compressedSize, at);
            offset = at[0];
            length = e.compressedSize;
            if (e.method == DEFLATED) {
                try {
                    data = inflate(data, offset, e);
                } catch (IOException damaged) {
                    if (!checkCrc) {
                        throw damaged;
                    }
                    throw badCrc();
                }
                offset = 0;
                length = e.size;
            }
        }
        if (checkCrc && ZipCrc.crc32(data, offset, length) != e.crc) {
            throw badCrc();
        }
        window[0] = offset;
        window[1] = length;
        return data;
    }

    /**
     * Writes a new archive of every entry not marked omit into out: local
     * headers without name, sizes or CRC, the data, the central directory
     * and the end record. A deflated entry under 1 MB whose compression
     * saves less than minSaving per cent (when minSaving is not negative),
     * and every empty deflated entry, is written stored. progress (a
     * ProgressListener, or null) hears the percentage after each entry of
     * either pass; when it answers false the repack stops, leaving out
     * incomplete, and answers false.
     */
    public boolean repack(OutputStream out, int minSaving, Object progress) throws IOException {
        SeekableInputStream s = source;
        if (s == null) {
            throw new IOException("No archive");
        }
        ProgressListener listener = (ProgressListener) progress;
        synchronized (s) {
            JarEntry[] list = getEntries();
            int count = list.length;
            byte[] buffer = new byte[COPY_BUFFER];
            int position = 0;
            for (int i = 0; i < count; i++) {
                JarEntry e = list[i];
                if (!e.omit) {
                    position += writeEntry(s, e, minSaving, out, buffer, position);
                }
                if (!report(listener, i * 90 / count)) {
                    return false;
                }
            }
            int directory = position;
            int records = 0;
            for (int i = 0; i < count; i++) {
                JarEntry e = list[i];
                if (!e.omit) {
                    position += writeDirectoryRecord(e, out, buffer);
                    records++;
                }
                if (!report(listener, 90 + i * 10 / count)) {
                    return false;
                }
            }
            clear(buffer, END_RECORD);
            putInt(buffer, 0, END_SIGNATURE);
            putShort(buffer, 8, records);
            putShort(buffer, 10, records);
            putInt(buffer, 12, position - directory);
            putInt(buffer, 16, directory);
            out.write(buffer, 0, END_RECORD);
            return true;
        }
    }

    /** Reads the end record and then the whole central directory, from memory. */
    private static JarEntry[] readDirectory(SeekableInputStream s) throws IOException {
        int length = s.length();
        if (length < 0) {
            throw new IOException("Stream must have a known length!");
        }
        int end = findEndRecord(s, length);
        int[] at = new int[1];
        byte[] record = bytesAt(s, end, END_RECORD, at);
        int total = getShort(record, at[0] + 10);
        int directory = getInt(record, at[0] + 16);
        if (directory < 0 || directory > end) {
            throw invalidHeader();
        }
        int size = end - directory;
        byte[] table = bytesAt(s, directory, size, at);
        FastByteArrayInputStream in = new FastByteArrayInputStream(table, at[0], size);
        JarEntry[] list = new JarEntry[total];
        byte[] name = new byte[128];
        for (int i = 0; i < total; i++) {
            if (in.readIntLE() != DIRECTORY_SIGNATURE) {
                throw invalidHeader();
            }
            in.skipFully(6);
            int method = in.readUnsignedShortLE();
            in.skipFully(4);
            int crc = in.readIntLE();
            int compressedSize = in.readIntLE();
            int uncompressedSize = in.readIntLE();
            int nameLength = in.readUnsignedShortLE();
            int skipped = in.readUnsignedShortLE() + in.readUnsignedShortLE();
            in.skipFully(8);
            int localHeader = in.readIntLE();
            if (compressedSize < 0 || uncompressedSize < 0 || localHeader < 0) {
                throw invalidHeader();
            }
            if (nameLength > name.length) {
                name = new byte[nameLength];
            }
            in.readFully(name, 0, nameLength);
            String entryName = new String(name, 0, nameLength, "UTF8");
            list[i] = new JarEntry(entryName, method, crc, compressedSize, uncompressedSize, localHeader);
            in.skipFully(skipped);
        }
        return list;
    }

    /**
     * The position of the end record: the last 22 bytes, or, when a comment
     * follows it, found by a backward search for its signature over at most
     * the last 64 KB.
     */
    private static int findEndRecord(SeekableInputStream s, int length) throws IOException {
        int last = length - END_RECORD;
        if (last < 0) {
            throw invalidHeader();
        }
        int[] at = new int[1];
        byte[] word = bytesAt(s, last, 4, at);
        if (getInt(word, at[0]) == END_SIGNATURE) {
            return last;
        }
        // Each chunk is read with the three bytes after it, so a signature
        // that starts at the chunk's last byte is tested whole.
        byte[] chunk = new byte[SCAN_CHUNK + 3];
        int chunkEnd = last;
        while (chunkEnd > 0) {
            int start = chunkEnd > SCAN_CHUNK ? chunkEnd - SCAN_CHUNK : 0;
            checkRange(s, start, chunkEnd - start + 3);
            s.seek(start);
            s.readFully(chunk, 0, chunkEnd - start + 3);
            for (int i = chunkEnd - start - 1; i >= 0; i--) {
                if (chunk[i] == 'P' && getInt(chunk, i) == END_SIGNATURE) {
                    return start + i;
                }
            }
            if (start == 0 || length - start >= SCAN_LIMIT) {
                break;
            }
            chunkEnd = start;
        }
        throw invalidHeader();
    }

    /** Where the entry's data starts, after its local header, which must agree on the method. */
    private static int dataStart(SeekableInputStream s, JarEntry e) throws IOException {
        int[] at = new int[1];
        byte[] header = bytesAt(s, e.localHeaderOffset, LOCAL_HEADER, at);
        int h = at[0];
        if (getInt(header, h) != LOCAL_SIGNATURE) {
            throw new IOException("Invalid File Header");
        }
        if (getShort(header, h + 8) != e.method) {
            throw new IOException("Compression methods don't match");
        }
        // At most 2^31 - 1 + 30 + 2 * 65535: a sum past the largest int
        // turns negative, which the range checks refuse.
        return e.localHeaderOffset + LOCAL_HEADER + getShort(header, h + 26) + getShort(header, h + 28);
    }

    /** Inflates an entry's compressed bytes into a new array of its size. */
    private static byte[] inflate(byte[] packed, int offset, JarEntry e) throws IOException {
        byte[] data = new byte[e.size];
        InflatingInputStream in = new InflatingInputStream(packed, offset, e.compressedSize);
        try {
            in.readFully(data, 0, data.length);
        } finally {
            in.close();
        }
        return data;
    }

    /** Writes one entry's local header and data; the bytes written. */
    private static int writeEntry(SeekableInputStream s, JarEntry e, int minSaving, OutputStream out, byte[] buffer,
            int position) throws IOException {
        e.newOffset = position;
        e.storedOnRepack = storeOnRepack(e, minSaving);
        int start = dataStart(s, e);
        clear(buffer, LOCAL_HEADER);
        putInt(buffer, 0, LOCAL_SIGNATURE);
        putShort(buffer, 8, e.storedOnRepack ? STORED : e.method);
        out.write(buffer, 0, LOCAL_HEADER);
        if (e.storedOnRepack) {
            copyInflated(s, start, e, out, buffer);
            return LOCAL_HEADER + e.size;
        }
        copyRaw(s, start, e.compressedSize, out, buffer);
        return LOCAL_HEADER + e.compressedSize;
    }

    /** Writes one central-directory record, its name taken from the entry; the bytes written. */
    private static int writeDirectoryRecord(JarEntry e, OutputStream out, byte[] buffer) throws IOException {
        byte[] name = e.name.getBytes("UTF8");
        clear(buffer, DIRECTORY_RECORD);
        putInt(buffer, 0, DIRECTORY_SIGNATURE);
        putShort(buffer, 10, e.storedOnRepack ? STORED : e.method);
        putInt(buffer, 16, e.crc);
        putInt(buffer, 20, e.storedOnRepack ? e.size : e.compressedSize);
        putInt(buffer, 24, e.size);
        putShort(buffer, 28, name.length);
        putInt(buffer, 42, e.newOffset);
        out.write(buffer, 0, DIRECTORY_RECORD);
        out.write(name, 0, name.length);
        return DIRECTORY_RECORD + name.length;
    }

    /**
     * Whether a repack writes the entry stored: a deflated entry under 1 MB
     * saving less than minSaving per cent, and an empty one, which has
     * nothing to save.
     */
    private static boolean storeOnRepack(JarEntry e, int minSaving) {
        if (e.method != DEFLATED) {
            return false;
        }
        if (e.size == 0) {
            return true;
        }
        if (e.size >= ALWAYS_DEFLATED || minSaving < 0) {
            return false;
        }
        return (long) (e.size - e.compressedSize) * 100 / e.size < minSaving;
    }

    private static void copyRaw(SeekableInputStream s, int start, int length, OutputStream out, byte[] buffer)
            throws IOException {
        checkRange(s, start, length);
        s.seek(start);
        int left = length;
        while (left > 0) {
            int n = left < buffer.length ? left : buffer.length;
            s.readFully(buffer, 0, n);
            out.write(buffer, 0, n);
            left -= n;
        }
    }

    private static void copyInflated(SeekableInputStream s, int start, JarEntry e, OutputStream out, byte[] buffer)
            throws IOException {
        if (e.size == 0) {
            return;
        }
        int[] at = new int[1];
        byte[] packed = bytesAt(s, start, e.compressedSize, at);
        InflatingInputStream in = new InflatingInputStream(packed, at[0], e.compressedSize);
        try {
            int left = e.size;
            while (left > 0) {
                int n = left < buffer.length ? left : buffer.length;
                in.readFully(buffer, 0, n);
                out.write(buffer, 0, n);
                left -= n;
            }
        } finally {
            in.close();
        }
    }

    private static boolean report(ProgressListener listener, int percent) {
        return listener == null || listener.setProgress(percent);
    }

    /** length bytes at position of the source, which must hold them; their offset in the array goes into at[0]. */
    private static byte[] bytesAt(SeekableInputStream s, int position, int length, int[] at) throws IOException {
        checkRange(s, position, length);
        return s.readBytesAt(position, length, at);
    }

    /** A range that runs outside the source is a cut-off archive. */
    private static void checkRange(SeekableInputStream s, int position, int length) throws IOException {
        if (position < 0 || length < 0 || position > s.length() - length) {
            throw new EOFException();
        }
    }

    private static int getShort(byte[] b, int at) {
        return (b[at] & 0xFF) | (b[at + 1] & 0xFF) << 8;
    }

    private static int getInt(byte[] b, int at) {
        return SeekableInputStream.combineInt(b, at, false);
    }

    private static void putShort(byte[] b, int at, int v) {
        SeekableOutputStream.putShort(b, at, v, false);
    }

    private static void putInt(byte[] b, int at, int v) {
        SeekableOutputStream.putInt(b, at, v, false);
    }

    private static void clear(byte[] b, int length) {
        for (int i = 0; i < length; i++) {
            b[i] = 0;
        }
    }

    private static IOException invalidHeader() {
        return new IOException("Invalid ZIP header");
    }

    private static IOException badCrc() {
        return new IOException("Bad File CRC");
    }

    private static IOException unknownMethod(int method) {
        return new IOException("Unknown compression method " + method);
    }
}
