package com.torv.ams;

import com.torv.io.NativeFile;
import com.torv.util.OrderedTable;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;

/**
 * Reads a suite's attribute files. Descriptor and manifest: "Name: value" attribute lines (UTF-8; a line starting with a blank
 * continues the one before, as in a manifest) into an attribute table, the
 * first occurrence of a name winning.
 */
final class SuiteAttributeText {
    static void readDescriptor(String path, OrderedTable into) throws IOException {
        InputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
        if (in == null) {
            throw new IOException("no descriptor " + path);
        }
        try {
            read(in, into);
        } finally {
            in.close();
        }
    }

    /** The binary attribute file: a key and a value with writeUTF each, until the end; a last half pair is lost. */
    static void readBinary(String path, OrderedTable into) throws IOException {
        InputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
        if (in == null) {
            throw new IOException("no attribute file " + path);
        }
        DataInputStream data = new DataInputStream(in);
        try {
            for (;;) {
                String key = data.readUTF();
                into.add(key, data.readUTF());
            }
        } catch (EOFException end) {
            // The last pair read whole ends the table.
        } finally {
            data.close();
        }
    }

    static void read(InputStream in, OrderedTable into) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        byte[] buffer = new byte[512];
        for (int n; (n = in.read(buffer, 0, buffer.length)) > 0;) {
            bytes.write(buffer, 0, n);
        }
        String text = new String(bytes.toByteArray(), "UTF-8");
        String name = null;
        StringBuffer value = new StringBuffer();
        int start = 0;
        while (start <= text.length()) {
            int end = lineEnd(text, start);
            String line = text.substring(start, end);
            start = end < text.length() && text.charAt(end) == '\r' && end + 1 < text.length()
                    && text.charAt(end + 1) == '\n' ? end + 2 : end + 1;
            if (line.length() > 0 && line.charAt(0) == ' ' && name != null) {
                value.append(line.substring(1));
                continue;
            }
            put(into, name, value);
            name = null;
            int colon = line.indexOf(':');
            if (colon > 0) {
                name = line.substring(0, colon).trim();
                value.setLength(0);
                value.append(line.substring(colon + 1));
            }
        }
        put(into, name, value);
    }

    private static int lineEnd(String text, int from) {
        int i = from;
        while (i < text.length() && text.charAt(i) != '\n' && text.charAt(i) != '\r') {
            i++;
        }
        return i;
    }

    private static void put(OrderedTable into, String name, StringBuffer value) {
        if (name != null && name.length() > 0 && into.get(name) == null) {
            into.add(name, value.toString().trim());
        }
    }

    private SuiteAttributeText() {
    }
}
