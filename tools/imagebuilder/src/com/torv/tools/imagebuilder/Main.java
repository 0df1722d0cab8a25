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
 *              --out-asm image.S --out-bin image.bin --out-layout image_layout.h
 *              [--out-layout-asm image_layout_asm.h]
 *              [--list pkg.Class.method]... jar...
 * </pre>
 *
 * Reads every class file of the jars (the preverified runtime classes),
 * builds the image and writes it for the native build, then reports the
 * compiled code per package. Any fault in the input fails the build with a
 * message naming the class. --list prints the code of the named methods
 * (every overload) with their reference maps and handler tables; --out-map
 * writes the address, size and name of every compiled method;
 * --out-layout-asm writes the layout constants for the assembler.
 */
public final class Main {
    public static void main(String[] args) throws IOException {
        List<Path> natives = new ArrayList<>();
        Path asm = null;
        Path bin = null;
        Path layout = null;
        Path layoutAsm = null;
        Path map = null;
        int imageBase = 0;
        int staticsBase = 0;
        List<Path> jars = new ArrayList<>();
        List<String> listings = new ArrayList<>();
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--image-base" -> imageBase = Integer.decode(args[++i]);
                case "--statics-base" -> staticsBase = Integer.decode(args[++i]);
                case "--natives" -> natives.add(Paths.get(args[++i]));
                case "--out-asm" -> asm = Paths.get(args[++i]);
                case "--out-bin" -> bin = Paths.get(args[++i]);
                case "--out-layout" -> layout = Paths.get(args[++i]);
                case "--out-layout-asm" -> layoutAsm = Paths.get(args[++i]);
                case "--list" -> listings.add(args[++i]);
                case "--out-map" -> map = Paths.get(args[++i]);
                default -> jars.add(Paths.get(args[i]));
            }
        }
        if (imageBase == 0 || staticsBase == 0 || natives.isEmpty() || asm == null || bin == null || layout == null
                || jars.isEmpty()) {
            System.err.println("usage: imagebuilder --image-base ADDR --statics-base ADDR --natives FILE"
                    + " --out-asm FILE --out-bin FILE --out-layout FILE jar...");
            System.exit(2);
        }
        try {
            ImageBuilder builder = new ImageBuilder(readClasses(jars), NativeBindings.read(natives), imageBase, staticsBase);
            long start = System.nanoTime();
            ImagePass image = builder.build();
            long millis = (System.nanoTime() - start) / 1_000_000;
            ImageBuilder.write(image, asm, bin, layout);
            if (layoutAsm != null) {
                LayoutHeader.writeAssembler(layoutAsm);
            }
            report(image, millis);
            if (map != null) {
                java.nio.file.Files.writeString(map, image.listing.map());
            }
            for (String method : listings) {
                System.out.print(image.listing(method));
            }
        } catch (RuntimeException | Error e) {
            System.err.println("imagebuilder: " + e.getMessage());
            if (System.getenv("TORV_BUILDER_TRACE") != null) {
                e.printStackTrace();
            }
            System.exit(1);
        }
    }

    /** Compiled code per package and in total. */
    private static void report(ImagePass image, long millis) {
        int total = 0;
        StringBuilder text = new StringBuilder();
        for (var entry : image.codeSizes.entrySet()) {
            text.append(String.format("  %-36s %8d%n", entry.getKey(), entry.getValue()));
            total += entry.getValue();
        }
        System.out.printf("imagebuilder: %d methods, %d bytes of code, built in %d ms (two passes)%n%s",
                image.compiledMethods, total, millis, text);
        long compileMillis = image.compileNanos / 1_000_000;
        long perSecond = image.compileNanos > 0 ? image.bytecodeBytes * 1_000_000_000L / image.compileNanos : 0;
        System.out.printf("imagebuilder: compiled %d bytes of bytecode in %d ms (final pass), %d bytes/s%n",
                image.bytecodeBytes, compileMillis, perSecond);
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
