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
