package com.torv.vm.layout;

/**
 * Word numbers of the 64-word header at the image base; addresses in it are
 * absolute. The image builder writes the header, the runtime reads it.
 *
 * <pre>
 * word  content
 *  4, 5 statics area start and end (exclusive)      22, 23 reference statics start and end
 *  6    the image base                               27     monitor slots preassigned to image objects
 * 10    0x29        11 0x105D1005   14 0x60400       28     stack headroom 12500
 * 12    intern table (String[2048])                  29     0x401
 * 13    class list (Class[] in class-number order)   30     built-in property table (String[16][])
 * 15    identity stamp of this build                 31     thread table size 64
 * 19    initial thread stack 22000                   32     tick period 10000 microseconds
 * 20    maximum thread stack 0x8000                  33     safepoint-map directory, 0xFFFFFFFF: none
 * 21    compiler options 0x02440F00                  35     0x7FFFFFFF
 * 24    runtime entries (int[]: the addresses of the compiler's runtime entries in
 *       the order of its registry, then the Error and NoClassDefFoundError traps)
 * other words 0
 * </pre>
 *
 * Words 10, 11, 14 and 29 are builder words that nothing interprets. Words
 * 32-35 double as the allocator's end-of-free-list block (link at word 34,
 * size at word 35). The static-initialiser list's address is not in the
 * header; the boot code finds it through its own symbol.
 */
public final class ImageHeaderWords {
    public static final int WORDS = 64;
    public static final int SIZE = 4 * WORDS;

    public static final int STATICS_START = 4;
    public static final int STATICS_END = 5;
    public static final int IMAGE_BASE = 6;
    public static final int FIRST_BUILDER_WORD = 10;
    public static final int SECOND_BUILDER_WORD = 11;
    public static final int INTERN_TABLE = 12;
    public static final int CLASS_LIST = 13;
    public static final int THIRD_BUILDER_WORD = 14;
    public static final int IDENTITY_STAMP = 15;
    public static final int INITIAL_STACK = 19;
    public static final int MAXIMUM_STACK = 20;
    public static final int COMPILER_OPTIONS = 21;
    public static final int REFERENCE_STATICS_START = 22;
    public static final int REFERENCE_STATICS_END = 23;
    public static final int RUNTIME_ENTRIES = 24;
    public static final int MONITOR_SLOTS = 27;
    public static final int STACK_HEADROOM = 28;
    public static final int FOURTH_BUILDER_WORD = 29;
    public static final int PROPERTY_TABLE = 30;
    public static final int THREAD_TABLE_SIZE = 31;
    public static final int TICK_PERIOD = 32;
    public static final int MAP_DIRECTORY = 33;
    /** The end-of-free-list block: its first word, and its size word. */
    public static final int FREE_LIST_END = 32;
    public static final int FREE_LIST_END_SIZE = 35;

    private ImageHeaderWords() {
    }
}
