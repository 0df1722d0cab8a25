package com.torv.vm.objects;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MemberLookup;

/**
 * Finding an interned String by its modified UTF-8 form, for native code
 * and the symbol data: the image's intern table first, then the table of the
 * strings interned at run time, both chained through each String's `next`
 * link. java.lang.String hands over its tables when it creates them.
 */
public final class InternTable {
    private static String[] imageTable;
    private static String[] runtimeTable;
    /** Byte offset of String's `next` link, found in its field rows on first use. */
    private static int nextOffset;

    /** Called by String whenever it (re)creates its tables. */
    public static void setTables(String[] image, String[] runtime) {
        imageTable = image;
        runtimeTable = runtime;
    }

    /** Buckets of the run-time table, 0 before String made it. */
    public static int runtimeBuckets() {
        return runtimeTable == null ? 0 : runtimeTable.length;
    }

    /**
     * An installed suite brings its own interned strings, already chained:
     * bucket i of the run-time table starts at the String at address
     * heads[i] (none for 0). The table is String's own, changed in place,
     * so String's insertion test sees the change.
     */
    public static void startRuntimeChains(int[] heads) {
        String[] table = runtimeTable;
        if (table == null || heads.length != table.length) {
            throw new Error("intern table of another size");
        }
        for (int i = 0; i < heads.length; i++) {
            table[i] = (String) Memory.objectAt(heads[i]);
        }
    }

    /**
     * The interned String whose characters are the selected characters of
     * the NUL-terminated modified UTF-8 at utf (indexes start to start +
     * length - 1; all of them when length is negative, with start 0), '/'
     * read as '.' when slashToDot; null when none is interned.
     */
    public static String findUtf8(int utf, int start, int length, boolean slashToDot) {
        char[] chars = selected(utf, start, length, slashToDot);
        int h = 0;
        for (int i = 0; i < chars.length; i++) {
            h = 31 * h + chars[i];
        }
        String found = find(imageTable, h, chars);
        return found != null ? found : find(runtimeTable, h, chars);
    }

    /** Whether the String's characters are the selected characters of the UTF-8 at utf. */
    public static boolean matches(String s, int utf, int start, int length, boolean slashToDot) {
        return s != null && sameChars(s, selected(utf, start, length, slashToDot));
    }

    private static String find(String[] table, int h, char[] chars) {
        if (table == null || table.length == 0) {
            return null;
        }
        for (String s = table[h & (table.length - 1)]; s != null; s = next(s)) {
            if (sameChars(s, chars)) {
                return s;
            }
        }
        return null;
    }

    private static boolean sameChars(String s, char[] chars) {
        if (s.length() != chars.length) {
            return false;
        }
        for (int i = 0; i < chars.length; i++) {
            if (s.charAt(i) != chars[i]) {
                return false;
            }
        }
        return true;
    }

    /** The characters with index start to start + length - 1 (from start to the end when length is negative). */
    private static char[] selected(int utf, int start, int length, boolean slashToDot) {
        char[] all = new char[Utf8.count(utf, Utf8.TERMINATED)];
        Utf8.decode(utf, Utf8.TERMINATED, slashToDot, all);
        int from = Math.max(0, Math.min(start, all.length));
        int to = length < 0 ? all.length : Math.min(all.length, from + length);
        char[] chars = new char[to - from];
        System.arraycopy(all, from, chars, 0, chars.length);
        return chars;
    }

    private static String next(String s) {
        if (nextOffset == 0) {
            nextOffset = fieldOffset(ClassRegistry.findClass("java.lang.String", true), "next");
        }
        return (String) Memory.objectAt(Memory.loadWord(Memory.addressOf(s) + nextOffset));
    }

    private static int fieldOffset(int cls, String name) {
        int offset = MemberLookup.declaredInstanceFieldOffset(cls, name);
        if (offset < 0) {
            throw new Error();
        }
        return offset;
    }

    private InternTable() {
    }
}
