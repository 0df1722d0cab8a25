package com.torv.tools.imagebuilder;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The table that binds native methods to the C functions that implement
 * them. One line per method, '#' starts a comment:
 *
 * <pre>
 * java.lang.Object.hashCode()I          Torv_Object_hashCode
 * </pre>
 *
 * A line may end with "framed": the method is then called through a
 * generated native frame (NativeFrames), whose C function may leave an
 * exception pending and runs on the host thread's stack.
 *
 * The builder refuses a native method without a line, a line without a
 * native method, and one symbol bound to methods of different signatures; the image names each function by its symbol, so the native
 * build's link fails for a function that does not exist.
 *
 * The other direction, Java methods that native code calls, takes lines
 * "export label class.method(descriptor)": the image defines the label as a
 * global symbol at the method's compiled code. A label naming a runtime
 * entry (Heap.allocObject) binds that entry to the Java method.
 *
 * Native code that reads instance fields of Java objects takes lines
 * "field constant class.field": the layout header gives the field's byte
 * offset in the linked class as torv::layout::constant, and the build fails
 * when the class or the field is missing.
 */
final class NativeBindings {
    private final Map<String, String> symbols = new LinkedHashMap<>();
    private final Map<String, String> exports = new LinkedHashMap<>();
    private final Map<String, Boolean> used = new LinkedHashMap<>();
    private final Map<String, String> fields = new LinkedHashMap<>();
    /** Each C symbol's first method, to refuse one symbol bound to methods of different signatures. */
    private final Map<String, String> methodOfSymbol = new LinkedHashMap<>();
    /** Methods called through a generated native frame (NativeFrames). */
    private final java.util.Set<String> framed = new java.util.HashSet<>();

    /** The tables of several files as one (an image with test classes adds their natives' table). */
    static NativeBindings read(java.util.List<Path> files) throws IOException {
        NativeBindings bindings = new NativeBindings();
        for (Path file : files) {
            bindings.readFile(file);
        }
        return bindings;
    }

    static NativeBindings read(Path file) throws IOException {
        return read(java.util.List.of(file));
    }

    private void readFile(Path file) throws IOException {
        NativeBindings bindings = this;
        int lineNumber = 0;
        for (String line : Files.readAllLines(file, StandardCharsets.UTF_8)) {
            lineNumber++;
            int hash = line.indexOf('#');
            String text = (hash >= 0 ? line.substring(0, hash) : line).trim();
            if (text.isEmpty()) {
                continue;
            }
            String[] parts = text.split("\\s+");
            if (parts[0].equals("export")) {
                if (parts.length != 3 || !parts[1].matches("[A-Za-z_][A-Za-z0-9_.]*")) {
                    throw new IOException(file.getFileName() + ":" + lineNumber + ": expected 'export label class.method(descriptor)'");
                }
                if (bindings.exports.put(parts[1], parts[2]) != null) {
                    throw new IOException(file.getFileName() + ":" + lineNumber + ": label " + parts[1] + " exported twice");
                }
                continue;
            }
            if (parts[0].equals("field")) {
                if (parts.length != 3 || !parts[1].matches("k[A-Za-z0-9]+") || parts[2].indexOf('.') < 0) {
                    throw new IOException(file.getFileName() + ":" + lineNumber + ": expected 'field constant class.field'");
                }
                if (bindings.fields.put(parts[1], parts[2]) != null) {
                    throw new IOException(file.getFileName() + ":" + lineNumber + ": field constant " + parts[1] + " named twice");
                }
                continue;
            }
            boolean framed = parts.length == 3 && parts[2].equals("framed");
            if ((parts.length != 2 && !framed) || !parts[1].matches("[A-Za-z_][A-Za-z0-9_.]*")) {
                throw new IOException(file.getFileName() + ":" + lineNumber
                        + ": expected 'class.method(descriptor) symbol' or 'class.method(descriptor) symbol framed'");
            }
            if (framed) {
                bindings.framed.add(parts[0]);
            }
            if (bindings.symbols.put(parts[0], parts[1]) != null) {
                throw new IOException(file.getFileName() + ":" + lineNumber + ": " + parts[0] + " bound twice");
            }
            // One C function has one signature: two methods whose descriptors
            // differ cannot both be it (the link would take either).
            String first = bindings.methodOfSymbol.putIfAbsent(parts[1], parts[0]);
            if (first != null && !descriptorOf(first).equals(descriptorOf(parts[0]))) {
                throw new IOException(file.getFileName() + ":" + lineNumber + ": " + parts[1] + " bound to " + first
                        + " and to " + parts[0] + ", whose signatures differ");
            }
        }
    }

    private static String descriptorOf(String method) {
        int open = method.indexOf('(');
        return open < 0 ? "" : method.substring(open);
    }

    /** The same table with nothing marked used yet, for another pass. */
    NativeBindings fresh() {
        NativeBindings copy = new NativeBindings();
        copy.symbols.putAll(symbols);
        copy.exports.putAll(exports);
        copy.fields.putAll(fields);
        copy.methodOfSymbol.putAll(methodOfSymbol);
        copy.framed.addAll(framed);
        return copy;
    }

    /** Exported labels and the Java methods ("class.method(descriptor)") they name, in file order. */
    Map<String, String> exports() {
        return exports;
    }

    /** Field constants and the instance fields ("class.field") whose offsets they give, in file order. */
    Map<String, String> fields() {
        return fields;
    }

    /** The C symbol of a native method named "class.method(descriptor)", or null. */
    String symbolFor(String method) {
        String symbol = symbols.get(method);
        if (symbol != null) {
            used.put(method, Boolean.TRUE);
        }
        return symbol;
    }

    /** True when the method's line ends "framed": callers reach it through a generated native frame. */
    boolean isFramed(String method) {
        return framed.contains(method);
    }

    /** Fails when a line names a method that no class declares native. */
    void checkAllUsed() {
        StringBuilder unused = new StringBuilder();
        for (String method : symbols.keySet()) {
            if (!used.containsKey(method)) {
                unused.append("\n  ").append(method);
            }
        }
        if (unused.length() > 0) {
            throw new IllegalStateException("native bindings for methods that are not native in the image:" + unused);
        }
    }
}
