package com.torv.tools.imagebuilder;

import static com.torv.vm.layout.ImageHeaderWords.*;

/**
 * Writes the image header; its words and their meaning are drawn in
 * com.torv.vm.layout.ImageHeaderWords, which the runtime reads them by.
 */
final class ImageHeader {
    static void write(SimulatedMemory memory, int header, ImagePass pass, int stamp, int internTable,
            int classList, int mapDirectory) {
        int[] words = new int[WORDS];
        words[STATICS_START] = pass.statics.start();
        words[STATICS_END] = pass.statics.end();
        words[IMAGE_BASE] = header;
        words[FIRST_BUILDER_WORD] = 0x29;
        words[SECOND_BUILDER_WORD] = 0x105D1005;
        words[INTERN_TABLE] = internTable;
        words[CLASS_LIST] = classList;
        words[THIRD_BUILDER_WORD] = 0x60400;
        words[IDENTITY_STAMP] = stamp;
        words[INITIAL_STACK] = 22000;
        words[MAXIMUM_STACK] = 0x8000;
        words[COMPILER_OPTIONS] = ImagePass.COMPILER_OPTION_BITS;
        words[REFERENCE_STATICS_START] = pass.statics.start();
        words[REFERENCE_STATICS_END] = pass.statics.referenceEnd();
        words[MONITOR_SLOTS] = pass.monitorSlots();
        words[STACK_HEADROOM] = 12500;
        words[FOURTH_BUILDER_WORD] = 0x401;
        words[PROPERTY_TABLE] = pass.propertyTable();
        words[THREAD_TABLE_SIZE] = 64;
        words[TICK_PERIOD] = 10000;
        words[MAP_DIRECTORY] = mapDirectory;
        words[RUNTIME_ENTRIES] = pass.runtimeEntryTable();
        words[FREE_LIST_END_SIZE] = 0x7FFFFFFF;
        for (int i = 0; i < WORDS; i++) {
            boolean address = i == INTERN_TABLE || i == CLASS_LIST || i == PROPERTY_TABLE || i == IMAGE_BASE
                    || i == RUNTIME_ENTRIES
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
