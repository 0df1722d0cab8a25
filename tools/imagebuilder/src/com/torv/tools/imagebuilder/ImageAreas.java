package com.torv.tools.imagebuilder;

import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The areas of the image in address order. The builder runs twice: the first
 * pass places every area far apart with room to spare and measures it; the
 * second places the areas back to back with exactly the measured sizes, so
 * that every address it writes is final. Nothing the builder writes depends
 * on an address value's size or encoding, so both passes lay out the same.
 */
final class ImageAreas {
    static final String[] ORDER = {
        "header", "code1", "code2", "typeBlocks", "objects", "properties", "symbols",
        "classList", "initializers", "characters", "internTable", "mapDirectory",
    };
    private static final int TRIAL_SPACING = 0x01000000;
    /**
     * The code regions have pages of their own: the emulator translates a
     * page's code again after every write into that page, and the header
     * (the allocator's free-list sentinel) and the objects are written while
     * Java runs.
     */
    private static final int PAGE = 4096;

    private final Map<String, SimulatedMemory.Region> regions = new LinkedHashMap<>();
    final int base;

    /** Trial layout (sizes null) or final layout from the measured sizes of a trial. */
    ImageAreas(SimulatedMemory memory, int base, Map<String, Integer> sizes) {
        this.base = base;
        int next = base;
        for (int i = 0; i < ORDER.length; i++) {
            String name = ORDER[i];
            if (sizes == null) {
                regions.put(name, memory.map(name, base + i * TRIAL_SPACING, TRIAL_SPACING));
            } else {
                int size = Math.max(8, (sizes.get(name) + 7) & ~7);
                if (name.equals("code1") || name.equals("code2") || name.equals("typeBlocks")) {
                    int aligned = (next + PAGE - 1) & -PAGE;
                    if (aligned != next) {
                        memory.map("padding before " + name, next, aligned - next); // zeros
                    }
                    next = aligned;
                }
                regions.put(name, memory.map(name, next, size));
                next += size;
            }
        }
    }

    SimulatedMemory.Region get(String name) {
        SimulatedMemory.Region region = regions.get(name);
        if (region == null) {
            throw new IllegalArgumentException("no image area " + name);
        }
        return region;
    }

    Map<String, Integer> measure() {
        Map<String, Integer> sizes = new LinkedHashMap<>();
        for (Map.Entry<String, SimulatedMemory.Region> e : regions.entrySet()) {
            sizes.put(e.getKey(), e.getValue().used());
        }
        return sizes;
    }

    /** End of the last area's used bytes (the second pass: the end of the image). */
    int end() {
        SimulatedMemory.Region last = regions.get(ORDER[ORDER.length - 1]);
        return last.start + ((last.used() + 7) & ~7);
    }
}
