package com.torv.tools.imagebuilder;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * Command line of the image builder:
 *
 * <pre>
 * imagebuilder --image-base ADDR --statics-base ADDR --natives natives.txt
 *              --out-asm image.S --out-bin image.bin --out-layout image_layout.h jar...
 * </pre>
 *
 * Reads every class file of the jars (the preverified runtime classes),
 * builds the image and writes it for the native build. Any fault in the
 * input fails the build with a message naming the class.
 */
public final class Main {
    public static void main(String[] args) throws IOException {
        Path natives = null;
        Path asm = null;
        Path bin = null;
        Path layout = null;
        int imageBase = 0;
        int staticsBase = 0;
        List<Path> jars = new ArrayList<>();
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--image-base" -> imageBase = Integer.decode(args[++i]);
                case "--statics-base" -> staticsBase = Integer.decode(args[++i]);
                case "--natives" -> natives = Paths.get(args[++i]);
                case "--out-asm" -> asm = Paths.get(args[++i]);
                case "--out-bin" -> bin = Paths.get(args[++i]);
                case "--out-layout" -> layout = Paths.get(args[++i]);
                default -> jars.add(Paths.get(args[i]));
            }
        }
        if (imageBase == 0 || staticsBase == 0 || natives == null || asm == null || bin == null || layout == null
                || jars.isEmpty()) {
            System.err.println("usage: imagebuilder --image-base ADDR --statics-base ADDR --natives FILE"
                    + " --out-asm FILE --out-bin FILE --out-layout FILE jar...");
            System.exit(2);
        }
        try {
            ImageBuilder builder = new ImageBuilder(readClasses(jars), NativeBindings.read(natives), imageBase, staticsBase);
            ImagePass image = builder.build();
            ImageBuilder.write(image, asm, bin, layout);
        } catch (RuntimeException | Error e) {
            System.err.println("imagebuilder: " + e.getMessage());
            if (System.getenv("TORV_BUILDER_TRACE") != null) {
                e.printStackTrace();
            }
            System.exit(1);
        }
    }

    static List<byte[]> readClasses(List<Path> jars) throws IOException {
        List<byte[]> classes = new ArrayList<>();
        for (Path jar : jars) {
            try (ZipFile zip = new ZipFile(jar.toFile())) {
                for (ZipEntry entry : Collections.list(zip.entries())) {
                    if (entry.getName().endsWith(".class")) {
                        try (InputStream in = zip.getInputStream(entry)) {
                            classes.add(in.readAllBytes());
                        }
                    }
                }
            }
        }
        return classes;
    }

    private Main() {
    }
}
