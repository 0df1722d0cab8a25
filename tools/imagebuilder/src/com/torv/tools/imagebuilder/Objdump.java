package com.torv.tools.imagebuilder;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * ARM-state code as the cross toolchain's objdump prints it: one line per
 * word, "mnemonic operands", comments dropped, branch targets as offsets
 * from the start of the bytes. A developer aid and a test oracle, never
 * part of producing the image.
 */
public final class Objdump {
    private static final Pattern LINE = Pattern.compile("^\\s*([0-9a-f]+):\\s+([0-9a-f]{8})\\s+(.*)$");

    private Objdump() {
    }

    /** True for b and bl with any condition (not the unconditional-space blx). */
    public static boolean isBranch(int word) {
        return (word & 0x0E000000) == 0x0A000000 && (word >>> 28) != 15;
    }

    /** The target of the branch word at address. */
    public static int branchTarget(int address, int word) {
        return address + 8 + (word << 8 >> 6);
    }

    /** objdump's text for each word of the code. */
    public static List<String> of(byte[] code) {
        try {
            Path dir = Files.createTempDirectory("compiled");
            Path bin = dir.resolve("code.bin");
            try {
                Files.write(bin, code);
                Process process = new ProcessBuilder("arm-linux-gnueabi-objdump", "-D", "-b", "binary", "-marm",
                        bin.toString()).redirectErrorStream(true).start();
                String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
                if (process.waitFor() != 0) {
                    throw new IllegalStateException("objdump failed: " + output);
                }
                List<String> lines = new ArrayList<>();
                for (String line : output.split("\n")) {
                    Matcher m = LINE.matcher(line);
                    if (m.matches()) {
                        lines.add(m.group(3).replaceAll("\\s*;.*$", "").replaceAll("\\s+", " ").trim());
                    }
                }
                return lines;
            } finally {
                Files.deleteIfExists(bin);
                Files.delete(dir);
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException(e);
        }
    }
}
