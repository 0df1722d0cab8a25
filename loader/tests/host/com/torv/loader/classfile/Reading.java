package com.torv.loader.classfile;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.fail;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/** Reading class files into records of a test image, and looking at the result. */
public final class Reading {
    /** Where the build puts the preverified fixture classes. */
    public static final String FIXTURES_PROPERTY = "torv.fixtures.jar";

    /** Reads a class file into the record registered for the name (a placeholder when new), as the loader does. */
    public static int read(String name, byte[] bytes) {
        int cls = ClassRegistry.findClassForLinking(name, false, true);
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, ObjectLayout.CLASS_APPLICATION);
        return ClassFileReader.readClass(new ClassFileStream(bytes, 0, bytes.length), cls);
    }

    /** The error a read raises; fails when the read succeeds. */
    static Throwable failure(String what, String name, byte[] bytes) {
        try {
            read(name, bytes);
        } catch (Error e) {
            assertNull(what + ": link context left behind", LinkContext.className());
            return e;
        }
        fail(what + ": " + name + " was read");
        return null;
    }

    static void assertFormatError(String what, String name, byte[] bytes) {
        Throwable e = failure(what, name, bytes);
        assertEquals(what, Error.class, e.getClass());
        assertEquals(what, "class format error in " + name, e.getMessage());
    }

    static int word(int cls, int offset) {
        return Memory.loadWord(cls + offset);
    }

    static Object object(int cls, int offset) {
        return Memory.objectAt(Memory.loadWord(cls + offset));
    }

    static ConstantPool pool(int cls) {
        return (ConstantPool) object(cls, ObjectLayout.CLASS_CONSTANT_POOL);
    }

    static List<FieldInfo> fields(int cls) {
        List<FieldInfo> list = new ArrayList<>();
        for (FieldInfo f = (FieldInfo) object(cls, ObjectLayout.CLASS_FIELD_LIST); f != null; f = f.next) {
            list.add(f);
        }
        return list;
    }

    static List<MethodInfo> methods(int cls) {
        List<MethodInfo> list = new ArrayList<>();
        for (MethodInfo m = (MethodInfo) object(cls, ObjectLayout.CLASS_METHOD_LIST); m != null; m = m.next) {
            list.add(m);
        }
        return list;
    }

    static FieldInfo field(int cls, String name) {
        for (FieldInfo f : fields(cls)) {
            if (name.equals(SymbolTable.fieldNames().getString(f.nameId))) {
                return f;
            }
        }
        throw new AssertionError("no field " + name);
    }

    static MethodInfo method(int cls, String name) {
        for (MethodInfo m : methods(cls)) {
            if (name.equals(SymbolTable.methodNames().getString(m.nameId))) {
                return m;
            }
        }
        throw new AssertionError("no method " + name);
    }

    /** The fixture class files by dotted class name, in jar order. */
    public static Map<String, byte[]> fixtures() {
        String jar = System.getProperty(FIXTURES_PROPERTY);
        if (jar == null) {
            fail("system property " + FIXTURES_PROPERTY + " must name the preverified fixture jar");
        }
        Map<String, byte[]> classes = new LinkedHashMap<>();
        try (ZipFile zip = new ZipFile(jar)) {
            for (ZipEntry entry : Collections.list(zip.entries())) {
                String path = entry.getName();
                if (path.endsWith(".class")) {
                    String name = path.substring(0, path.length() - 6).replace('/', '.');
                    classes.put(name, zip.getInputStream(entry).readAllBytes());
                }
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return classes;
    }

    private Reading() {
    }
}
