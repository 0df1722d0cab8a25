package com.torv.i18n;

/**
 * The runtime's own user-visible texts, fetched by group and key from the
 * port layer's language resources (in the user's language) and filled with
 * numbered arguments. One formatter serves the whole process: the
 * subclass SystemMessageFormatter makes it once at boot.
 *
 * In a text, %1 to %9 stand for the first to the ninth argument ("???"
 * when there are fewer arguments, "null" for a null one); a '%' followed by
 * any other char gives a single '%' and drops that char, and a '%' that
 * ends the text stays. A text without arguments is returned as it is.
 */
public abstract class MessageFormatter {
    /** Groups of the runtime's texts. */
    static final int UI_GROUP = 2;
    static final int AMS_GROUP = 4;
    static final int REGISTRY_GROUP = 6;
    static final int PIM_GROUP = 7;

    private static MessageFormatter instance;

    /** The work buffer of substitution; holding its lock serialises callers. */
    private final StringBuffer buffer = new StringBuffer(512);

    MessageFormatter() {
        instance = this;
    }

    /** The process-wide formatter. */
    public static MessageFormatter getInstance() {
        return instance;
    }

    /**
     * The text of group and key with args substituted; "I18N:" + group + "-"
     * + key when the language resources have no such text.
     */
    public String format(int group, int key, String[] args) {
        String text = getLocalizedString(group, key);
        if (text == null) {
            return "I18N:" + group + "-" + key;
        }
        if (args == null) {
            return text;
        }
        synchronized (buffer) {
            buffer.setLength(0);
            int length = text.length();
            int from = 0;
            while (true) {
                int percent = text.indexOf('%', from);
                if (percent < 0 || percent == length - 1) {
                    appendRange(text, from, length);
                    break;
                }
                appendRange(text, from, percent);
                char selector = text.charAt(percent + 1);
                if (selector >= '1' && selector <= '9') {
                    int index = selector - '1';
                    buffer.append(index < args.length ? args[index] : "???");
                } else {
                    buffer.append('%');
                }
                from = percent + 2;
            }
            return buffer.toString();
        }
    }

    /** A text of the user-interface peer. */
    public static String uiText(int key) {
        return instance.format(UI_GROUP, key, null);
    }

    /** A localized name of the suite registry. */
    public static String registryText(int key) {
        return instance.format(REGISTRY_GROUP, key, null);
    }

    /** A PIM field or attribute label. */
    public static String pimText(int key) {
        return instance.format(PIM_GROUP, key, null);
    }

    private void appendRange(String text, int from, int to) {
        for (int i = from; i < to; i++) {
            buffer.append(text.charAt(i));
        }
    }

    /**
     * The text numbered group * 1000 + key in the language resources; null
     * when there is none, "<unknown>" for a group they refuse.
     */
    private static native String getLocalizedString(int group, int key);
}
