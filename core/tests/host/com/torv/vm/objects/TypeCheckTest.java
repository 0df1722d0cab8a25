package com.torv.vm.objects;

import com.torv.loader.link.LinkFixture;
import com.torv.vm.Memory;
import com.torv.vm.heap.ObjectFixture;
import com.torv.vm.layout.ObjectLayout;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.util.HashMap;
import java.util.Map;
import org.junit.Before;
import org.junit.Test;

/**
 * instanceof, checkcast, the checked array store and the catch test over a
 * class chain six deep (past the four-ancestor display), interfaces reached
 * only through a superclass, arrays of classes, of interfaces, of arrays and
 * of primitives.
 *
 * <pre>
 * interfaces  t.Shape   t.Solid extends t.Shape   t.Other
 * classes     t.A implements t.Solid  &lt;- t.B &lt;- t.C &lt;- t.D (depth 4) &lt;- t.E (5) &lt;- t.F (6) implements t.Other
 *             t.D &lt;- t.G (5)
 * </pre>
 */
public class TypeCheckTest {
    private final Map<String, Object> objects = new HashMap<>();

    @Before
    public void linkHierarchy() {
        ObjectFixture f = new ObjectFixture();
        f.linkedInterface("t.Shape");
        f.linkedInterface("t.Solid", "t.Shape");
        f.linkedInterface("t.Other");
        f.linked("t.A", "java.lang.Object", "t.Solid");
        f.linked("t.B", "t.A");
        f.linked("t.C", "t.B");
        f.linked("t.D", "t.C");
        f.linked("t.E", "t.D");
        f.linked("t.F", "t.E", "t.Other");
        f.linked("t.G", "t.D");
        for (String name : new String[] {"t.A", "t.E", "t.F", "t.G"}) {
            objects.put(name, ObjectFixture.instance(name));
        }
        objects.put("string", ObjectFixture.string("text", 0));
        objects.put("integer", ObjectFixture.instance("java.lang.Integer"));
        for (String name : new String[] {"[I", "[J", "[Ljava.lang.String;", "[Lt.E;", "[Lt.F;", "[Lt.Shape;",
                "[[Lt.A;", "[[I"}) {
            objects.put(name, ObjectFixture.array(name, 2));
        }
    }

    /** {object, class, instance or not}. */
    private static final Object[][] INSTANCE_CASES = {
        {"t.F", "t.F", true}, {"t.F", "t.E", true}, {"t.F", "t.D", true}, {"t.F", "t.C", true},
        {"t.F", "t.A", true}, {"t.F", "java.lang.Object", true}, {"t.F", "t.Other", true},
        {"t.F", "t.Solid", true}, {"t.F", "t.Shape", true}, {"t.F", "t.G", false},
        {"t.F", "java.lang.String", false}, {"t.F", "[Lt.A;", false},
        {"t.E", "t.F", false}, {"t.E", "t.E", true}, {"t.E", "t.Other", false}, {"t.E", "t.Shape", true},
        {"t.E", "t.G", false},
        {"t.G", "t.E", false}, {"t.G", "t.D", true}, {"t.G", "t.G", true},
        {"t.A", "t.B", false}, {"t.A", "t.E", false}, {"t.A", "t.Shape", true}, {"t.A", "t.Other", false},
        {"string", "java.lang.String", true}, {"string", "java.lang.Object", true}, {"string", "t.Shape", false},
        {"string", "[C", false},
        {"[I", "java.lang.Object", true}, {"[I", "[I", true}, {"[I", "[Ljava.lang.Object;", false},
        {"[I", "[J", false}, {"[I", "[B", false}, {"[I", "t.Shape", false},
        {"[Ljava.lang.String;", "[Ljava.lang.Object;", true}, {"[Ljava.lang.String;", "[Ljava.lang.String;", true},
        {"[Ljava.lang.String;", "[Lt.A;", false}, {"[Ljava.lang.String;", "java.lang.Object", true},
        {"[Lt.E;", "[Lt.A;", true}, {"[Lt.E;", "[Lt.Shape;", true}, {"[Lt.E;", "[Lt.Other;", false},
        {"[Lt.E;", "[Lt.F;", false}, {"[Lt.E;", "[Ljava.lang.Object;", true},
        {"[Lt.F;", "[Lt.Other;", true}, {"[Lt.F;", "[Lt.E;", true}, {"[Lt.F;", "[Lt.G;", false},
        {"[Lt.Shape;", "[Ljava.lang.Object;", true}, {"[Lt.Shape;", "[Lt.Shape;", true},
        {"[Lt.Shape;", "[Lt.Solid;", false}, {"[Lt.Shape;", "[Lt.A;", false},
        {"[[Lt.A;", "[[Ljava.lang.Object;", true}, {"[[Lt.A;", "[Ljava.lang.Object;", true},
        {"[[Lt.A;", "[Lt.A;", false}, {"[[Lt.A;", "[[Lt.Shape;", true}, {"[[Lt.A;", "[[Lt.E;", false},
        {"[[I", "[Ljava.lang.Object;", true}, {"[[I", "[[I", true}, {"[[I", "[I", false},
        {"[[I", "[[Ljava.lang.Object;", false}, {"[[I", "[[J", false},
    };

    private Object object(String name) {
        Object object = objects.get(name);
        if (object == null) {
            throw new IllegalArgumentException("no test object " + name);
        }
        return object;
    }

    private static int cls(String name) {
        return name.startsWith("[") ? ObjectFixture.arrayClass(name) : LinkFixture.cls(name);
    }

    private static String describe(Object[] c) {
        return c[0] + " against " + c[1];
    }

    @Test
    public void instanceOfFollowsClassesInterfacesAndArrays() {
        for (Object[] c : INSTANCE_CASES) {
            assertEquals(describe(c), c[2], VM.instanceOf(object((String) c[0]), cls((String) c[1])));
        }
        assertFalse(VM.instanceOf(null, cls("java.lang.Object")));
    }

    @Test
    public void checkCastPassesInstancesAndNullAndRefusesTheRest() {
        for (Object[] c : INSTANCE_CASES) {
            Object object = object((String) c[0]);
            try {
                assertSame(describe(c), object, VM.checkCast(object, cls((String) c[1])));
                assertTrue(describe(c) + " passed", (Boolean) c[2]);
            } catch (ClassCastException e) {
                assertFalse(describe(c) + " refused", (Boolean) c[2]);
                assertEquals(null, e.getMessage());
            }
        }
        assertSame(null, VM.checkCast(null, cls("t.F")));
    }

    /** {array class, index, value, outcome: null for stored, else the exception}; arrays have length 2. */
    private static final Object[][] STORE_CASES = {
        {"[Ljava.lang.String;", 1, "string", null},
        {"[Ljava.lang.String;", 0, null, null},
        {"[Ljava.lang.String;", 5, "integer", ArrayStoreException.class},
        {"[Ljava.lang.String;", -1, "integer", ArrayStoreException.class},
        {"[Ljava.lang.String;", 2, "string", ArrayIndexOutOfBoundsException.class},
        {"[Ljava.lang.String;", -1, "string", ArrayIndexOutOfBoundsException.class},
        {"[Ljava.lang.String;", Integer.MIN_VALUE, null, ArrayIndexOutOfBoundsException.class},
        {"[Lt.A;", 0, "t.F", null},
        {"[Lt.E;", 1, "t.A", ArrayStoreException.class},
        {"[Lt.E;", 1, "t.G", ArrayStoreException.class},
        {"[Lt.Shape;", 0, "t.E", null},
        {"[Lt.Shape;", 0, "string", ArrayStoreException.class},
        {"[Lt.Other;", 1, "t.F", null},
        {"[Lt.Other;", 1, "t.E", ArrayStoreException.class},
        {"[Ljava.lang.Object;", 1, "[I", null},
        {"[Ljava.lang.Object;", 0, "t.F", null},
        {"[Lt.E;", 0, "t.E", null},
        {"[Lt.F;", 1, "t.E", ArrayStoreException.class},
        {"[[Ljava.lang.Object;", 0, "[Ljava.lang.String;", null},
        {"[[Ljava.lang.Object;", 0, "[I", ArrayStoreException.class},
        {"[[Ljava.lang.Object;", 0, "t.A", ArrayStoreException.class},
        {"[[I", 1, "[I", null},
        {"[[I", 1, "[J", ArrayStoreException.class},
    };

    @Test
    public void arrayStoreChecksTheTypeBeforeTheIndex() {
        for (Object[] c : STORE_CASES) {
            String what = "store of " + c[2] + " at " + c[1] + " into " + c[0];
            Object array = ObjectFixture.array((String) c[0], 2);
            Object value = c[2] == null ? null : object((String) c[2]);
            int index = (Integer) c[1];
            try {
                VM.arrayStoreCheck(array, index, value);
                assertEquals(what + " stored", null, c[3]);
                assertSame(what, value, ObjectFixture.element(array, index));
            } catch (RuntimeException e) {
                assertSame(what, c[3], e.getClass());
                assertEquals(what + ": elements untouched", 0,
                        ObjectFixture.word(array, ObjectLayout.ARRAY_ELEMENTS) | ObjectFixture.word(array, 20));
            }
        }
        try {
            VM.arrayStoreCheck(null, 0, object("string"));
            fail("store into a null array");
        } catch (NullPointerException expected) {
            // as for any other use of a null array
        }
    }

    @Test
    public void catchTestUsesTheDisplayThenTheSuperclassChain() {
        Object[][] cases = {
            {"t.F", null, true}, {"t.F", "t.F", true}, {"t.F", "java.lang.Object", true},
            {"t.F", "t.E", true}, {"t.F", "t.A", true}, {"t.F", "t.D", true},
            {"t.E", "t.F", false}, {"t.G", "t.E", false}, {"t.A", "t.B", false}, {"t.G", "t.C", true},
        };
        for (Object[] c : cases) {
            int typeBlock = VM.typeBlockOf(object((String) c[0]));
            int catchClass = c[1] == null ? 0 : cls((String) c[1]);
            assertEquals(c[0] + " caught as " + c[1], c[2], VM.isCatchMatch(typeBlock, catchClass));
        }
    }

    @Test
    public void sizesAndArrayShapesComeFromTheTypeBlock() {
        Object[][] cases = {
            {"[I", 3, 28}, {"[J", 3, 40}, {"[B", 5, 21}, {"[Z", 0, 16}, {"[C", 3, 22},
            {"[Ljava.lang.String;", 2, 24}, {"[[I", 4, 32},
        };
        for (Object[] c : cases) {
            Object array = ObjectFixture.array((String) c[0], (Integer) c[1]);
            assertTrue((String) c[0], VM.isArray(array));
            assertEquals((String) c[0], c[2], VM.objectSize(array));
        }
        assertFalse(VM.isArray(object("t.F")));
        assertEquals(ObjectLayout.HEADER_SIZE, VM.objectSize(object("t.F")));
        assertEquals(Memory.loadWord(cls("java.lang.Integer") + ObjectLayout.CLASS_INSTANCE_SIZE),
                VM.objectSize(object("integer")));
    }
}
