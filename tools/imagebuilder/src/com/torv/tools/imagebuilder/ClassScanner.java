package com.torv.tools.imagebuilder;

import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * A quick look into a class file, before the shared reader sees it: the
 * class's own name and every class it names, in Class constants and in
 * field and method descriptors (array classes by their descriptor, with
 * their element classes). The builder gives every one of them an image
 * class number up front, so that ids computed while classes are read (type
 * ids, compacted signatures) never change afterwards. It also notes what
 * {@link PreemptionPoints} needs: the superclass, the direct interfaces and
 * the methods that declare {@code com.torv.vm.UninterruptiblePragma}.
 *
 * Malformed input is left to the shared reader, which reports it properly;
 * the scanner only refuses what it cannot walk.
 */
final class ClassScanner {
    /** The class's own name, dotted. */
    final String name;
    /** Member rows its image class record will carry, a static initialiser the reader adds included. */
    final int rowCount;
    /** The superclass, dotted; null for java.lang.Object. */
    final String superName;
    /** The interfaces the class itself names, dotted. */
    final List<String> interfaces;
    /** Name and dotted descriptor of every method whose throws clause names the pragma. */
    final Set<String> pragmaMethods;

    /** The marker exception of a method compiled without preemption points, internal form. */
    static final String PRAGMA = "com/torv/vm/UninterruptiblePragma";

    private ClassScanner(String name, int rowCount, String superName, List<String> interfaces,
            Set<String> pragmaMethods) {
        this.name = name;
        this.rowCount = rowCount;
        this.superName = superName;
        this.interfaces = interfaces;
        this.pragmaMethods = pragmaMethods;
    }

    private static String utf8At(String[] utf8, int index) {
        return index > 0 && index < utf8.length ? utf8[index] : null;
    }

    /** Scans one class file, adding every class name it uses (dotted form) to names. */
    static ClassScanner scan(byte[] bytes, Set<String> names) throws IOException {
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes));
        if (in.readInt() != 0xCAFEBABE) {
            throw new IOException("not a class file");
        }
        in.readInt(); // versions
        int count = in.readUnsignedShort();
        String[] utf8 = new String[count];
        int[] classNameAt = new int[count];
        int[] descriptors = new int[count];
        int descriptorCount = 0;
        for (int i = 1; i < count; i++) {
            int tag = in.readUnsignedByte();
            switch (tag) {
                case 1 -> utf8[i] = in.readUTF();
                case 3, 4 -> in.readInt();
                case 5, 6 -> { in.readLong(); i++; }
                case 7 -> classNameAt[i] = in.readUnsignedShort();
                case 8 -> in.readUnsignedShort();
                case 9, 10, 11 -> in.readInt();
                case 12 -> { in.readUnsignedShort(); descriptors[descriptorCount++] = in.readUnsignedShort(); }
                default -> throw new IOException("constant tag " + tag);
            }
        }
        in.readUnsignedShort(); // access
        int self = in.readUnsignedShort();
        if (self <= 0 || self >= count || classNameAt[self] <= 0 || classNameAt[self] >= count
                || utf8[classNameAt[self]] == null) {
            throw new IOException("bad this_class");
        }
        for (int i = 1; i < count; i++) {
            if (classNameAt[i] > 0 && classNameAt[i] < count) {
                addClass(utf8[classNameAt[i]], names);
            }
        }
        for (int i = 0; i < descriptorCount; i++) {
            if (descriptors[i] > 0 && descriptors[i] < count) {
                addDescriptor(utf8[descriptors[i]], names);
            }
        }
        String superName = classAt(utf8, classNameAt, in.readUnsignedShort());
        List<String> interfaces = new ArrayList<>();
        for (int n = in.readUnsignedShort(); n > 0; n--) {
            String iface = classAt(utf8, classNameAt, in.readUnsignedShort());
            if (iface != null) {
                interfaces.add(iface);
            }
        }
        Set<String> pragmaMethods = new HashSet<>();
        boolean initialValues = false;
        boolean hasInitializer = false;
        int rows = 0;
        for (int kind = 0; kind < 2; kind++) { // fields, then methods
            int members = in.readUnsignedShort();
            rows += members;
            for (int m = 0; m < members; m++) {
                int access = in.readUnsignedShort();
                String memberName = utf8At(utf8, in.readUnsignedShort());
                String descriptor = utf8At(utf8, in.readUnsignedShort());
                addDescriptor(descriptor, names);
                hasInitializer |= kind == 1 && "<clinit>".equals(memberName) && "()V".equals(descriptor);
                int attributes = in.readUnsignedShort();
                for (int a = 0; a < attributes; a++) {
                    String attribute = utf8At(utf8, in.readUnsignedShort());
                    int length = in.readInt();
                    if (kind == 1 && "Code".equals(attribute)) {
                        byte[] body = new byte[length];
                        in.readFully(body);
                        addNewArrayClasses(body, utf8, classNameAt, names);
                    } else if (kind == 1 && "Exceptions".equals(attribute)) {
                        byte[] body = new byte[length];
                        in.readFully(body);
                        if (namesPragma(body, utf8, classNameAt)) {
                            pragmaMethods.add(memberName + descriptor.replace('/', '.'));
                        }
                    } else {
                        in.skipBytes(length);
                    }
                    // A non-final static with a ConstantValue needs a static initialiser to set it.
                    initialValues |= kind == 0 && (access & 0x18) == 0x08 && "ConstantValue".equals(attribute);
                }
            }
        }
        int rowCount = rows + (initialValues && !hasInitializer ? 1 : 0);
        return new ClassScanner(utf8[classNameAt[self]].replace('/', '.'), rowCount, superName, interfaces,
                pragmaMethods);
    }

    /** The dotted name of a Class constant, or null. */
    private static String classAt(String[] utf8, int[] classNameAt, int index) {
        String name = index > 0 && index < classNameAt.length ? utf8At(utf8, classNameAt[index]) : null;
        return name == null ? null : name.replace('/', '.');
    }

    /** Whether an Exceptions attribute (u2 count, count * u2 Class constant) names the pragma. */
    private static boolean namesPragma(byte[] body, String[] utf8, int[] classNameAt) {
        boolean found = false;
        int count = body.length >= 2 ? com.torv.loader.classfile.Bytecodes.half(body, 0) & 0xFFFF : 0;
        for (int i = 0; i < count && 2 + 2 * i + 1 < body.length; i++) {
            int index = com.torv.loader.classfile.Bytecodes.half(body, 2 + 2 * i) & 0xFFFF;
            found |= index < classNameAt.length && PRAGMA.equals(utf8At(utf8, classNameAt[index]));
        }
        return found;
    }

    /**
     * The array classes that anewarray instructions make: their element is
     * the Class constant, the array class appears nowhere in the pool.
     */
    private static void addNewArrayClasses(byte[] codeAttribute, String[] utf8, int[] classNameAt, Set<String> names)
            throws IOException {
        if (codeAttribute.length < 8) {
            throw new IOException("bad Code attribute");
        }
        int codeLength = com.torv.loader.classfile.Bytecodes.word(codeAttribute, 4);
        if (codeLength < 0 || codeLength > codeAttribute.length - 8) {
            throw new IOException("bad Code attribute");
        }
        byte[] code = java.util.Arrays.copyOfRange(codeAttribute, 8, 8 + codeLength);
        int pc = 0;
        while (pc < code.length) {
            int op = code[pc] & 0xFF;
            int n = com.torv.loader.classfile.Bytecodes.length(code, pc);
            if (n <= 0 || pc + n > code.length) {
                throw new IOException("bad bytecode");
            }
            if (op == 0xbd) {
                int index = com.torv.loader.classfile.Bytecodes.half(code, pc + 1) & 0xFFFF;
                String element = index < classNameAt.length && classNameAt[index] > 0
                        ? utf8At(utf8, classNameAt[index]) : null;
                if (element != null) {
                    addDescriptor(element.startsWith("[") ? "[" + element : "[L" + element + ";", names);
                }
            }
            pc += n;
        }
    }

    /** A Class constant: a plain name or an array descriptor. */
    private static void addClass(String internalName, Set<String> names) {
        if (internalName == null) {
            return;
        }
        if (internalName.startsWith("[")) {
            addDescriptor(internalName, names);
        } else {
            names.add(internalName.replace('/', '.'));
        }
    }

    /** Every class a field or method descriptor names, arrays with all their element classes. */
    static void addDescriptor(String descriptor, Set<String> names) {
        if (descriptor == null) {
            return;
        }
        for (int i = 0; i < descriptor.length(); i++) {
            char c = descriptor.charAt(i);
            if (c == '[') {
                int end = i;
                while (end < descriptor.length() && descriptor.charAt(end) == '[') {
                    end++;
                }
                if (end >= descriptor.length()) {
                    return;
                }
                int last = descriptor.charAt(end) == 'L' ? descriptor.indexOf(';', end) : end;
                if (last < 0) {
                    return;
                }
                String array = descriptor.substring(i, last + 1).replace('/', '.');
                for (int d = 0; d < end - i; d++) {
                    names.add(array.substring(d));
                }
                if (descriptor.charAt(end) == 'L') {
                    names.add(descriptor.substring(end + 1, last).replace('/', '.'));
                }
                i = last;
            } else if (c == 'L') {
                int last = descriptor.indexOf(';', i);
                if (last < 0) {
                    return;
                }
                names.add(descriptor.substring(i + 1, last).replace('/', '.'));
                i = last;
            }
        }
    }
}
