package com.torv.tools.imagebuilder;

import java.util.List;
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
    /** The trial's code blocks in the order compiled (sizes and loops), or null for the trial pass. */
    final List<CodePlacement.Block> codeBlocks;

    BuildPlan(int imageBase, int staticsBase, Map<String, Integer> areaSizes, int referenceStatics,
            Map<String, Integer> typeBlockOffsets, List<CodePlacement.Block> codeBlocks) {
        this.imageBase = imageBase;
        this.staticsBase = staticsBase;
        this.areaSizes = areaSizes;
        this.referenceStatics = referenceStatics;
        this.typeBlockOffsets = typeBlockOffsets;
        this.codeBlocks = codeBlocks;
    }

    /** The trial pass: room for every area and for up to 1023 reference statics. */
    static BuildPlan trial(int imageBase, int staticsBase) {
        return new BuildPlan(imageBase, staticsBase, null, 1023, null, null);
    }
}
