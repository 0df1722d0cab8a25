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
     * without escapes is taken as it stands; only one with escapes is
     * copied character by character (an escaped line end continues the
     * line; carriage returns and end-of-file marks are dropped anywhere).
     */
    private void scan(String text) throws IOException {
        int length = text.length();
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
                char c = text.charAt(j);
                if (c == ',' || c == '\n') {
                    break;
                }
                if (c == '\\') {
                    if (leading && j + 1 < length && text.charAt(j + 1) == '\n') {
                        from = j + 2;
                    } else {
                        simple = false;
                    }
                    // The escaped character comes after any dropped ones.
                    j++;
                    while (j < length && isDropped(text.charAt(j))) {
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
            String f = simple ? text.substring(from, j) : unescaped(text, i, j);
            if (j < length) {
                endField(f);
                if (text.charAt(j) == '\n') {
                    current = null;
                }
            } else if (f.length() > 0) {
                endField(f);
            }
            i = j + 1;
        }
    }

    private static boolean isDropped(char c) {
        return c == '\r' || c == '\u001a';
    }

    /** The field text[from, to) with its escapes resolved. */
    private String unescaped(String text, int from, int to) {
        field.setLength(0);
        boolean escaped = false;
        for (int k = from; k < to; k++) {
            char c = text.charAt(k);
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

    private void endField(String text) throws IOException {
        int equals = text.indexOf('=');
        if (equals < 0) {
            if (current == null && text.trim().length() == 0) {
                return;
            }
            throw new IOException(text);
        }
        String tag = text.substring(0, equals).trim();
        String value = text.substring(equals + 1).trim();
        if (current == null) {
            startRecord(tag, value);
        } else {
            attribute(tag, value);
        }
    }

    private void startRecord(String tag, String value) throws IOException {
        if (!tag.equals("midlet") && container.kind == RegistryNode.SUITE) {
            checkSuite(container);
            container = container.parent;
        }
        if (tag.equals("nextroot")) {
            nextRoot = Integer.parseInt(value);
        } else if (tag.equals("enabletckrunner")) {
            tckRunnerEnabled = value.equals("Y");
        } else if (tag.equals("midlet")) {
            if (container.kind != RegistryNode.SUITE) {
                skipRecord(tag);
                return;
            }
            current = add(RegistryNode.MIDLET, value);
            current.number = container.childCount;
        } else if (tag.equals("endfolder")) {
            if (container == top || container.kind != RegistryNode.FOLDER) {
                skipRecord(tag);
                return;
            }
            container = container.parent;
        } else if (tag.equals("folder")) {
            current = add(RegistryNode.FOLDER, value);
            container = current;
        } else if (tag.equals("suite")) {
            current = add(RegistryNode.SUITE, value);
            current.realName = value;
            container = current;
            pendingCount = -1;
        } else if (tag.equals("command")) {
            current = add(RegistryNode.COMMAND, value);
            current.realName = value;
        } else {
            skipRecord(tag);
        }
    }

    private void attribute(String tag, String value) {
        RegistryNode n = current;
        if (n.kind < 0) {
            return; // a skipped record: its fields go nowhere
        }
        boolean suite = n.kind == RegistryNode.SUITE;
        if (tag.equals("icon")) {
            n.icon = value;
            n.iconState = 1;
        } else if (tag.equals("i18n-name")) {
            n.nameId = Integer.parseInt(value);
            n.name = MessageFormatter.registryText(n.nameId);
        } else if (tag.equals("hidden")) {
            n.hidden = flag(value);
        } else if (tag.equals("linked-in")) {
            n.linkedIn = flag(value);
        } else if (tag.equals("removable")) {
            n.removable = flag(value);
        } else if (tag.equals("preinstalled")) {
            n.preinstalled = flag(value);
        } else if (tag.equals("modifiable")) {
            n.modifiable = flag(value);
        } else if (tag.equals("modifiableContent")) {
            n.modifiableContent = flag(value);
        } else if (suite && suiteText(n, tag, value)) {
            return;
        } else if (suite && tag.equals("num")) {
            pendingCount = Integer.parseInt(value);
        } else if (suite && tag.equals("network")) {
            return;
        } else if (suite && tag.equals("install_time")) {
            try {
                n.installTime = Long.parseLong(value);
            } catch (NumberFormatException e) {
                // a time that does not parse is left out
            }
        } else if (!suite && tag.equals("class")) {
            n.className = value;
        } else {
            warn(tag);
        }
    }

    /** The suite attributes that are plain texts; false for any other tag. */
    private static boolean suiteText(RegistryNode n, String tag, String value) {
        if (tag.equals("root")) {
            n.root = value;
        } else if (tag.equals("domain")) {
            n.domain = value;
        } else if (tag.equals("permissions")) {
            n.permissions = value;
        } else if (tag.equals("fg_permissions")) {
            n.fgPermissions = value;
        } else if (tag.equals("rootKeyHash")) {
            n.rootKeyHash = value;
        } else if (tag.equals("rootCertHash")) {
            n.rootCertHash = value;
        } else if (tag.equals("signingInfo")) {
            n.signingInfo = value;
        } else if (tag.equals("real-name")) {
            n.realName = value;
        } else if (tag.equals("vendor")) {
            n.vendor = value;
        } else if (tag.equals("suiteId")) {
            n.suiteId = value;
        } else if (tag.equals("version")) {
            n.version = value;
        } else {
            return false;
        }
        return true;
    }

    private RegistryNode add(int kind, String name) {
        RegistryNode n = new RegistryNode(kind, name);
        SelectorStream.link(n, container);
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

    private static boolean flag(String value) {
        return value.equals("Y");
    }

    private static void warn(String tag) {
        System.out.println("WARNING ams.SelectorStream.parseField: Illegal Tag " + tag
                + "\n    selector.utf might have been written with a different combination of ifdefs");
    }
}
