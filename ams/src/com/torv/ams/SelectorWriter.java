package com.torv.ams;

/**
 * The text of "selector.utf" for a registry tree (the format is drawn at
 * SelectorStream). Each record is the kind, '=' and the name; each further
 * field stands on a continuation line of its own (", \" line feed, tab).
 * Values escape '\' and ',' with a backslash. A line feed, carriage return
 * or U+001A inside a value cannot be read back, so each is written as a
 * blank instead of breaking the record.
 */
final class SelectorWriter {
    private final StringBuffer out = new StringBuffer(128);

    /** The whole file's text for the tree under top. */
    static String text(RegistryNode top, int nextRoot, boolean tckRunnerEnabled) {
        SelectorWriter w = new SelectorWriter();
        w.out.append("nextroot=").append(nextRoot).append('\n');
        if (tckRunnerEnabled) {
            w.out.append("enabletckrunner=Y\n");
        }
        for (RegistryNode c = top.firstChild; c != null; c = c.next) {
            w.record(c);
        }
        return w.out.toString();
    }

    private void record(RegistryNode n) {
        if (n.kind < 0 || n.kind == RegistryNode.RESERVED || n.kind > RegistryNode.COMMAND) {
            return;
        }
        out.append(SelectorStream.kindName(n.kind)).append('=');
        escape(n.name);
        if (n.icon != null) {
            field("icon", n.icon);
        }
        if (n.nameId != 0) {
            field("i18n-name", Integer.toString(n.nameId));
        }
        if (n.hidden) {
            field("hidden", "Y");
        }
        if (n.linkedIn) {
            field("linked-in", "Y");
        }
        switch (n.kind) {
        case RegistryNode.FOLDER:
            flag("modifiable", n.modifiable);
            flag("removable", n.removable);
            flag("modifiableContent", n.modifiableContent);
            out.append('\n');
            for (RegistryNode c = n.firstChild; c != null; c = c.next) {
                record(c);
            }
            out.append("endfolder=\n");
            break;
        case RegistryNode.SUITE:
            suite(n);
            break;
        case RegistryNode.MIDLET:
            if (n.className != null) {
                field("class", n.className);
            }
            out.append('\n');
            break;
        default:
            out.append('\n');
            break;
        }
    }

    private void suite(RegistryNode n) {
        if (n.realName != null && !n.realName.equals(n.name)) {
            field("real-name", n.realName);
        }
        optional("vendor", n.vendor);
        optional("root", n.root);
        field("num", Integer.toString(n.childCount));
        flag("preinstalled", n.preinstalled);
        optional("domain", n.domain);
        flag("removable", n.removable);
        optional("rootKeyHash", n.rootKeyHash);
        optional("rootCertHash", n.rootCertHash);
        optional("signingInfo", n.signingInfo);
        optional("permissions", n.permissions);
        optional("fg_permissions", n.fgPermissions);
        field("install_time", Long.toString(n.installTime));
        optional("suiteId", n.suiteId);
        optional("version", n.version);
        out.append('\n');
        for (RegistryNode c = n.firstChild; c != null; c = c.next) {
            record(c);
        }
    }

    private void optional(String tag, String value) {
        if (value != null) {
            field(tag, value);
        }
    }

    private void flag(String tag, boolean value) {
        field(tag, value ? "Y" : "N");
    }

    private void field(String tag, String value) {
        out.append(", \\\n\t").append(tag).append('=');
        escape(value);
    }

    private void escape(String value) {
        if (value == null) {
            return;
        }
        int length = value.length();
        for (int i = 0; i < length; i++) {
            char c = value.charAt(i);
            if (c == '\\' || c == ',') {
                out.append('\\').append(c);
            } else if (c == '\n' || c == '\r' || c == '\u001a') {
                out.append(' ');
            } else {
                out.append(c);
            }
        }
    }
}
