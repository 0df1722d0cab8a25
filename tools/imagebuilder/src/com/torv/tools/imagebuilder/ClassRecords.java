package com.torv.tools.imagebuilder;

import com.torv.loader.classfile.ClassFileReader;
import com.torv.loader.classfile.ClassFileStream;
import com.torv.vm.classes.ClassRegistry;
import com.torv.loader.link.Linker;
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
            memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, 0xE13D0001);
            memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, (Integer) p[2]);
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
        memory.storeReference(cls + ObjectLayout.CLASS_SUPERCLASS, element);
        memory.storeWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE, ObjectLayout.ARRAY_ELEMENTS);
        memory.storeWord(cls + ObjectLayout.CLASS_VTABLE_INFO, 0x30001);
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
                String inner = name.replaceFirst("^\\[+", "");
                int visible = inner.startsWith("L")
                        ? ClassRegistry.flagsOf(byName.get(inner.substring(1, inner.length() - 1))) & ObjectLayout.ACC_PUBLIC
                        : ObjectLayout.ACC_PUBLIC;
                memory.storeWord(byName.get(name) + ObjectLayout.CLASS_FLAGS, 0x623D0018 | visible);
            }
        }
    }

    /** Superclasses and interfaces first, as the loader does for loaded classes. */
    void prepare(ImageClasses classes) {
        for (ImageClasses.Input input : classes.inputs.values()) {
            prepare(byName.get(input.name), 0);
        }
    }

    private void prepare(int cls, int depth) {
        int flags = ClassRegistry.flagsOf(cls);
        if ((flags & ObjectLayout.CLASS_PREPARED) != 0) {
            return;
        }
        String name = ClassRegistry.nameOf(cls);
        if ((flags & ObjectLayout.CLASS_PREPARING) != 0 || depth > 64) {
            throw new IllegalStateException("circular super class: " + name);
        }
        memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags | ObjectLayout.CLASS_PREPARING);
        Object superName = memory.objectAt(memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS_NAME));
        if (superName != null) {
            int superclass = record((String) superName, name);
            prepare(superclass, depth + 1);
            memory.storeReference(cls + ObjectLayout.CLASS_SUPERCLASS, superclass);
        }
        Object[] interfaceNames = (Object[]) memory.objectAt(memory.loadWord(cls + ObjectLayout.CLASS_INTERFACE_NAMES));
        if (interfaceNames != null && interfaceNames.length > 0) {
            int array = pass.newArray("objects", "[Ljava.lang.Class;", interfaceNames.length, 4);
            for (int i = 0; i < interfaceNames.length; i++) {
                int iface = record((String) interfaceNames[i], name);
                prepare(iface, depth + 1);
                memory.storeReference(array + ObjectLayout.ARRAY_ELEMENTS + 4 * i, iface);
            }
            memory.storeReference(cls + ObjectLayout.CLASS_INTERFACES, array);
        }
        Linker.prepare(cls);
    }

    int record(String name, String user) {
        Integer cls = byName.get(name);
        if (cls == null) {
            throw new IllegalStateException("class not found: " + name + " (used in " + user + ")");
        }
        return cls;
    }
}
