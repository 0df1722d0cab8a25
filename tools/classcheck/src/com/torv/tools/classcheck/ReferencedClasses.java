package com.torv.tools.classcheck;

import java.util.List;
import java.util.Set;
import java.util.TreeSet;

/**
 * The classes one class file refers to: its constant pool's Class entries
 * (the superclass and interfaces among them) and every class named in a field
 * or method descriptor, of its own members or of those it uses. Names are
 * internal ("java/lang/String"); array types count as their element class.
 */
final class ReferencedClasses {
    private final Set<String> names = new TreeSet<>();

    /** A Class entry's name: a class, or an array descriptor ("[Ljava/lang/String;", "[I"). */
    void addClassEntry(String name) {
        if (name.startsWith("[")) {
            addDescriptor(name);
        } else {
            names.add(name);
        }
    }

    /** Every class a field or method descriptor names ("(ILjava/lang/Object;)[Lp/C;"). */
    void addDescriptor(String descriptor) {
        for (int at = descriptor.indexOf('L'); at >= 0; at = descriptor.indexOf('L', at)) {
            int end = descriptor.indexOf(';', at);
            if (end < 0) {
                throw new IllegalArgumentException("bad descriptor " + descriptor);
            }
            names.add(descriptor.substring(at + 1, end));
            at = end + 1;
        }
    }

    /**
     * Appends a line per referenced class whose package the table does not let
     * the class {@code self} use, or one line when the table lacks self's package.
     */
    void checkLayers(String self, LayerTable table, List<String> problems) {
        String from = packageOf(self);
        if (!table.lists(from)) {
            problems.add(self + ": " + describe(from) + " is not in the layer table " + table.source());
            return;
        }
        for (String name : names) {
            if (!table.allows(from, packageOf(name))) {
                problems.add(self + ": uses " + name + ", which " + describe(from) + " may not use");
            }
        }
    }

    /** The dotted package of an internal class name; "" for the unnamed package. */
    static String packageOf(String internalName) {
        int slash = internalName.lastIndexOf('/');
        return slash < 0 ? "" : internalName.substring(0, slash).replace('/', '.');
    }

    private static String describe(String pkg) {
        return pkg.isEmpty() ? "the unnamed package" : "package " + pkg;
    }
}
