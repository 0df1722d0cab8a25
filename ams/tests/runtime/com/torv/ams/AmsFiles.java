package com.torv.ams;

import com.torv.io.NativeFile;
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Vector;

/** File helpers of the manager's test areas, straight over the native file. */
final class AmsFiles {
    /** Removes every file and folder of the storage base directory, so an area starts from nothing. */
    static void clearBase() {
        Storage.makeBaseDirectory();
        removeBelow(Storage.getPath(""));
    }

    static void removeBelow(String folder) {
        Vector paths;
        try {
            paths = NativeFile.list(folder, false);
        } catch (IOException e) {
            return;
        }
        for (int i = 0; i < paths.size(); i++) {
            String path = (String) paths.elementAt(i);
            if (path.endsWith("/")) {
                removeBelow(path);
                path = path.substring(0, path.length() - 1);
            }
            try {
                NativeFile.delete(path);
            } catch (IOException e) {
                // checked by the area where it matters
            }
        }
    }

    static void write(String path, byte[] data) throws IOException {
        if (NativeFile.isFile(path)) {
            NativeFile.delete(path);
        }
        OutputStream out = NativeFile.openOutputStream(path, NativeFile.WRITE, false);
        out.write(data, 0, data.length);
        out.close();
    }

    static void writeText(String path, String text) throws IOException {
        write(path, text.getBytes("UTF-8"));
    }

    /** The file as writeUTF strings, one each. */
    static void writeStrings(String path, String[] strings) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(bytes);
        for (int i = 0; i < strings.length; i++) {
            out.writeUTF(strings[i]);
        }
        write(path, bytes.toByteArray());
    }

    /** The file's bytes, null when it cannot be read. */
    static byte[] read(String path) {
        try {
            InputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
            if (in == null) {
                return null;
            }
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            byte[] buffer = new byte[512];
            for (int n; (n = in.read(buffer, 0, buffer.length)) > 0;) {
                bytes.write(buffer, 0, n);
            }
            in.close();
            return bytes.toByteArray();
        } catch (IOException e) {
            return null;
        }
    }

    /** The file as UTF-8 text, null when it cannot be read. */
    static String readText(String path) {
        byte[] b = read(path);
        try {
            return b == null ? null : new String(b, "UTF-8");
        } catch (IOException e) {
            return null;
        }
    }

    private AmsFiles() {
    }
}
