package com.torv.ams;

import com.torv.i18n.MessageFormatter;
import java.io.IOException;

/**
 * Reads the text of "selector.utf" into the registry tree below a root
 * folder. The text is records of one logical line each: comma-separated
 * fields "tag=value", the first naming the record's kind. A backslash
 * makes the next character literal, and before a line feed joins the next
 * line to the record; carriage returns and U+001A are ignored. Tags and
 * values are trimmed.
 *
 * A read error (a field without '=' inside a record, a bad number, a
 * suite whose "num" disagrees with its MIDlets or that has no "root")
 * raises IOException or NumberFormatException; what was read before it
 * stays in the tree, except the suite being read, which is taken out
 * again so that no half-read suite is ever used.
 */
final class SelectorReader {
    private final RegistryNode top;
    /** The record being read; null between records. */
    private RegistryNode current;
    private RegistryNode container;
    /** The node linked last; when it ends its container's list, the next one goes after it without a walk. */
    private RegistryNode lastLinked;
    /** The "num" of the suite being read; -1 when it has none yet. */
    private int pendingCount = -1;
    private final StringBuffer field = new StringBuffer(128);
    /** What a "nextroot" record said; -1 when none came. */
    int nextRoot = -1;
    boolean tckRunnerEnabled;

    SelectorReader(RegistryNode top) {
        this.top = top;
        this.container = top;
    }

    /** Reads every record of text into the tree. */
    void read(String text) throws IOException {
        try {
            scan(text);
            if (container.kind == RegistryNode.SUITE) {
                checkSuite(container);
            }
        } catch (IOException e) {
            dropOpenSuite();
            throw e;
        } catch (NumberFormatException e) {
            dropOpenSuite();
            throw e;
        }
    }

    /**
     * Splits the text into fields at unescaped ',' and line ends. A field
     * without escapes is read where it stands, without a String of its
     * own; only one with escapes is copied character by character (an
     * escaped line end continues the line; carriage returns and
     * end-of-file marks are dropped anywhere).
     */
    private void scan(String text) throws IOException {
        // Read from an array: a String's characters cost a call each.
        char[] chars = text.toCharArray();
        int length = chars.length;
        int i = 0;
        while (i < length) {
            boolean simple = true;
            // Before the field's first visible character a continued line
            // ("\\" and a line end) and blanks add nothing that the trimmed
            // tag keeps: the field can start after them.
            boolean leading = true;
            int from = i;
            int j = i;
            for (; j < length; j++) {
                char c = chars[j];
                // Most characters are visible ones without a meaning here: one test.
                if (c > ',' && c != '\\') {
                    leading = false;
                    continue;
                }
                if (c == ',' || c == '\n') {
                    break;
                }
                if (c == '\\') {
                    if (leading && j + 1 < length && chars[j + 1] == '\n') {
                        from = j + 2;
                    } else {
                        simple = false;
                    }
                    // The escaped character comes after any dropped ones.
                    j++;
                    while (j < length && isDropped(chars[j])) {
                        simple = false;
                        j++;
                    }
                } else if (isDropped(c)) {
                    simple = false;
                } else if (c > ' ') {
                    leading = false;
                }
            }
            if (j > length) {
                // A backslash at the very end escapes nothing.
                j = length;
            }
            if (simple) {
                if (j < length || j > from) {
                    endField(text, chars, from, j);
                }
            } else {
                String f = unescaped(chars, i, j);
                if (j < length || f.length() > 0) {
                    endField(f, f.toCharArray(), 0, f.length());
                }
            }
            if (j < length && chars[j] == '\n') {
                current = null;
            }
            i = j + 1;
        }
    }

    private static boolean isDropped(char c) {
        return c == '\r' || c == '\u001a';
    }

    /** The field text[from, to) with its escapes resolved. */
    private String unescaped(char[] text, int from, int to) {
        field.setLength(0);
        boolean escaped = false;
        for (int k = from; k < to; k++) {
            char c = text[k];
            if (isDropped(c)) {
                continue;
            }
            if (escaped) {
                escaped = false;
                if (c != '\n') {
                    field.append(c);
                }
            } else if (c == '\\') {
                escaped = true;
            } else {
                field.append(c);
            }
        }
        return field.toString();
    }

    /**
     * The field s[from, to), whose characters c holds: its tag is matched
     * where it stands, and only a value that is kept becomes a String.
     */
    private void endField(String s, char[] c, int from, int to) throws IOException {
        int equals = from;
        while (equals < to && c[equals] != '=') {
            equals++;
        }
        if (equals == to) {
            if (current == null && trimmedStart(c, from, to) == to) {
                return;
            }
            throw new IOException(s.substring(from, to));
        }
        int tagFrom = trimmedStart(c, from, equals);
        int tagTo = trimmedEnd(c, tagFrom, equals);
        int valueFrom = trimmedStart(c, equals + 1, to);
        int valueTo = trimmedEnd(c, valueFrom, to);
        int tag = tagOf(c, tagFrom, tagTo);
        if (current == null) {
            startRecord(tag, s, tagFrom, tagTo, valueFrom, valueTo);
        } else {
            attribute(tag, s, tagFrom, tagTo, valueFrom, valueTo);
        }
    }

    /** The first position in [from, to) of a character that trim keeps; to when none. */
    private static int trimmedStart(char[] c, int from, int to) {
        while (from < to && c[from] <= ' ') {
            from++;
        }
        return from;
    }

    /** The end of [from, to) without the characters that trim drops. */
    private static int trimmedEnd(char[] c, int from, int to) {
        while (to > from && c[to - 1] <= ' ') {
            to--;
        }
        return to;
    }

    // The tags known, by the index tagOf gives.
    private static final int NEXTROOT = 0;
    private static final int ENABLETCKRUNNER = 1;
    private static final int MIDLET = 2;
    private static final int ENDFOLDER = 3;
    private static final int FOLDER = 4;
    private static final int SUITE = 5;
    private static final int COMMAND = 6;
    private static final int ICON = 7;
    private static final int I18N_NAME = 8;
    private static final int HIDDEN = 9;
    private static final int LINKED_IN = 10;
    private static final int REMOVABLE = 11;
    private static final int PREINSTALLED = 12;
    private static final int MODIFIABLE = 13;
    private static final int MODIFIABLE_CONTENT = 14;
    private static final int NUM = 15;
    private static final int NETWORK = 16;
    private static final int INSTALL_TIME = 17;
    private static final int CLASS = 18;
    private static final int ROOT = 19;
    private static final int DOMAIN = 20;
    private static final int PERMISSIONS = 21;
    private static final int FG_PERMISSIONS = 22;
    private static final int ROOT_KEY_HASH = 23;
    private static final int ROOT_CERT_HASH = 24;
    private static final int SIGNING_INFO = 25;
    private static final int REAL_NAME = 26;
    private static final int VENDOR = 27;
    private static final int SUITE_ID = 28;
    private static final int VERSION = 29;
    private static final int UNKNOWN = -1;
    private static final String[] TAGS = {
        "nextroot", "enabletckrunner", "midlet", "endfolder", "folder", "suite", "command", "icon",
        "i18n-name", "hidden", "linked-in", "removable", "preinstalled", "modifiable", "modifiableContent",
        "num", "network", "install_time", "class", "root", "domain", "permissions", "fg_permissions",
        "rootKeyHash", "rootCertHash", "signingInfo", "real-name", "vendor", "suiteId", "version",
    };

    /** The characters of TAGS, compared without a call per character. */
    private static final char[][] TAG_CHARS = new char[TAGS.length][];
    /** The indexes in TAGS of the tags of each bucket (by tagKey), mostly one. */
    private static final int[][] TAG_BUCKETS = new int[64][];

    static {
        int[] counts = new int[TAG_BUCKETS.length];
        for (int t = 0; t < TAGS.length; t++) {
            TAG_CHARS[t] = TAGS[t].toCharArray();
            counts[tagKey(TAG_CHARS[t], 0, TAG_CHARS[t].length)]++;
        }
        for (int k = 0; k < TAG_BUCKETS.length; k++) {
            TAG_BUCKETS[k] = new int[counts[k]];
            counts[k] = 0;
        }
        for (int t = 0; t < TAGS.length; t++) {
            int k = tagKey(TAG_CHARS[t], 0, TAG_CHARS[t].length);
            TAG_BUCKETS[k][counts[k]++] = t;
        }
    }

    /** The bucket of the tag c[from, to), not empty: its length, first and last characters mixed. */
    private static int tagKey(char[] c, int from, int to) {
        return (to - from) * 7 + c[from] * 3 + c[to - 1] & 63;
    }

    /** The index in TAGS of the tag c[from, to), UNKNOWN when it is none of them. */
    private static int tagOf(char[] c, int from, int to) {
        int length = to - from;
        if (length == 0) {
            return UNKNOWN;
        }
        int[] candidates = TAG_BUCKETS[tagKey(c, from, to)];
        for (int k = 0; k < candidates.length; k++) {
            char[] tag = TAG_CHARS[candidates[k]];
            if (tag.length != length) {
                continue;
            }
            int i = 0;
            while (i < length && tag[i] == c[from + i]) {
                i++;
            }
            if (i == length) {
                return candidates[k];
            }
        }
        return UNKNOWN;
    }

    private void startRecord(int tag, String s, int tagFrom, int tagTo, int from, int to) throws IOException {
        if (tag != MIDLET && container.kind == RegistryNode.SUITE) {
            checkSuite(container);
            closeContainer();
        }
        switch (tag) {
            case NEXTROOT:
                nextRoot = Integer.parseInt(s.substring(from, to));
                break;
            case ENABLETCKRUNNER:
                tckRunnerEnabled = flag(s, from, to);
                break;
            case MIDLET:
                if (container.kind != RegistryNode.SUITE) {
                    skipRecord(s.substring(tagFrom, tagTo));
                    return;
                }
                current = add(RegistryNode.MIDLET, s.substring(from, to));
                current.number = container.childCount;
                break;
            case ENDFOLDER:
                if (container == top || container.kind != RegistryNode.FOLDER) {
                    skipRecord(s.substring(tagFrom, tagTo));
                    return;
                }
                closeContainer();
                break;
            case FOLDER:
                current = add(RegistryNode.FOLDER, s.substring(from, to));
                container = current;
                break;
            case SUITE:
                current = add(RegistryNode.SUITE, s.substring(from, to));
                current.realName = current.name;
                container = current;
                pendingCount = -1;
                break;
            case COMMAND:
                current = add(RegistryNode.COMMAND, s.substring(from, to));
                current.realName = current.name;
                break;
            default:
                skipRecord(s.substring(tagFrom, tagTo));
                break;
        }
    }

    private void attribute(int tag, String s, int tagFrom, int tagTo, int from, int to) {
        RegistryNode n = current;
        if (n.kind < 0) {
            return; // a skipped record: its fields go nowhere
        }
        boolean suite = n.kind == RegistryNode.SUITE;
        switch (tag) {
            case ICON:
                n.icon = s.substring(from, to);
                n.iconState = 1;
                return;
            case I18N_NAME:
                n.nameId = Integer.parseInt(s.substring(from, to));
                n.name = MessageFormatter.registryText(n.nameId);
                return;
            case HIDDEN:
                n.hidden = flag(s, from, to);
                return;
            case LINKED_IN:
                n.linkedIn = flag(s, from, to);
                return;
            case REMOVABLE:
                n.removable = flag(s, from, to);
                return;
            case PREINSTALLED:
                n.preinstalled = flag(s, from, to);
                return;
            case MODIFIABLE:
                n.modifiable = flag(s, from, to);
                return;
            case MODIFIABLE_CONTENT:
                n.modifiableContent = flag(s, from, to);
                return;
            case CLASS:
                if (!suite) {
                    n.className = s.substring(from, to);
                    return;
                }
                break;
            default:
                if (suite && suiteAttribute(n, tag, s, from, to)) {
                    return;
                }
                break;
        }
        warn(s.substring(tagFrom, tagTo));
    }

    /** The attributes only a suite has; false for any other tag. */
    private boolean suiteAttribute(RegistryNode n, int tag, String s, int from, int to) {
        switch (tag) {
            case NUM:
                pendingCount = Integer.parseInt(s.substring(from, to));
                return true;
            case NETWORK:
                return true;
            case INSTALL_TIME:
                try {
                    n.installTime = Long.parseLong(s.substring(from, to));
                } catch (NumberFormatException e) {
                    // a time that does not parse is left out
                }
                return true;
            default:
                return suiteText(n, tag, s.substring(from, to));
        }
    }

    /** The suite attributes that are plain texts; false for any other tag. */
    private static boolean suiteText(RegistryNode n, int tag, String value) {
        switch (tag) {
            case ROOT:
                n.root = value;
                break;
            case DOMAIN:
                n.domain = value;
                break;
            case PERMISSIONS:
                n.permissions = value;
                break;
            case FG_PERMISSIONS:
                n.fgPermissions = value;
                break;
            case ROOT_KEY_HASH:
                n.rootKeyHash = value;
                break;
            case ROOT_CERT_HASH:
                n.rootCertHash = value;
                break;
            case SIGNING_INFO:
                n.signingInfo = value;
                break;
            case REAL_NAME:
                n.realName = value;
                break;
            case VENDOR:
                n.vendor = value;
                break;
            case SUITE_ID:
                n.suiteId = value;
                break;
            case VERSION:
                n.version = value;
                break;
            default:
                return false;
        }
        return true;
    }

    /** The container's records end: the next ones go to its parent, after it. */
    private void closeContainer() {
        lastLinked = container;
        container = container.parent;
    }

    private RegistryNode add(int kind, String name) {
        RegistryNode n = new RegistryNode(kind, name);
        RegistryNode last = lastLinked;
        if (last != null && last.parent == container && last.next == null) {
            SelectorStream.linkAfter(n, last);
        } else {
            SelectorStream.link(n, container);
        }
        lastLinked = n;
        return n;
    }

    /** An unknown or misplaced record: warned about, and its fields go to a node outside the tree. */
    private void skipRecord(String tag) {
        warn(tag);
        current = new RegistryNode(-1, null);
    }

    private void checkSuite(RegistryNode suite) throws IOException {
        if (pendingCount != suite.childCount || suite.root == null) {
            throw new IOException("suite " + suite.name + ": " + suite.childCount + " MIDlets, num "
                    + pendingCount + (suite.root == null ? ", no root" : ""));
        }
    }

    /** A suite whose reading failed leaves the tree. */
    private void dropOpenSuite() {
        if (container.kind == RegistryNode.SUITE) {
            SelectorStream.unlinkNode(container);
            container = container.parent;
        }
    }

    /** True for the value "Y". */
    private static boolean flag(String s, int from, int to) {
        return to - from == 1 && s.charAt(from) == 'Y';
    }

    private static void warn(String tag) {
        System.out.println("WARNING ams.SelectorStream.parseField: Illegal Tag " + tag
                + "\n    selector.utf might have been written with a different combination of ifdefs");
    }
}
