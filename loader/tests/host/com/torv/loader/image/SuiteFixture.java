package com.torv.loader.image;

import static org.junit.Assert.assertEquals;

import com.torv.loader.code.CodeSink;
import com.torv.loader.code.HostSuiteServices;
import com.torv.loader.compiler.TrapEntries;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Suites for the sink, linker, writer and reader tests: loaded classes made
 * as the loader leaves them (records in real memory, numbered by the
 * registry), code written into a sink the way the compiler writes it, the
 * device key, and the independent reading of image files by the Python tool.
 */
final class SuiteFixture {
    static final int ERROR_TRAP = 0x00800010;
    static final int NO_CLASS_DEF_TRAP = 0x00800020;
    /** A runtime entry outside every suite, in branch range of heap and pages: the target of absolute branches. */
    static final int RUNTIME_ENTRY = 0x3E800040;
    static final byte[] KEY = "device image key, 32 bytes long.".getBytes(StandardCharsets.US_ASCII);

    final HostSuiteServices services;

    SuiteFixture() {
        services = HostSuiteServices.install();
        TrapEntries.set(ERROR_TRAP, NO_CLASS_DEF_TRAP);
    }

    /** A linked loaded class extending superclass (java.lang.Object for 0), with a type block and a constructor in sink. */
    int newClass(String name, int superclass, PagedCodeSink sink) {
        int cls = services.image.memory.allocate(services.image.data, ObjectLayout.CLASS_RECORD_SIZE, 8);
        int classClass = services.image.cls("java.lang.Class");
        Memory.storeWord(cls + ObjectLayout.TYPE_BLOCK, Memory.loadWord(classClass + ObjectLayout.CLASS_TYPE_BLOCK));
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, ObjectLayout.CLASS_APPLICATION | ObjectLayout.ACC_PUBLIC
                | ObjectLayout.CLASS_LINKED);
        ClassRegistry.register(cls, new String(name));
        Memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, 16);
        Memory.storeWord(cls + ObjectLayout.CLASS_SUPERCLASS,
                superclass != 0 ? superclass : services.image.cls("java.lang.Object"));
        Memory.storeWord(cls + ObjectLayout.CLASS_VTABLE_INFO, 3 << 16 | 1);
        int tb = sink.allocData(null, 32) + 24;
        sink.writeWord(tb, 0);
        sink.writeWord(tb - 4, 16);
        Memory.storeWord(cls + ObjectLayout.CLASS_TYPE_BLOCK, tb);
        Memory.storeWord(cls + ObjectLayout.CLASS_CONSTRUCTOR, method(sink, 64, 8));
        Memory.storeWord(cls + ObjectLayout.CLASS_STATIC_INITIALIZER, ERROR_TRAP);
        sink.registerClass(cls);
        return cls;
    }

    /** A method of size bytes (minimum as given): filled with a pattern, closed; returns its start. */
    static int method(CodeSink sink, int size, int minimum) {
        int start = sink.allocCode(null, size, minimum);
        int end = Math.min(start + size, sink.blockEnd());
        for (int a = start; a < end; a += 4) {
            sink.writeWord(a, 0xE1A00000);
        }
        sink.endBlock(null, end);
        return start;
    }

    /** An ARM branch with code c (condition << 1 | link) to to, as the compiler places it at from. */
    static int branch(int from, int to, int code) {
        return RelocatingCodeSink.encodeBranch(from, to, code);
    }

    static int[] ints(byte[] file, int from, int count) {
        int[] out = new int[count];
        for (int i = 0; i < count; i++) {
            out[i] = ImageFormat.getInt(file, from + 4 * i);
        }
        return out;
    }

    // --- the Python tool -------------------------------------------------------------

    /** What the independent tool reads in a file; the code is checked with the device key. */
    @SuppressWarnings("unchecked")
    static Map<String, Object> toolRead(Path file, String path) throws IOException, InterruptedException {
        StringBuilder hex = new StringBuilder();
        for (byte b : KEY) {
            hex.append(String.format("%02x", b));
        }
        Process p = new ProcessBuilder("python3", System.getProperty("torv.imagetool"), file.toString(), "--path", path,
                "--key", hex.toString()).redirectErrorStream(false).start();
        byte[] out;
        byte[] err;
        try (InputStream o = p.getInputStream(); InputStream e = p.getErrorStream()) {
            out = o.readAllBytes();
            err = e.readAllBytes();
        }
        assertEquals("tool: " + new String(err, StandardCharsets.UTF_8), 0, p.waitFor());
        return (Map<String, Object>) new Json(new String(out, StandardCharsets.UTF_8)).value();
    }

    /** Whether the tool, too, finds the file broken or its code wrong for path and key. */
    static boolean toolRefuses(Path file, String path, byte[] key) throws IOException, InterruptedException {
        StringBuilder hex = new StringBuilder();
        for (byte b : key) {
            hex.append(String.format("%02x", b));
        }
        Process p = new ProcessBuilder("python3", System.getProperty("torv.imagetool"), file.toString(), "--path", path,
                "--key", hex.toString()).start();
        byte[] out;
        try (InputStream o = p.getInputStream(); InputStream e = p.getErrorStream()) {
            out = o.readAllBytes();
            e.readAllBytes();
        }
        if (p.waitFor() != 0) {
            return true;
        }
        return new String(out, StandardCharsets.UTF_8).contains("\"mac\": \"mismatch\"");
    }

    static byte[] bytes(Path file) throws IOException {
        return Files.readAllBytes(file);
    }

    @SuppressWarnings("unchecked")
    static <T> T at(Object json, Object... keys) {
        Object o = json;
        for (Object k : keys) {
            o = k instanceof Integer ? ((List<Object>) o).get((Integer) k) : ((Map<String, Object>) o).get(k);
        }
        return (T) o;
    }

    static int number(Object json, Object... keys) {
        return ((Long) at(json, keys)).intValue();
    }

    /** Just enough JSON for the tool's output: objects, arrays, integers and strings. */
    static final class Json {
        private final String s;
        private int i;

        Json(String s) {
            this.s = s;
        }

        Object value() {
            skip();
            char c = s.charAt(i);
            if (c == '{') {
                Map<String, Object> m = new LinkedHashMap<>();
                i++;
                skip();
                while (s.charAt(i) != '}') {
                    String k = (String) value();
                    skip();
                    i++;
                    m.put(k, value());
                    skip();
                    if (s.charAt(i) == ',') {
                        i++;
                        skip();
                    }
                }
                i++;
                return m;
            }
            if (c == '[') {
                List<Object> l = new ArrayList<>();
                i++;
                skip();
                while (s.charAt(i) != ']') {
                    l.add(value());
                    skip();
                    if (s.charAt(i) == ',') {
                        i++;
                        skip();
                    }
                }
                i++;
                return l;
            }
            if (c == '"') {
                StringBuilder t = new StringBuilder();
                i++;
                while (s.charAt(i) != '"') {
                    char d = s.charAt(i++);
                    if (d == '\\') {
                        char e = s.charAt(i++);
                        if (e == 'u') {
                            t.append((char) Integer.parseInt(s.substring(i, i + 4), 16));
                            i += 4;
                        } else {
                            t.append(e == 'n' ? '\n' : e == 't' ? '\t' : e);
                        }
                    } else {
                        t.append(d);
                    }
                }
                i++;
                return t.toString();
            }
            int start = i;
            while (i < s.length() && "-0123456789".indexOf(s.charAt(i)) >= 0) {
                i++;
            }
            return Long.parseLong(s.substring(start, i));
        }

        private void skip() {
            while (i < s.length() && Character.isWhitespace(s.charAt(i))) {
                i++;
            }
        }
    }
}
