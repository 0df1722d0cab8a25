package com.torv.tools.imagebuilder;

import java.io.IOException;
import java.nio.file.Path;
import java.security.SecureRandom;
import java.util.List;
import java.util.Map;

/**
 * Builds the prebuilt image from the runtime's class files: a trial pass
 * measures every area, the final pass lays the image out at its fixed
 * address with every address final, and the result is written for the
 * native build.
 */
final class ImageBuilder {
    private final ImageClasses classes;
    private final NativeBindings bindings;
    private final int stamp;
    private final int imageBase;
    private final int staticsBase;

    /** imageBase, staticsBase: where the native build links the image and its statics. */
    ImageBuilder(List<byte[]> classFiles, NativeBindings bindings, int imageBase, int staticsBase) throws IOException {
        this.imageBase = imageBase;
        this.staticsBase = staticsBase;
        this.classes = new ImageClasses(classFiles);
        this.bindings = bindings;
        // A fresh identity per build: compiled suites record it and are refused by another image.
        int s;
        do {
            s = new SecureRandom().nextInt();
        } while (s == 0 || s == -1);
        this.stamp = s;
    }

    ImagePass build() {
        BuildPlan trial = BuildPlan.trial(imageBase, staticsBase);
        ImagePass first = new ImagePass(classes, bindings.fresh(), trial, stamp);
        first.run();
        BuildPlan plan = first.measured(trial);
        ImagePass last = new ImagePass(classes, bindings, plan, stamp);
        last.run();
        Map<String, Integer> again = last.areas.measure();
        if (!again.equals(plan.areaSizes)) {
            throw new IllegalStateException("the two passes laid out different sizes: " + plan.areaSizes + " then " + again);
        }
        return last;
    }

    static void write(ImagePass image, Path asm, Path bin, Path layoutHeader) throws IOException {
        AsmWriter.write(image, asm, bin);
        LayoutHeader.write(image, layoutHeader);
    }
}
