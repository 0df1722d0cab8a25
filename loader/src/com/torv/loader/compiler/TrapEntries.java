package com.torv.loader.compiler;

/**
 * The code addresses of the two runtime trap entries that the linker puts in
 * place of a member that cannot be called: the Error trap (a missing or
 * abstract implementation, a member that failed to link) and the
 * NoClassDefFoundError trap (a member of a class that could not be found).
 *
 * The entries are compiled runtime code whose addresses shared code cannot
 * know by itself: the image builder sets them once it has placed that code,
 * and the runtime's boot sets them from the image before anything is linked.
 */
public final class TrapEntries {
    private static int error;
    private static int noClassDef;

    public static void set(int errorEntry, int noClassDefEntry) {
        error = errorEntry;
        noClassDef = noClassDefEntry;
    }

    /** The Error trap entry. */
    public static int error() {
        return checked(error);
    }

    /** The NoClassDefFoundError trap entry. */
    public static int noClassDef() {
        return checked(noClassDef);
    }

    /** Whether address is one of the two trap entries (false while they are unset). */
    public static boolean isTrap(int address) {
        return address != 0 && (address == error || address == noClassDef);
    }

    /** An unset entry would put a call to address 0 into a table: refuse it. */
    private static int checked(int entry) {
        if (entry == 0) {
            throw new IllegalStateException("trap entries not set");
        }
        return entry;
    }

    private TrapEntries() {
    }
}
