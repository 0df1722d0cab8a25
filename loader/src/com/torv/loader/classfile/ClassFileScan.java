package com.torv.loader.classfile;

/**
 * A first look into a class file before any class record exists: the
 * class's own name and every class it names, in Class constants, in field
 * and method descriptors and as the array classes anewarray makes (array
 * classes by their descriptor, with their element classes). The image
 * builder numbers every one of them up front, so that ids computed while
 * classes are read (type ids, compacted signatures) never change. It also
 * notes the superclass, the direct interfaces, the member rows the record
 * will carry and the methods whose throws clause names a given class.
 *
 * It reads with the reader's stream and Utf8 decoder. Malformed input is
 * left to the reader, which reports it properly; the scan only refuses
 * what it cannot walk, with the reader's format error.
 */
public final class ClassFileScan {
    /** The class's own name, dotted. */
    public final String name;
    /** Member rows its record will carry, a static initialiser the reader adds included. */
    public int rowCount() {
        return rows;
    }
    /** The superclass, dotted; null when the class names none. */
    public final String superName;
    /** The interfaces the class itself names, dotted, in order. */
    public final String[] interfaces;
    /** Where the names a class file uses go. */
    public interface Names {
        void add(String name);
    }

    /** Name and dotted descriptor of every method whose throws clause names the marker class. */
    public String[] markedMethods = new String[0];
    /** Member rows counted so far. */
    private int rows;

    private static final int ACC_STATIC = 0x0008;
    private static final int ACC_FINAL = 0x0010;
    private static final int ANEWARRAY = 0xbd;

    private final String[] utf8;
    private final int[] classNameAt;

    private ClassFileScan(String name, String superName, String[] interfaces, String[] utf8, int[] classNameAt) {
        this.name = name;
        this.superName = superName;
        this.interfaces = interfaces;
        this.utf8 = utf8;
        this.classNameAt = classNameAt;
    }

    /**
     * Scans one class file, entering every class name it uses (dotted) to names. A method counts as marked when its Exceptions attribute
     * names the class marker (internal form, '/' separators).
     */
    public static ClassFileScan scan(byte[] bytes, Names names, String marker) {
        ClassFileStream in = new ClassFileStream(bytes, 0, bytes.length);
        if (in.readU4() != 0xCAFEBABE) {
            throw new Error("not a class file");
        }
        in.readU4(); // versions
        int count = in.readU2();
        String[] utf8 = new String[count];
        int[] classNameAt = new int[count];
        int[] descriptors = new int[count];
        int descriptorCount = 0;
        for (int i = 1; i < count; i++) {
            int tag = in.readU1();
            if (tag == ConstantPool.UTF8) {
                utf8[i] = ClassFileReader.readUtf8(in);
            } else if (tag == 3 || tag == 4) {
                in.readU4();
            } else if (tag == 5 || tag == 6) {
                in.skip(8);
                i++;
            } else if (tag == ConstantPool.CLASS) {
                classNameAt[i] = in.readU2();
            } else if (tag == 8) {
                in.readU2();
            } else if (tag == 9 || tag == 10 || tag == 11) {
                in.readU4();
            } else if (tag == 12) {
                in.readU2();
                descriptors[descriptorCount++] = in.readU2();
            } else {
                throw new Error("constant tag " + tag);
            }
        }
        in.readU2(); // access
        int self = in.readU2();
        if (self <= 0 || self >= count || classNameAt[self] <= 0 || classNameAt[self] >= count
                || utf8[classNameAt[self]] == null) {
            throw new Error("bad this_class");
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
        String superName = classAt(utf8, classNameAt, in.readU2());
        int interfaceCount = in.readU2();
        String[] interfaceArray = new String[0];
        for (int n = interfaceCount; n > 0; n--) {
            String iface = classAt(utf8, classNameAt, in.readU2());
            if (iface != null) {
                interfaceArray = append(interfaceArray, iface);
            }
        }
        ClassFileScan scan = new ClassFileScan(utf8[classNameAt[self]].replace('/', '.'), superName,
                interfaceArray, utf8, classNameAt);
        scan.scanMembers(in, names, marker);
        return scan;
    }

    /** Walks fields, then methods, counting rows and noting marked methods. */
    private void scanMembers(ClassFileStream in, Names names, String marker) {
        boolean initialValues = false;
        boolean hasInitializer = false;
        for (int kind = 0; kind < 2; kind++) { // fields, then methods
            int members = in.readU2();
            rows += members;
            for (int m = 0; m < members; m++) {
                int access = in.readU2();
                String memberName = utf8At(utf8, in.readU2());
                String descriptor = utf8At(utf8, in.readU2());
                addDescriptor(descriptor, names);
                hasInitializer |= kind == 1 && "<clinit>".equals(memberName) && "()V".equals(descriptor);
                int attributes = in.readU2();
                for (int a = 0; a < attributes; a++) {
                    String attribute = utf8At(utf8, in.readU2());
                    int length = in.readU4();
                    if (length < 0 || length > in.remaining()) {
                        throw new Error("attribute past the end of " + name);
                    }
                    if (kind == 1 && "Code".equals(attribute)) {
                        byte[] body = new byte[length];
                        in.readFully(body);
                        addNewArrayClasses(body, names);
                    } else if (kind == 1 && "Exceptions".equals(attribute)) {
                        byte[] body = new byte[length];
                        in.readFully(body);
                        if (namesClass(body, marker)) {
                            markedMethods = append(markedMethods,
                                    memberName + (descriptor == null ? "null" : descriptor.replace('/', '.')));
                        }
                    } else {
                        in.skip(length);
                    }
                    // A non-final static with a ConstantValue needs a static initialiser to set it.
                    initialValues |= kind == 0 && (access & (ACC_STATIC | ACC_FINAL)) == ACC_STATIC
                            && "ConstantValue".equals(attribute);
                }
            }
        }
        if (initialValues && !hasInitializer) {
            rows++;
        }
    }

    private static String utf8At(String[] utf8, int index) {
        return index > 0 && index < utf8.length ? utf8[index] : null;
    }

    /** The dotted name of a Class constant, or null. */
    private static String classAt(String[] utf8, int[] classNameAt, int index) {
        String name = index > 0 && index < classNameAt.length ? utf8At(utf8, classNameAt[index]) : null;
        return name == null ? null : name.replace('/', '.');
    }

    /** Whether an Exceptions attribute (u2 count, count * u2 Class constant) names the class. */
    private boolean namesClass(byte[] body, String internalName) {
        boolean found = false;
        int count = body.length >= 2 ? Bytecodes.half(body, 0) & 0xFFFF : 0;
        for (int i = 0; i < count && 2 + 2 * i + 1 < body.length; i++) {
            int index = Bytecodes.half(body, 2 + 2 * i) & 0xFFFF;
            found |= index < classNameAt.length && internalName.equals(utf8At(utf8, classNameAt[index]));
        }
        return found;
    }

    /**
     * The array classes that anewarray instructions make: their element is
     * the Class constant, the array class appears nowhere in the pool.
     */
    private void addNewArrayClasses(byte[] codeAttribute, Names names) {
        if (codeAttribute.length < 8) {
            throw new Error("bad Code attribute in " + name);
        }
        int codeLength = Bytecodes.word(codeAttribute, 4);
        if (codeLength < 0 || codeLength > codeAttribute.length - 8) {
            throw new Error("bad Code attribute in " + name);
        }
        byte[] code = new byte[codeLength];
        System.arraycopy(codeAttribute, 8, code, 0, codeLength);
        int pc = 0;
        while (pc < code.length) {
            int op = code[pc] & 0xFF;
            int n = Bytecodes.length(code, pc);
            if (n <= 0 || pc + n > code.length) {
                throw new Error("bad bytecode in " + name);
            }
            if (op == ANEWARRAY) {
                int index = Bytecodes.half(code, pc + 1) & 0xFFFF;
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
    private static void addClass(String internalName, Names names) {
        if (internalName == null) {
            return;
        }
        if (internalName.startsWith("[")) {
            addDescriptor(internalName, names);
        } else {
            add(names, internalName.replace('/', '.'));
        }
    }

    /** Every class a field or method descriptor names, arrays with all their element classes. */
    public static void addDescriptor(String descriptor, Names names) {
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
                    add(names, array.substring(d));
                }
                if (descriptor.charAt(end) == 'L') {
                    add(names, descriptor.substring(end + 1, last).replace('/', '.'));
                }
                i = last;
            } else if (c == 'L') {
                int last = descriptor.indexOf(';', i);
                if (last < 0) {
                    return;
                }
                add(names, descriptor.substring(i + 1, last).replace('/', '.'));
                i = last;
            }
        }
    }

    private static void add(Names names, String name) {
        names.add(name);
    }

    private static String[] append(String[] list, String text) {
        String[] longer = new String[list.length + 1];
        System.arraycopy(list, 0, longer, 0, list.length);
        longer[list.length] = text;
        return longer;
    }
}
