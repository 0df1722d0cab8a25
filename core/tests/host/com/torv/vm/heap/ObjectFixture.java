package com.torv.vm.heap;

import com.torv.loader.link.LinkFixture;
import com.torv.loader.link.Linker;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.CoreServices;
import com.torv.vm.objects.VM;

/**
 * Objects of linked class hierarchies in simulated memory, for the object
 * services: the loader's test image and link fixture make the classes (with
 * type blocks as the linker writes them), the host core services allocate
 * the instances.
 *
 * The test image's own type blocks carry only an instance size, so the image
 * classes the tests instantiate get real ones here.
 */
public final class ObjectFixture {
    private static final String[] INSTANTIATED_IMAGE_CLASSES = {
        "java.lang.String", "java.lang.Integer",
        "[I", "[B", "[C", "[Z", "[S", "[J", "[F", "[D", "[Ljava.lang.Object;", "[Ljava.lang.String;",
    };

    public final LinkFixture link = new LinkFixture();

    public ObjectFixture() {
        CoreServices.reset(link.image);
        VM.startIdentityHash();
        for (String name : INSTANTIATED_IMAGE_CLASSES) {
            int cls = LinkFixture.cls(name);
            Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, ClassRegistry.flagsOf(cls) | ObjectLayout.CLASS_INSTANTIABLE);
            Linker.writeTypeBlock(cls);
        }
    }

    /** Builds, prepares and compiles a class and writes its type block. */
    public int linked(LinkFixture.Loaded definition) {
        int cls = definition.link();
        Linker.writeTypeBlock(cls);
        return cls;
    }

    /** A public class with a public constructor, linked. */
    public int linked(String name, String superName, String... interfaces) {
        return linked(link.define(name, superName).implement(interfaces).constructor());
    }

    /** A public interface, linked. */
    public int linkedInterface(String name, String... superinterfaces) {
        return link.defineInterface(name, superinterfaces).link();
    }

    /** An array class by descriptor name ("[Lt.A;", "[[I"), made and given a type block when new. */
    public static int arrayClass(String name) {
        int cls = ClassRegistry.findClassForLinking(name, false, true);
        if (Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK) == 0
                || (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_TYPE_BLOCK_BUILT) == 0) {
            Linker.writeTypeBlock(cls);
        }
        return cls;
    }

    public static Object instance(String className) {
        return CoreServices.allocObject(LinkFixture.cls(className));
    }

    public static Object array(String arrayClassName, int length) {
        return CoreServices.allocArray(length, arrayClass(arrayClassName));
    }

    static int address(Object object) {
        return Memory.addressOf(object);
    }

    public static int word(Object object, int offset) {
        return Memory.loadWord(address(object) + offset);
    }

    public static void setWord(Object object, int offset, int value) {
        Memory.storeWord(address(object) + offset, value);
    }

    static Object reference(Object object, int offset) {
        return Memory.objectAt(word(object, offset));
    }

    static void setReference(Object object, int offset, Object value) {
        setWord(object, offset, address(value));
    }

    public static Object element(Object array, int index) {
        return reference(array, ObjectLayout.ARRAY_ELEMENTS + 4 * index);
    }

    /** The byte offset of an instance field. */
    static int offset(String className, String fieldName, String descriptor) {
        return LinkFixture.field(className, fieldName, descriptor).offset;
    }

    /** A heap String over a new char[] holding text after start padding characters. */
    public static Object string(String text, int start) {
        Object chars = array("[C", start + text.length());
        for (int i = 0; i < text.length(); i++) {
            Memory.storeHalf(address(chars) + ObjectLayout.ARRAY_ELEMENTS + 2 * (start + i), text.charAt(i));
        }
        Object string = instance("java.lang.String");
        setReference(string, ObjectLayout.STRING_VALUE, chars);
        setWord(string, ObjectLayout.STRING_OFFSET, ObjectLayout.ARRAY_ELEMENTS + 2 * start);
        setWord(string, ObjectLayout.STRING_COUNT, text.length());
        return string;
    }

    /** The characters of a String, read as the layout says (value + offset + 2i). */
    static String text(Object string) {
        int base = word(string, ObjectLayout.STRING_VALUE) + word(string, ObjectLayout.STRING_OFFSET);
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < word(string, ObjectLayout.STRING_COUNT); i++) {
            text.append((char) Memory.loadChar(base + 2 * i));
        }
        return text.toString();
    }
}
