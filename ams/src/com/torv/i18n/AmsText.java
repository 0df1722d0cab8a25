package com.torv.i18n;

import javax.microedition.lcdui.Command;

/**
 * The application manager's texts and command labels (group 4 of the
 * runtime's texts), through the process-wide formatter.
 */
public final class AmsText {
    /** The text of key with args substituted. */
    public static String get(int key, String[] args) {
        return MessageFormatter.getInstance().format(MessageFormatter.AMS_GROUP, key, args);
    }

    /** The text of key as it is. */
    public static String get(int key) {
        return get(key, (String[]) null);
    }

    /** The text of key with arg for %1. */
    public static String get(int key, String arg) {
        return get(key, new String[] {arg});
    }

    /**
     * A command labelled with the texts of shortKey and longKey; when both
     * keys are the same, the one text fetched serves as both labels.
     */
    public static Command newCommand(int shortKey, int longKey, int type, int priority) {
        String shortLabel = get(shortKey);
        String longLabel = longKey == shortKey ? shortLabel : get(longKey);
        return new Command(shortLabel, longLabel, type, priority);
    }

    private AmsText() {
    }
}
