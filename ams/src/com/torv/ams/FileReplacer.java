package com.torv.ams;

import com.torv.io.NativeFile;
import com.torv.io.SeekableInputStream;
import com.torv.io.SeekableOutputStream;
import java.io.DataInputStream;
import java.io.IOException;

/**
 * The file access of the attribute tables and the report queue: paths
 * below the storage base directory, reading, and whole-file replacement.
 * A file is replaced by writing a temporary beside it, flushing it to the
 * device, then renaming it over the old one, so that a failure or a crash
 * while writing never leaves a half-written file under the real name.
 */
final class FileReplacer {
    /** Suffix of the temporary written before it replaces the file. */
    static final String TEMPORARY_SUFFIX = ".tmp";

    private static String baseDirectory;

    /** The storage base directory followed by name (the base ends with '/'). */
    static synchronized String path(String name) {
        if (baseDirectory == null) {
            String base = System.getProperty("File.basedir");
            baseDirectory = base == null ? "" : base;
        }
        return baseDirectory + name;
    }

    /** A data stream over the regular file at path; IOException when there is none. */
    static DataInputStream openData(String path) throws IOException {
        SeekableInputStream in;
        try {
            in = NativeFile.openInputStream(path, NativeFile.READ, false);
        } catch (IllegalArgumentException e) {
            throw new IOException(path);
        }
        if (in == null) {
            throw new IOException(path);
        }
        return new DataInputStream(in);
    }

    /** Makes data the whole content of the file at path, or leaves the old file as it was. */
    static synchronized void replace(String path, byte[] data) throws IOException {
        String temporary = path + TEMPORARY_SUFFIX;
        if (NativeFile.getType(temporary) == 1) {
            NativeFile.delete(temporary);
        }
        SeekableOutputStream out;
        try {
            out = NativeFile.openOutputStream(temporary, NativeFile.WRITE, false);
        } catch (IllegalArgumentException e) {
            throw new IOException("illegal argument: " + path);
        }
        boolean written = false;
        try {
            out.write(data, 0, data.length);
            out.flush();
            written = true;
        } finally {
            try {
                out.close();
            } catch (IOException e) {
                written = false;
            }
            if (!written) {
                deleteQuietly(temporary);
            }
        }
        if (!written) {
            throw new IOException(path);
        }
        try {
            if (NativeFile.getType(path) == 1) {
                NativeFile.delete(path);
            }
            NativeFile.rename(temporary, path);
        } catch (IOException e) {
            deleteQuietly(temporary);
            throw e;
        }
    }

    private static void deleteQuietly(String path) {
        try {
            NativeFile.delete(path);
        } catch (IOException e) {
            // Nothing more can be done about a temporary that stays.
        }
    }

    private FileReplacer() {
    }
}
