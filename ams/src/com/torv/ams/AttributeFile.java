package com.torv.ams;

import com.torv.util.OrderedTable;
import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;

/**
 * An attribute table read from text lines of a key, a colon and a value
 * (descriptors and manifests), and kept on disk as key and value strings
 * one after the other (the binary form of an installed suite's
 * attributes).
 */
public class AttributeFile extends OrderedTable {
    private static final int LINE_CAPACITY = 512;
    private static final int LINE_GROWTH = 128;
    private static final int NOTHING_READ_AHEAD = -2;

    /** The line being read; only while a text is being loaded. */
    char[] lineBuffer;
    /** The character read ahead of the current line, NOTHING_READ_AHEAD when none. */
    int pushedBack = NOTHING_READ_AHEAD;

    /** Stores a pair: 28 when the key holds a blank or a tab, else 0. */
    public int putAttribute(String key, String value) {
        if (key.indexOf(' ') >= 0 || key.indexOf('\t') >= 0) {
            return 28;
        }
        put(key, value);
        return 0;
    }

    /**
     * Reads every attribute line of in, decoded with charset (UTF-8 when
     * null), and stores the pairs; lines after a bad one are still stored.
     * Answers the reason of the first bad line, 0 when there is none.
     */
    public int load(InputStream in, String charset) throws IOException {
        Reader reader = new InputStreamReader(in, charset == null ? "UTF-8" : charset);
        lineBuffer = new char[LINE_CAPACITY];
        pushedBack = NOTHING_READ_AHEAD;
        int result = 0;
        try {
            String line;
            while ((line = readLine(reader)) != null) {
                if (line.length() == 0) {
                    continue;
                }
                int colon = line.indexOf(':');
                if (colon <= 0) {
                    if (result == 0) {
                        result = 28;
                    }
                    continue;
                }
                int r = putAttribute(line.substring(0, colon), line.substring(colon + 1).trim());
                if (result == 0) {
                    result = r;
                }
            }
        } finally {
            lineBuffer = null;
        }
        return result;
    }

    /**
     * The next logical line: a line break (CR, LF or CR LF) followed by one
     * blank continues the line, and both are dropped; U+001A is dropped
     * everywhere. Null at the end of the input when nothing was read.
     */
    String readLine(Reader reader) throws IOException {
        int length = 0;
        boolean any = false;
        while (true) {
            int c = next(reader);
            if (c < 0) {
                return any ? new String(lineBuffer, 0, length) : null;
            }
            any = true;
            if (c == 0x1A) {
                continue;
            }
            if (c == '\r' || c == '\n') {
                int following = reader.read();
                if (c == '\r' && following == '\n') {
                    following = reader.read();
                }
                if (following == ' ') {
                    continue;
                }
                pushedBack = following;
                return new String(lineBuffer, 0, length);
            }
            if (length == lineBuffer.length) {
                char[] grown = new char[lineBuffer.length + LINE_GROWTH];
                System.arraycopy(lineBuffer, 0, grown, 0, length);
                lineBuffer = grown;
            }
            lineBuffer[length++] = (char) c;
        }
    }

    private int next(Reader reader) throws IOException {
        if (pushedBack != NOTHING_READ_AHEAD) {
            int c = pushedBack;
            pushedBack = NOTHING_READ_AHEAD;
            return c;
        }
        return reader.read();
    }

    /**
     * Writes every pair in table order, key then value, as modified UTF-8
     * strings; the file at path is replaced only once all of it is
     * written, and stays as it was when a write fails.
     */
    public synchronized void writeBinary(String path) throws IOException {
        DataOutputStream out = Storage.openDataOutputStream(path);
        try {
            int count = size();
            for (int i = 0; i < count; i++) {
                out.writeUTF(keyAt(i));
                out.writeUTF(valueAt(i));
            }
        } catch (IOException e) {
            Storage.discard(out);
            throw e;
        } catch (RuntimeException e) {
            Storage.discard(out);
            throw e;
        }
        out.close();
    }

    /**
     * Finds the values of names (plain ASCII, as character arrays) in the bytes of a file that
     * writeBinary wrote, the first pair of a key winning, as readBinary
     * and get would: values[i] gets the value of names[i] and stays as it
     * was for a name the file lacks. A key or value of plain ASCII is only
     * compared or skipped where it lies; any other text is decoded, so
     * text that is not modified UTF-8 raises here as in readBinary. An
     * incomplete last pair is left out.
     */
    public static void readValues(byte[] data, char[][] names, String[] values) throws IOException {
        boolean[] found = new boolean[names.length];
        int at = 0;
        while (at < data.length) {
            int valueAt = stringEnd(data, at);
            if (valueAt < 0) {
                break;
            }
            int wanted = -1;
            if (isAscii(data, at + 2, valueAt)) {
                wanted = indexOf(names, data, at + 2, valueAt);
            } else {
                decode(data, at);
            }
            int end = stringEnd(data, valueAt);
            if (end < 0) {
                break;
            }
            boolean ascii = isAscii(data, valueAt + 2, end);
            if (wanted >= 0 && !found[wanted]) {
                found[wanted] = true;
                // Plain ASCII is its own modified UTF-8: one char per byte, without a stream.
                values[wanted] = ascii ? new String(data, valueAt + 2, end - valueAt - 2, "ISO-8859-1")
                        : decode(data, valueAt);
            } else if (!ascii) {
                decode(data, valueAt);
            }
            at = end;
        }
    }

    /** The end of the string written by writeUTF at at; -1 when the data ends inside it. */
    private static int stringEnd(byte[] data, int at) {
        if (at > data.length - 2) {
            return -1;
        }
        int end = at + 2 + ((data[at] & 0xFF) << 8 | data[at + 1] & 0xFF);
        return end <= data.length ? end : -1;
    }

    private static boolean isAscii(byte[] data, int from, int to) {
        for (int i = from; i < to; i++) {
            if (data[i] < 0) {
                return false;
            }
        }
        return true;
    }

    /** The index of the name whose characters are the bytes data[from, to); -1 when none is. */
    private static int indexOf(char[][] names, byte[] data, int from, int to) {
        for (int n = 0; n < names.length; n++) {
            char[] name = names[n];
            if (name.length != to - from) {
                continue;
            }
            int i = 0;
            while (i < name.length && name[i] == data[from + i]) {
                i++;
            }
            if (i == name.length) {
                return n;
            }
        }
        return -1;
    }

    /** The string written by writeUTF at at. */
    private static String decode(byte[] data, int at) throws IOException {
        return DataInputStream.readUTF(new DataInputStream(new ByteArrayInputStream(data, at, data.length - at)));
    }

    /**
     * Appends the pairs of a file written by writeBinary; a missing file is
     * an IOException, and an incomplete last pair is left out.
     */
    public synchronized void readBinary(String path) throws IOException {
        // Read whole at once: the file is small, and one read of the device
        // costs more than the pairs' parsing.
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(Storage.readFile(path)));
        while (in.available() > 0) {
            String key;
            String value;
            try {
                key = in.readUTF();
                value = in.readUTF();
            } catch (EOFException e) {
                // A pair cut short at the end is left out.
                break;
            }
            add(key, value);
        }
    }
}
