package com.torv.tools.imagebuilder;

import java.util.Map;

/** Where a pass lays out the image: fixed bases, and for the final pass the measured sizes. */
final class BuildPlan {
    final int imageBase;
    final int staticsBase;
    /** Bytes of each image area, or null for the trial pass. */
    final Map<String, Integer> areaSizes;
    /** Reference statics that precede the primitive statics. */
    final int referenceStatics;
    /** Each class's type-block offset in its area as the trial laid it out, or null for the trial pass. */
    final Map<String, Integer> typeBlockOffsets;

    BuildPlan(int imageBase, int staticsBase, Map<String, Integer> areaSizes, int referenceStatics,
            Map<String, Integer> typeBlockOffsets) {
        this.imageBase = imageBase;
        this.staticsBase = staticsBase;
        this.areaSizes = areaSizes;
        this.referenceStatics = referenceStatics;
        this.typeBlockOffsets = typeBlockOffsets;
    }

    /** The trial pass: room for every area and for up to 1023 reference statics. */
    static BuildPlan trial(int imageBase, int staticsBase) {
        return new BuildPlan(imageBase, staticsBase, null, 1023, null);
    }
}
