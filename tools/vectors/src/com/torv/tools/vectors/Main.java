package com.torv.tools.vectors;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * Computes expected results of the arithmetic helpers with the JDK's own
 * arithmetic and writes them as vector files for the ARM tests.
 * Usage: Main output-directory
 */
public final class Main {
    /** Fixed so that a failing record can be reproduced. */
    static final long SEED = 0x746f7276L;

    /** Random operand pairs per operation, on top of the edge-value tables. */
    static final int RANDOM_RECORDS = 100_000;

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: Main output-directory");
            System.exit(2);
        }
        Path dir = Paths.get(args[0]);
        Files.createDirectories(dir);
        IntVectors.write(dir, SEED);
        FloatVectors.write(dir, SEED);
    }

    private Main() {}
}
