package com.torv.ams;

import com.torv.util.StringUtil;
import java.io.IOException;
import java.io.InputStream;
import java.util.Hashtable;

/**
 * The attributes of a suite being installed: its descriptor, then its
 * archive's manifest merged in. Keys and values of a descriptor follow
 * stricter rules than those of a manifest; the manifest must repeat the
 * suite's identity, and may differ from the descriptor elsewhere only when
 * the descriptor is not signed (the descriptor's value then stays).
 */
public class AppDescriptor extends AttributeFile {
    static final String NAME = "MIDlet-Name";
    static final String VERSION = "MIDlet-Version";
    static final String VENDOR = "MIDlet-Vendor";
    static final String PERMISSIONS = "MIDlet-Permissions";
    static final String PERMISSIONS_OPT = "MIDlet-Permissions-Opt";
    static final String SIGNATURE = "MIDlet-Jar-RSA-SHA1";

    private static final String[] REQUIRED_DESCRIPTOR = {NAME, VERSION, VENDOR, "MIDlet-Jar-URL", "MIDlet-Jar-Size"};
    private static final byte[] REQUIRED_DESCRIPTOR_REASONS = {13, 15, 14, 18, 21};
    private static final String[] IDENTITY = {NAME, VERSION, VENDOR};
    private static final byte[] IDENTITY_REASONS = {13, 15, 14};
    private static final String[] REQUIRED_MERGED = {"MIDlet-1", "MicroEdition-Profile", "MicroEdition-Configuration"};
    private static final byte[] REQUIRED_MERGED_REASONS = {80, 42, 41};

    /** Characters a descriptor key may not hold, besides controls, DEL, blank and tab. */
    private static final String KEY_SEPARATORS = "()<>@,;:'\"/[]?={}";

    /** False while the descriptor is read, true from the start of the manifest merge on. */
    boolean manifestPhase;
    /** The descriptor has an archive signature; set when the merge starts. */
    boolean signedDescriptor;
    /** The identity attributes met in the manifest, during the merge only. */
    Hashtable manifestIdentity;
    /** An installation's descriptor (the required attributes and merge rules apply), not a plain table. */
    final boolean descriptorMode;
    String jadPermissions;
    String jadPermissionsOpt;
    String manifestPermissions;
    String manifestPermissionsOpt;

    public AppDescriptor(boolean descriptorMode) {
        this.descriptorMode = descriptorMode;
    }

    /**
     * Reads a descriptor. For an installation the first bad line's reason
     * is thrown, then every required attribute must have a value.
     */
    public synchronized void parseJad(InputStream in, String charset) throws IOException {
        int result = load(in, charset);
        if (!descriptorMode) {
            return;
        }
        if (result != 0) {
            throw new InvalidJadException(result);
        }
        checkRequired(REQUIRED_DESCRIPTOR, REQUIRED_DESCRIPTOR_REASONS);
    }

    /**
     * Merges a manifest (always UTF-8) into the table. Answers 0 or the
     * reason of the first line that failed or did not match; throws when
     * the manifest lacks the identity or the merged table a required
     * attribute.
     */
    public synchronized int parseManifest(InputStream in) throws IOException {
        manifestPhase = true;
        signedDescriptor = get(SIGNATURE) != null;
        if (!descriptorMode) {
            return load(in, null);
        }
        manifestIdentity = new Hashtable(3);
        try {
            int result = load(in, null);
            if (result == 0 && signedDescriptor
                    && (jadPermissions != null && manifestPermissions == null
                        || jadPermissionsOpt != null && manifestPermissionsOpt == null)) {
                result = 53;
            }
            for (int i = 0; i < IDENTITY.length; i++) {
                String value = (String) manifestIdentity.get(IDENTITY[i]);
                if (value == null || value.length() == 0) {
                    throw new InvalidJadException(IDENTITY_REASONS[i], IDENTITY[i]);
                }
            }
            checkRequired(REQUIRED_MERGED, REQUIRED_MERGED_REASONS);
            return result;
        } finally {
            manifestIdentity = null;
        }
    }

    /** Throws the matching reason, with the key as detail, for the first key without a value. */
    public void checkRequired(String[] keys, byte[] reasons) throws InvalidJadException {
        for (int i = 0; i < keys.length; i++) {
            String value = get(keys[i]);
            if (value == null || value.length() == 0) {
                throw new InvalidJadException(reasons[i], keys[i]);
            }
        }
    }

    public int putAttribute(String key, String value) {
        if (!validKey(key, manifestPhase)) {
            return 28;
        }
        if (!manifestPhase) {
            for (int i = 0; i < value.length(); i++) {
                char c = value.charAt(i);
                if (c != '\t' && (c < 0x20 || c == 0x7F)) {
                    return 29;
                }
            }
            if (hasValue(key)) {
                return 0;
            }
            put(key, value);
            if (key.equals(PERMISSIONS)) {
                jadPermissions = value;
            } else if (key.equals(PERMISSIONS_OPT)) {
                jadPermissionsOpt = value;
            }
            return 0;
        }
        return mergeManifestAttribute(key, value);
    }

    private int mergeManifestAttribute(String key, String value) {
        boolean permissionKey = false;
        int code;
        if (key.equals(PERMISSIONS)) {
            manifestPermissions = value;
            permissionKey = true;
            code = 53;
        } else if (key.equals(PERMISSIONS_OPT)) {
            manifestPermissionsOpt = value;
            permissionKey = true;
            code = 53;
        } else if (key.equals(NAME)) {
            code = 25;
        } else if (key.equals(VERSION)) {
            code = 26;
        } else if (key.equals(VENDOR)) {
            code = 27;
        } else {
            code = signedDescriptor ? 53 : 0;
        }
        if (manifestIdentity != null && (key.equals(NAME) || key.equals(VERSION) || key.equals(VENDOR))) {
            manifestIdentity.put(key, value);
        }
        // An empty descriptor value counts as none, as it does for the
        // descriptor's own repeated keys and for the required attributes.
        if (!hasValue(key)) {
            put(key, value);
            return 0;
        }
        String existing = get(key);
        if (key.equals(VERSION)) {
            try {
                return compareVersions(existing, value) == 0 ? 0 : code;
            } catch (NumberFormatException e) {
                return code;
            }
        }
        if (permissionKey) {
            return samePermissions(existing, value) ? 0 : code;
        }
        return existing.equals(value) ? 0 : code;
    }

    private boolean hasValue(String key) {
        String existing = get(key);
        return existing != null && existing.length() != 0;
    }

    /** Both lists hold as many names, and every manifest name is among the descriptor's. */
    private static boolean samePermissions(String descriptor, String manifest) {
        String[] ours = StringUtil.splitAndTrim(descriptor, ',', true);
        String[] theirs = StringUtil.splitAndTrim(manifest, ',', true);
        if (ours.length != theirs.length) {
            return false;
        }
        for (int i = 0; i < theirs.length; i++) {
            boolean found = false;
            for (int j = 0; j < ours.length && !found; j++) {
                found = ours[j].equals(theirs[i]);
            }
            if (!found) {
                return false;
            }
        }
        return true;
    }

    /**
     * A manifest key holds only letters, digits, '_' and '-'; a descriptor
     * key no control, DEL, blank, tab or separator character.
     */
    static boolean validKey(String key, boolean manifest) {
        for (int i = 0; i < key.length(); i++) {
            char c = key.charAt(i);
            boolean ok;
            if (manifest) {
                ok = c >= 'A' && c <= 'Z' || c >= 'a' && c <= 'z' || c >= '0' && c <= '9' || c == '_' || c == '-';
            } else {
                ok = c > 0x20 && c != 0x7F && KEY_SEPARATORS.indexOf(c) < 0;
            }
            if (!ok) {
                return false;
            }
        }
        return true;
    }

    /**
     * The fields of a MIDlet or push entry: the first three comma-separated
     * pieces of value, trimmed; a missing piece is null, and text after a
     * third comma is ignored.
     */
    public static String[] entryFields(String value) {
        String[] fields = new String[3];
        int start = 0;
        for (int i = 0; i < fields.length; i++) {
            int comma = value.indexOf(',', start);
            fields[i] = value.substring(start, comma < 0 ? value.length() : comma).trim();
            if (comma < 0) {
                break;
            }
            start = comma + 1;
        }
        return fields;
    }

    /**
     * Compares two versions of up to three dot-separated numbers, a missing
     * number counting as 0 (so 1.0.0 equals 1.0); a null version is lower
     * than any other. NumberFormatException for a part that is not a number.
     */
    public static int compareVersions(String a, String b) {
        if (a == null || b == null) {
            return a == b ? 0 : a == null ? -1 : 1;
        }
        int[] x = versionParts(a, false);
        int[] y = versionParts(b, false);
        for (int i = 0; i < 3; i++) {
            if (x[i] != y[i]) {
                return x[i] > y[i] ? 1 : -1;
            }
        }
        return 0;
    }

    /** Checks that v is one to three dot-separated decimal numbers; NumberFormatException otherwise. */
    public static void validateVersion(String v) {
        versionParts(v, true);
    }

    /**
     * The first three numbers of a version, missing ones 0. Strictly, the
     * text may hold only one to three numbers; otherwise parts after the
     * third are not looked at.
     */
    private static int[] versionParts(String v, boolean strict) {
        int[] parts = new int[3];
        int start = 0;
        int index = 0;
        while (true) {
            int dot = v.indexOf('.', start);
            int end = dot < 0 ? v.length() : dot;
            if (index < 3) {
                parts[index] = versionNumber(v.substring(start, end), v);
            } else if (strict) {
                throw new NumberFormatException(v);
            } else {
                break;
            }
            index++;
            if (dot < 0) {
                break;
            }
            start = dot + 1;
        }
        return parts;
    }

    private static int versionNumber(String text, String version) {
        if (text.length() == 0) {
            throw new NumberFormatException(version);
        }
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c < '0' || c > '9') {
                throw new NumberFormatException(version);
            }
        }
        return Integer.parseInt(text);
    }
}
