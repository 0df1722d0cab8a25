package com.torv.tools.imagebuilder;

import com.torv.loader.classfile.ClassFileScan;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;

/**
 * Every class of the image and its class number, fixed before any class is
 * read: the classes of the input jars, the array classes their constants and
 * descriptors name (with every element class), and the eight primitive
 * classes, which keep the newarray codes 4-11 as numbers and stay out of the
 * class list. Element p of the class list has number p + 16; java.lang.Object
 * comes first, then the named classes by name, then the array classes.
 */
final class ImageClasses {
    /** Descriptor character, name, width, newarray code of each primitive class. */
    static final Object[][] PRIMITIVES = {
        {'Z', "boolean", 1, 4}, {'C', "char", 2, 5}, {'F', "float", 4, 6}, {'D', "double", 8, 7},
        {'B', "byte", 1, 8}, {'S', "short", 2, 9}, {'I', "int", 4, 10}, {'J', "long", 8, 11},
    };

    /** The marker exception of a method compiled without preemption points, internal form. */
    static final String PRAGMA = "com/torv/vm/UninterruptiblePragma";

    /** One class file of the input, with what the shared scan found in it. */
    static final class Input {
        final String name;
        final byte[] bytes;
        final int rowCount;
        /** The superclass, dotted; null for java.lang.Object. */
        final String superName;
        /** The interfaces the class itself names, dotted. */
        final List<String> interfaces;
        /** Name and dotted descriptor of every method that declares the uninterruptible pragma. */
        final java.util.Set<String> pragmaMethods = new java.util.HashSet<>();

        Input(byte[] bytes, ClassFileScan scan) {
            this.name = scan.name;
            this.bytes = bytes;
            this.rowCount = scan.rowCount();
            this.superName = scan.superName;
            this.interfaces = List.of(scan.interfaces);
            pragmaMethods.addAll(List.of(scan.markedMethods));
        }
    }

    final List<String> classList = new ArrayList<>();
    final Map<String, Input> inputs = new LinkedHashMap<>();

    ImageClasses(List<byte[]> classFiles) throws java.io.IOException {
        TreeSet<String> named = new TreeSet<>();
        TreeSet<String> defined = new TreeSet<>();
        Map<String, Input> byName = new LinkedHashMap<>();
        for (byte[] bytes : classFiles) {
            ClassFileScan scan = ClassFileScan.scan(bytes, named::add, PRAGMA);
            if (byName.put(scan.name, new Input(bytes, scan)) != null) {
                throw new IllegalStateException("class " + scan.name + " is defined twice");
            }
            defined.add(scan.name);
        }
        // The registry finds primitive classes through their array classes.
        for (Object[] p : PRIMITIVES) {
            named.add("[" + p[0]);
        }
        // Every class and array class the image lays out objects of.
        for (String name : new String[] {"java.lang.Object", "java.lang.Class", "java.lang.String",
                "[Ljava.lang.Class;", "[Ljava.lang.String;", "[[Ljava.lang.String;"}) {
            named.add(name);
        }
        StringBuilder missing = new StringBuilder();
        TreeSet<String> arrays = new TreeSet<>();
        for (String name : named) {
            if (name.startsWith("[")) {
                arrays.add(name);
            } else if (!defined.contains(name)) {
                missing.append("\n  ").append(name);
            }
        }
        if (missing.length() > 0) {
            throw new IllegalStateException("classes named by the image but not in it:" + missing);
        }
        classList.add("java.lang.Object");
        for (String name : defined) {
            if (!name.equals("java.lang.Object")) {
                classList.add(name);
            }
        }
        classList.addAll(arrays);
        for (String name : classList) {
            Input input = byName.get(name);
            if (input != null) {
                inputs.put(name, input);
            }
        }
    }

    static boolean isArray(String name) {
        return name.startsWith("[");
    }

    /** The primitive class row of a descriptor character, or null. */
    static Object[] primitive(char descriptor) {
        for (Object[] p : PRIMITIVES) {
            if ((Character) p[0] == descriptor) {
                return p;
            }
        }
        return null;
    }
}
