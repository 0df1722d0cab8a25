package com.torv.tools.imagebuilder;

import com.torv.loader.classfile.ClassFileReader;
import com.torv.loader.classfile.ClassFileStream;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.SyntheticClasses;
import com.torv.loader.link.Linker;
import com.torv.loader.verify.Verifier;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The class records of one image pass: every record made, numbered and
 * zeroed before any class is read (array and primitive classes complete),
 * then filled by the shared reader and prepared by the shared linker,
 * superclasses and interfaces first.
 */
final class ClassRecords {
    /** Every class record by class name. */
    final Map<String, Integer> byName = new HashMap<>();
    /** The class list array: record i is class number 16 + i. */
    int classList;

    /** The virtual slots of java.lang.Object, which every array class shares. */
    static final int OBJECT_VIRTUAL_SLOTS = 3;

    private final ImagePass pass;
    private final SimulatedMemory memory;

    ClassRecords(ImagePass pass) {
        this.pass = pass;
        this.memory = pass.memory;
    }

    /** Every record of the image, zeroed and numbered, before any class is read. */
    void create(ImageClasses classes) {
        List<String> list = classes.classList;
        classList = pass.newArray("classList", "[Ljava.lang.Class;", list.size(), 4);
        ClassRegistry.initClassTable(classList);
        for (int i = 0; i < list.size(); i++) {
            String name = list.get(i);
            ImageClasses.Input input = classes.inputs.get(name);
            int rows = input == null ? 0 : input.rowCount;
            int cls = newRecord(name, 16 + i, rows);
            memory.storeReference(classList + ObjectLayout.ARRAY_ELEMENTS + 4 * i, cls);
            memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, -3);
        }
        for (Object[] p : ImageClasses.PRIMITIVES) {
            int cls = newRecord((String) p[1], (Integer) p[3], 0);
            SyntheticClasses.initPrimitive(cls, (Integer) p[2]);
        }
        for (String name : list) {
            if (ImageClasses.isArray(name)) {
                makeArrayClass(name);
            }
        }
    }

    private int newRecord(String name, int number, int rows) {
        int size = Math.max(ObjectLayout.CLASS_RECORD_SIZE, ObjectLayout.CLASS_ROWS + ObjectLayout.ROW_SIZE * rows);
        int cls = memory.allocate(pass.areas.get("objects"), size, 4);
        pass.imageObject(cls, "java.lang.Class");
        memory.storeReference(cls + ObjectLayout.CLASS_NAME, memory.addressOf(name));
        memory.storeWord(cls + ObjectLayout.CLASS_INDEX, number);
        byName.put(name, cls);
        return cls;
    }

    private void makeArrayClass(String name) {
        int cls = byName.get(name);
        String elementName = name.substring(1);
        int element;
        if (elementName.startsWith("L")) {
            element = byName.get(elementName.substring(1, elementName.length() - 1));
        } else if (elementName.startsWith("[")) {
            element = byName.get(elementName);
        } else {
            element = byName.get((String) ImageClasses.primitive(elementName.charAt(0))[1]);
        }
        // Records are made before any class is read: the element is complete
        // by the time the image is, and Object's slot count is checked then.
        SyntheticClasses.initArray(cls, element, OBJECT_VIRTUAL_SLOTS, false);
        // Flags are final once the element's public bit is known (after reading).
    }

    void read(ImageClasses classes) {
        for (ImageClasses.Input input : classes.inputs.values()) {
            int cls = byName.get(input.name);
            memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, 0);
            ClassFileReader.readClass(new ClassFileStream(input.bytes, 0, input.bytes.length), cls);
        }
        // Array classes take the public bit of their innermost element class.
        for (String name : classes.classList) {
            if (ImageClasses.isArray(name)) {
                SyntheticClasses.setArrayFlags(byName.get(name), SyntheticClasses.IMAGE_ARRAY_FLAGS);
            }
        }
    }

    /** Superclasses and interfaces first, as the loader does for loaded classes. */
    void prepare(ImageClasses classes) {
        Linker.InterfaceArrays arrays = length -> pass.newArray("objects", "[Ljava.lang.Class;", length, 4);
        for (ImageClasses.Input input : classes.inputs.values()) {
            Linker.prepareWithSupers(byName.get(input.name), arrays);
        }
        int objectSlots = memory.loadWord(byName.get("java.lang.Object") + ObjectLayout.CLASS_VTABLE_INFO) >>> 16;
        if (objectSlots != OBJECT_VIRTUAL_SLOTS) {
            throw new IllegalStateException("java.lang.Object has " + objectSlots + " virtual slots, its array classes "
                    + OBJECT_VIRTUAL_SLOTS);
        }
    }

    /**
     * Every image class passes the verifier that loaded classes pass; a
     * class it refuses fails the build. The call marks it leaves are
     * dropped: in the image they are PreemptionPoints' to set, class by
     * class as it is compiled.
     */
    void verify(ImageClasses classes) {
        for (ImageClasses.Input input : classes.inputs.values()) {
            int cls = byName.get(input.name);
            try {
                Verifier.verifyClass(cls);
            } catch (NoClassDefFoundError e) {
                throw new IllegalStateException("image class refused by the verifier: " + e.getMessage(), e);
            }
            Object first = memory.objectAt(memory.loadWord(cls + ObjectLayout.CLASS_METHOD_LIST));
            for (MethodInfo m = (MethodInfo) first; m != null; m = m.next) {
                m.flags &= ~ObjectLayout.METHOD_CALLS;
            }
        }
    }

    int record(String name, String user) {
        Integer cls = byName.get(name);
        if (cls == null) {
            throw new IllegalStateException("class not found: " + name + " (used in " + user + ")");
        }
        return cls;
    }
}
