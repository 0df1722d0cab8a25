package com.torv.ams;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Vector;

/**
 * The device policy "policy.utf" in the security root directory (the
 * property "Ams.securityroot", else "File.basedir"): strings written by
 * writeUTF, one line each, read until the end of the file.
 *
 *   ANSsOo(O):norvane_trusted          a header: level code, ':', domain
 *   \tjavax.microedition.io.Connector.* a target (begins with a tab)
 *
 * Empty lines and lines beginning with '#' are skipped; a header without
 * ':' is ignored and the one before stays in force. A target applies the
 * header's code to the domain of the header's name: a group name or "*"
 * sets the group and its permissions, then every permission of that name
 * (or, for a target with '*', beginning with the text before it) gets it.
 * A code is "M" (allowed, fixed), "X" (not granted, fixed) or answer
 * letters with the current level in parentheses, "NOo(O)".
 *
 * The file is read once per run; a file that cannot be read to its end
 * is not applied at all.
 */
final class PolicyFile {
    /** A code that a specification does not give. */
    static final int NO_CODE = Integer.MIN_VALUE;

    private static boolean read;
    private static String[] lines;

    /** Applies the policy's lines for the domain's name to it. */
    static void apply(ProtectionDomain domain) {
        String[] all = lines();
        if (all == null || domain.name == null) {
            return;
        }
        int code = NO_CODE;
        String headerDomain = null;
        for (int i = 0; i < all.length; i++) {
            String raw = all[i];
            String line = raw.trim();
            if (line.length() == 0 || line.charAt(0) == '#') {
                continue;
            }
            if (raw.charAt(0) != '\t') {
                int colon = line.indexOf(':');
                if (colon >= 0) {
                    code = parseCode(line.substring(0, colon).trim());
                    headerDomain = line.substring(colon + 1).trim();
                }
            } else if (code != NO_CODE && domain.name.equals(headerDomain)) {
                domain.applyPolicyTarget(line, code);
            }
        }
    }

    /** The code of a specification such as "ANSs(S)", "M" or "X"; NO_CODE when it gives none. */
    static int parseCode(String spec) {
        if (spec.indexOf('M') >= 0) {
            return ProtectionDomain.ALLOWED_FIXED;
        }
        if (spec.indexOf('X') >= 0) {
            return ProtectionDomain.NOT_GRANTED_FIXED;
        }
        int open = spec.indexOf('(');
        if (open < 0 || spec.indexOf(')') < 0) {
            return NO_CODE;
        }
        int code = ProtectionDomain.UNDECIDED;
        for (int i = 0; i < open; i++) {
            code |= ProtectionDomain.answerBit(spec.charAt(i));
        }
        char level = open + 1 < spec.length() ? spec.charAt(open + 1) : 'N';
        return (short) (code | ProtectionDomain.levelOfLetter(level));
    }

    private static synchronized String[] lines() {
        if (!read) {
            read = true;
            lines = readLines();
        }
        return lines;
    }

    /** Forgets the file read, so the next domain reads it again. */
    static synchronized void forget() {
        read = false;
        lines = null;
    }

    private static String[] readLines() {
        String dir = System.getProperty("Ams.securityroot");
        if (dir == null) {
            dir = System.getProperty("File.basedir");
        }
        if (dir == null) {
            return null;
        }
        if (!dir.endsWith("/") && !dir.endsWith("\\")) {
            dir = dir + "/";
        }
        InputStream file = null;
        Vector found = new Vector(10);
        try {
            file = Storage.openInputStream(dir + "policy.utf");
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            Storage.copyStream(file, bytes);
            // The whole file first: a string cut short is a damaged file, not its end.
            ByteArrayInputStream data = new ByteArrayInputStream(bytes.toByteArray());
            DataInputStream in = new DataInputStream(data);
            while (data.available() > 0) {
                found.addElement(in.readUTF());
            }
        } catch (IOException e) {
            return null;
        } finally {
            Storage.closeQuietly(file);
        }
        String[] result = new String[found.size()];
        found.copyInto(result);
        return result;
    }

    private PolicyFile() {
    }
}
