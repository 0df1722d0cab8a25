package com.torv.tools.imagebuilder;

/**
 * The 64-word header at the image base; addresses are absolute.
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
 * other words 0
 * </pre>
 *
 * Words 32-35 double as the allocator's end-of-free-list block (link at
 * word 34, size at word 35). The static-initialiser list's address is not in
 * the header; the boot code finds it through its own symbol.
 */
final class ImageHeader {
    static final int WORDS = 64;
    static final int SIZE = 4 * WORDS;

    static final int STATICS_START = 4;
    static final int STATICS_END = 5;
    static final int IMAGE_BASE = 6;
    static final int INTERN_TABLE = 12;
    static final int CLASS_LIST = 13;
    static final int IDENTITY_STAMP = 15;
    static final int REFERENCE_STATICS_START = 22;
    static final int REFERENCE_STATICS_END = 23;
    static final int MONITOR_SLOTS = 27;
    static final int PROPERTY_TABLE = 30;
    static final int MAP_DIRECTORY = 33;
    static final int COMPILER_OPTIONS = 21;

    static void write(SimulatedMemory memory, int header, ImagePass pass, int stamp, int internTable,
            int classList, int mapDirectory) {
        int[] words = new int[WORDS];
        words[STATICS_START] = pass.statics.start();
        words[STATICS_END] = pass.statics.end();
        words[IMAGE_BASE] = header;
        words[10] = 0x29;
        words[11] = 0x105D1005;
        words[INTERN_TABLE] = internTable;
        words[CLASS_LIST] = classList;
        words[14] = 0x60400;
        words[IDENTITY_STAMP] = stamp;
        words[19] = 22000;
        words[20] = 0x8000;
        words[COMPILER_OPTIONS] = ImagePass.COMPILER_OPTION_BITS;
        words[REFERENCE_STATICS_START] = pass.statics.start();
        words[REFERENCE_STATICS_END] = pass.statics.referenceEnd();
        words[MONITOR_SLOTS] = pass.monitorSlots();
        words[28] = 12500;
        words[29] = 0x401;
        words[PROPERTY_TABLE] = pass.propertyTable();
        words[31] = 64;
        words[32] = 10000;
        words[MAP_DIRECTORY] = mapDirectory;
        words[35] = 0x7FFFFFFF;
        for (int i = 0; i < WORDS; i++) {
            boolean address = i == INTERN_TABLE || i == CLASS_LIST || i == PROPERTY_TABLE || i == IMAGE_BASE
                    || (i == MAP_DIRECTORY && mapDirectory != -1);
            if (address) {
                memory.storeReference(header + 4 * i, words[i]);
            } else {
                memory.storeWord(header + 4 * i, words[i]);
            }
        }
    }

    private ImageHeader() {
    }
}
