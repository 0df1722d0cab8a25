package com.torv.io;

import java.io.IOException;
import java.util.Vector;

/**
 * The listing of the paths that begin with a prefix, through the file
 * natives. The port lists a whole folder, so the folder that holds the
 * prefix (up to its last separator) is listed and the names matched here.
 */
final class FileListing {
    /** The paths; with sizes, each one's size (an Integer; -1 for a folder) is added to it as well. */
    static Vector list(String prefix, boolean filesOnly, Vector sizes) throws IOException {
        Vector found = new Vector(10, 0);
        // A third int takes each entry's size from the same listing.
        int[] state = new int[sizes != null ? 3 : 2];
        char[] name = new char[1024];
        int separator = Math.max(prefix.lastIndexOf('/'), prefix.lastIndexOf('\\'));
        String folder = prefix.substring(0, separator + 1);
        // The port writes the folder as passed up to its last '\' before each name.
        int written = folder.lastIndexOf('\\') + 1;
        if (NativeFile.fileOpenList(folder, state) != 0) {
            throw new IOException(prefix);
        }
        IOException failure = null;
        try {
            for (int n; (n = NativeFile.fileReadList(folder, name, state)) != 0;) {
                if (n < 0 || n < written) {
                    throw new IOException(prefix);
                }
                // The prefix is matched exactly, case and all.
                String entry = folder + new String(name, written, n - written);
                if (entry.startsWith(prefix) && (!filesOnly || entry.indexOf('/', prefix.length()) < 0)) {
                    found.addElement(entry);
                    if (sizes != null) {
                        sizes.addElement(new Integer(state[2]));
                    }
                }
            }
        } catch (IOException e) {
            failure = e;
        }
        if (NativeFile.fileCloseList(state) != 0 && failure == null) {
            failure = new IOException(prefix);
        }
        if (failure != null) {
            throw failure;
        }
        return found;
    }

    private FileListing() {
    }
}
