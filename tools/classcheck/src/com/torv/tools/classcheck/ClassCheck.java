package com.torv.tools.classcheck;

import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

import com.torv.loader.classfile.Bytecodes;

/**
 * Checks the class files of a preverified jar before they go further into the
 * build: every class must have a major version of at most 48, and every method
 * whose code branches (or has exception handlers) must carry a StackMap
 * attribute. jsr and ret must not occur (they are inlined at compile time).
 * Given a layer table, every class may refer only to the packages its
 * package's line allows (see {@link LayerTable}).
 *
 * Usage: ClassCheck [--layers table] file.jar... ; exits 1 listing every
 * offending method and reference.
 */
public final class ClassCheck {
    static final int MAX_MAJOR = 48;

    public static void main(String[] args) throws IOException {
        LayerTable layers = null;
        int first = 0;
        if (args.length > 0 && args[0].equals("--layers")) {
            if (args.length < 2) {
                usage();
            }
            try {
                layers = LayerTable.read(Path.of(args[1]));
            } catch (IOException e) {
                System.err.println("classcheck: " + e.getMessage());
                System.exit(2);
            }
            first = 2;
        }
        if (args.length == first) {
            usage();
        }
        List<String> problems = new ArrayList<>();
        int classes = 0;
        for (int i = first; i < args.length; i++) {
            String path = args[i];
            try (ZipFile zip = new ZipFile(path)) {
                for (ZipEntry entry : java.util.Collections.list(zip.entries())) {
                    if (!entry.getName().endsWith(".class")) {
                        continue;
                    }
                    classes++;
                    try (InputStream in = zip.getInputStream(entry)) {
                        check(entry.getName(), in.readAllBytes(), layers, problems);
                    } catch (IOException | RuntimeException e) {
                        problems.add(entry.getName() + ": unreadable class file (" + e + ")");
                    }
                }
            }
        }
        if (classes == 0) {
            problems.add(String.join(" ", List.of(args).subList(first, args.length)) + ": no class files");
        }
        if (!problems.isEmpty()) {
            for (String p : problems) {
                System.err.println("classcheck: " + p);
            }
            System.exit(1);
        }
    }

    private static void usage() {
        System.err.println("usage: ClassCheck [--layers table] file.jar...");
        System.exit(2);
    }

    /** Checks one class file, its references too when given layers; appends a line per problem. */
    static void check(String name, byte[] bytes, LayerTable layers, List<String> problems)
            throws IOException {
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes));
        if (in.readInt() != 0xCAFEBABE) {
            problems.add(name + ": bad magic");
            return;
        }
        in.readUnsignedShort(); // minor
        int major = in.readUnsignedShort();
        if (major > MAX_MAJOR) {
            problems.add(name + ": major version " + major + " above " + MAX_MAJOR);
        }
        ReferencedClasses references = new ReferencedClasses();
        ConstantPool pool = readConstantPool(in, references);
        String[] utf8 = pool.utf8();
        in.readUnsignedShort(); // access flags
        String thisClass = utf8[pool.classNames()[in.readUnsignedShort()]];
        in.readUnsignedShort(); // super
        in.skipNBytes(2L * in.readUnsignedShort()); // interfaces
        int fields = in.readUnsignedShort();
        for (int i = 0; i < fields; i++) {
            in.skipNBytes(4); // access flags, name
            references.addDescriptor(utf8[in.readUnsignedShort()]);
            skipAttributes(in);
        }
        int methods = in.readUnsignedShort();
        for (int i = 0; i < methods; i++) {
            in.readUnsignedShort();
            String methodName = utf8[in.readUnsignedShort()];
            String descriptor = utf8[in.readUnsignedShort()];
            references.addDescriptor(descriptor);
            String method = methodName + descriptor;
            int attributes = in.readUnsignedShort();
            for (int a = 0; a < attributes; a++) {
                String attr = utf8[in.readUnsignedShort()];
                byte[] body = in.readNBytes(in.readInt());
                if ("Code".equals(attr)) {
                    checkCode(name + " " + method, body, utf8, problems);
                }
            }
        }
        if (layers != null) {
            references.checkLayers(thisClass, layers, problems);
        }
    }

    private static void checkCode(String where, byte[] body, String[] utf8, List<String> problems)
            throws IOException {
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(body));
        in.skipNBytes(4); // max stack, max locals
        byte[] code = in.readNBytes(in.readInt());
        int handlers = in.readUnsignedShort();
        in.skipNBytes(8L * handlers);
        boolean hasStackMap = false;
        int attributes = in.readUnsignedShort();
        for (int a = 0; a < attributes; a++) {
            String attr = utf8[in.readUnsignedShort()];
            in.skipNBytes(in.readInt() & 0xFFFFFFFFL);
            hasStackMap |= "StackMap".equals(attr);
        }
        boolean branches = handlers > 0;
        for (int pc = 0, n; pc < code.length; pc += n) {
            n = Bytecodes.length(code, pc);
            if (n < 0) {
                problems.add(where + ": malformed instruction at " + pc);
                return;
            }
            int op = code[pc] & 0xFF;
            if (op == Bytecodes.JSR || op == Bytecodes.RET || op == Bytecodes.JSR_W) {
                problems.add(where + ": jsr/ret at " + pc);
            }
            branches |= Bytecodes.isBranch(op);
        }
        if (branches && !hasStackMap) {
            problems.add(where + ": branches but has no StackMap");
        }
    }

    /** The pool's texts, and for each Class entry the index of its name (0 elsewhere). */
    private record ConstantPool(String[] utf8, int[] classNames) {}

    /** Reads the constant pool; adds the classes its Class entries and descriptors name. */
    private static ConstantPool readConstantPool(DataInputStream in, ReferencedClasses references)
            throws IOException {
        int count = in.readUnsignedShort();
        String[] utf8 = new String[count];
        int[] classNames = new int[count];
        List<Integer> descriptors = new ArrayList<>();
        for (int i = 1; i < count; i++) {
            int tag = in.readUnsignedByte();
            switch (tag) {
                case 1 -> utf8[i] = in.readUTF();
                case 7 -> classNames[i] = in.readUnsignedShort();
                case 12 -> { in.readUnsignedShort(); descriptors.add(in.readUnsignedShort()); }
                case 16 -> descriptors.add(in.readUnsignedShort());
                case 3, 4, 9, 10, 11, 17, 18 -> in.skipNBytes(4);
                case 5, 6 -> { in.skipNBytes(8); i++; }
                case 8, 19, 20 -> in.skipNBytes(2);
                case 15 -> in.skipNBytes(3);
                default -> throw new IOException("constant pool tag " + tag);
            }
        }
        for (int name : classNames) {
            if (name != 0) {
                references.addClassEntry(utf8[name]);
            }
        }
        for (int descriptor : descriptors) {
            references.addDescriptor(utf8[descriptor]);
        }
        return new ConstantPool(utf8, classNames);
    }

    private static void skipAttributes(DataInputStream in) throws IOException {
        int attributes = in.readUnsignedShort();
        for (int a = 0; a < attributes; a++) {
            in.readUnsignedShort();
            in.skipNBytes(in.readInt() & 0xFFFFFFFFL);
        }
    }

    private ClassCheck() {}
}
