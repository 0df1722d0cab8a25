package com.torv.vm.classes;

import static com.torv.loader.link.LinkFixture.cls;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertThrows;

import com.torv.loader.code.CodeSink;
import com.torv.loader.link.LinkFixture;
import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;
import java.util.ArrayList;
import java.util.List;
import org.junit.Before;
import org.junit.Test;

/** Numbering and lookup of loaded classes, array classes made at run time, and assignability. */
public class ClassRegistryTest {
    private LinkFixture fx;

    @Before
    public void setUp() {
        fx = new LinkFixture();
    }

    private static int newRecord() {
        return CodeSink.current().allocData(null, ObjectLayout.CLASS_RECORD_SIZE);
    }

    @Test
    public void the32ndLoadedClassIsNumberMinus33AtIndex32() {
        List<Integer> records = new ArrayList<>();
        for (int i = 1; i <= 33; i++) {
            records.add(ClassRegistry.findClassForLinking("t.C" + i, false, true));
        }
        for (int i = 0; i < 31; i++) {
            assertEquals("class " + (i + 1), -(i + 1), ClassRegistry.numberOf(records.get(i)));
            assertEquals(-3, Memory.loadWord(records.get(i) + ObjectLayout.CLASS_INSTANCE_SIZE));
        }
        assertEquals(-33, ClassRegistry.numberOf(records.get(31)));
        assertEquals(-34, ClassRegistry.numberOf(records.get(32)));
        assertEquals("index 31 stays empty", 0, ClassRegistry.getClassById(-32));
        assertEquals((int) records.get(31), ClassRegistry.getClassById(-33));
        assertEquals((int) records.get(32), ClassRegistry.getClassById(-34));
        assertEquals("past the end of the grown table", 0, ClassRegistry.getClassById(-65));
        assertEquals((int) records.get(0), ClassRegistry.findClass("t.C1", false));
        assertEquals("image numbers start at 16", cls("java.lang.Object"), ClassRegistry.getClassById(16));
    }

    @Test
    public void numberMinus32768IsNeverGivenOut() {
        String name = "t.Same".intern();
        int last = 0;
        for (int i = 0; i < 32766; i++) {
            last = newRecord();
            ClassRegistry.register(last, name);
        }
        assertEquals(-32767, ClassRegistry.numberOf(last));
        int refused = newRecord();
        Error e = assertThrows(Error.class, () -> ClassRegistry.register(refused, name));
        assertEquals(Error.class, e.getClass());
        // A clear message: the suite that filled the table fails with it, and the next suite starts at -1.
        assertEquals("class table full: t.Same", e.getMessage());
        assertEquals("the refused record got no number", 0, Memory.loadWord(refused + ObjectLayout.CLASS_INDEX));
        assertEquals(last, ClassRegistry.getClassById(-32767));
        assertThrows(Error.class, () -> ClassRegistry.register(newRecord(), name));
    }

    @Test
    public void theFlagWordsHaveTheirLayoutValues() {
        assertEquals(0x2C80410, SyntheticClasses.LOADED_ARRAY_FLAGS);
        assertEquals(0x623D0018, SyntheticClasses.IMAGE_ARRAY_FLAGS);
        assertEquals(0xE13D0001, SyntheticClasses.PRIMITIVE_FLAGS);
    }

    @Test
    public void arrayClassesMadeAtRunTime() {
        fx.define("t.Pub", "java.lang.Object").prepare();
        fx.define("t.Hidden", "java.lang.Object", ObjectLayout.ACC_SUPER).prepare();
        int objectSlots = ClassHierarchy.slotCountOf(cls("java.lang.Object"));
        Object[][] cases = {
            // name, element, public bit, instance size
            {"[Lt.Pub;", "t.Pub", ObjectLayout.ACC_PUBLIC, 16},
            {"[Lt.Hidden;", "t.Hidden", 0, 16},
            {"[[Lt.Hidden;", "[Lt.Hidden;", 0, 16},
            {"[[I", "[I", ObjectLayout.ACC_PUBLIC, 16},
            {"[Lt.NotYetRead;", "t.NotYetRead", 0, -3},
        };
        for (Object[] c : cases) {
            String name = (String) c[0];
            int array = ClassRegistry.findClassForLinking(name, false, true);
            assertEquals(name, SyntheticClasses.LOADED_ARRAY_FLAGS | (int) c[2], ClassRegistry.flagsOf(array));
            assertEquals(name, cls((String) c[1]), MemberLookup.superclassOf(array));
            assertEquals(name, (int) c[3], Memory.loadWord(array + ObjectLayout.CLASS_INSTANCE_SIZE));
            assertEquals(name, 1, ClassHierarchy.depthOf(array));
            assertEquals(name, objectSlots, ClassHierarchy.slotCountOf(array));
            assertEquals(name, array, ClassRegistry.findClassForLinking(name, false, false));
        }
        assertEquals("one character", 0, ClassRegistry.findClassForLinking("[", true, false));
    }

    /** A class by name; primitive classes by their own names. */
    private static int type(String name) {
        return name.equals("int") ? ClassRegistry.primitiveClass('I')
                : name.equals("byte") ? ClassRegistry.primitiveClass('B') : cls(name);
    }

    @Test
    public void isAssignableFromTable() {
        fx.define("t.Task", "java.lang.Object").implement("java.lang.Runnable").prepare();
        fx.define("t.SubTask", "t.Task").prepare();
        int taskArray = ClassRegistry.findClassForLinking("[Lt.Task;", false, false);
        int subTaskArray = ClassRegistry.findClassForLinking("[Lt.SubTask;", false, false);
        Object[][] table = {
            // target, other, assignable
            {"[I", "[B", false},
            {"[Ljava.lang.Object;", "[Ljava.lang.String;", true},
            {"[Ljava.lang.String;", "[Ljava.lang.Object;", false},
            {"java.lang.Object", "int", false},
            {"int", "int", true},
            {"int", "byte", false},
            {"java.lang.Object", "[I", true},
            {"[Ljava.lang.Object;", "[I", false},
            {"java.lang.Object", "java.lang.String", true},
            {"java.lang.String", "java.lang.Object", false},
            {"java.lang.Throwable", "java.lang.RuntimeException", true},
            {"java.lang.Exception", "java.lang.Throwable", false},
            {"java.lang.Runnable", "t.SubTask", true},
            {"java.lang.Runnable", "java.lang.String", false},
            {"java.lang.Object", "java.lang.Runnable", true},
            {"t.Task", "t.SubTask", true},
            {"t.SubTask", "t.Task", false},
        };
        List<String> wrong = new ArrayList<>();
        for (Object[] row : table) {
            boolean got = ClassHierarchy.isAssignable(type((String) row[0]), type((String) row[1]));
            if (got != (Boolean) row[2]) {
                wrong.add(row[0] + " from " + row[1] + ": " + got);
            }
        }
        assertEquals(String.join("\n", wrong), 0, wrong.size());
        assertEquals(true, ClassHierarchy.isAssignable(taskArray, subTaskArray));
        assertEquals(false, ClassHierarchy.isAssignable(subTaskArray, taskArray));
        assertThrows(NullPointerException.class, () -> ClassHierarchy.isAssignable(cls("java.lang.Object"), 0));
    }
}
