package com.torv.vm.classes;

import com.torv.loader.link.LinkFixture;
import com.torv.vm.layout.ObjectLayout;
import static com.torv.loader.link.LinkFixture.cls;
import static com.torv.loader.link.LinkFixture.fieldId;
import static com.torv.loader.link.LinkFixture.methodId;
import static com.torv.loader.link.LinkFixture.signature;
import static com.torv.loader.link.LinkFixture.typeId;
import static com.torv.vm.layout.ObjectLayout.ACC_ABSTRACT;
import static com.torv.vm.layout.ObjectLayout.ACC_FINAL;
import static com.torv.vm.layout.ObjectLayout.ACC_PUBLIC;
import static com.torv.vm.layout.ObjectLayout.ACC_STATIC;
import static com.torv.vm.layout.ObjectLayout.CLASS_API;
import static com.torv.vm.layout.ObjectLayout.FIELD_INLINE_CONSTANT;
import static com.torv.vm.layout.ObjectLayout.MEMBER_API;
import static com.torv.vm.layout.ObjectLayout.NOT_VIRTUAL;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNotSame;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import org.junit.Before;
import org.junit.Test;

/** Member lookups over loaded classes (member lists) and image classes (rows). */
public class MemberLookupTest {
    private static final String OBJECT = "java.lang.Object";
    private static final int ABSTRACT_METHOD = ACC_PUBLIC | ACC_ABSTRACT;
    private static final int CONSTANT = ACC_PUBLIC | ACC_STATIC | ACC_FINAL;

    private LinkFixture fx;

    @Before
    public void setUp() {
        fx = new LinkFixture();
    }

    private static FieldInfo findField(String cls, String name, String descriptor) {
        return MemberLookup.findField(cls(cls), fieldId(name), typeId(descriptor));
    }

    private static MethodInfo findMethod(String cls, String name, String descriptor) {
        return MemberLookup.findMethod(cls(cls), methodId(name), signature(descriptor));
    }

    @Test
    public void fieldsAreSoughtInEachClassThenItsInterfacesBeforeTheSuperclass() {
        fx.defineInterface("p.FI").field(CONSTANT, "x", "I").prepare();
        fx.defineInterface("p.FI2", "p.FI").prepare();
        fx.defineInterface("p.Other").field(CONSTANT, "x", "I").prepare();
        fx.define("p.FS", OBJECT).field(ACC_PUBLIC | ACC_STATIC, "x", "I").field(ACC_PUBLIC, "y", "I").prepare();
        fx.define("p.FC", "p.FS").implement("p.FI").prepare();
        fx.define("p.Own", "p.FS").implement("p.FI").field(ACC_PUBLIC, "x", "I").prepare();
        fx.define("p.Deep", "p.FS").implement("p.FI2", "p.Other").prepare();
        assertEquals(cls("p.FI"), findField("p.FC", "x", "I").cls);
        assertEquals(cls("p.Own"), findField("p.Own", "x", "I").cls);
        assertEquals("superinterfaces come before the next interface", cls("p.FI"), findField("p.Deep", "x", "I").cls);
        assertEquals(cls("p.FS"), findField("p.Deep", "y", "I").cls);
        assertNull(findField("p.Deep", "x", "J"));
    }

    @Test
    public void methodsAreSoughtInTheSuperclassChainBeforeAnyInterface() {
        fx.defineInterface("p.MI").method(ABSTRACT_METHOD, "m", "()V").prepare();
        fx.define("p.MS", OBJECT).method(ACC_PUBLIC, "m", "()V").prepare();
        fx.define("p.MC", "p.MS").implement("p.MI").prepare();
        assertEquals(cls("p.MS"), findMethod("p.MC", "m", "()V").cls);

        fx.defineInterface("p.MI3").method(ABSTRACT_METHOD, "n", "()V").prepare();
        fx.defineInterface("p.MI1", "p.MI3").prepare();
        fx.defineInterface("p.MI2").method(ABSTRACT_METHOD, "n", "()V").prepare();
        fx.define("p.MBase", OBJECT, ACC_PUBLIC | ACC_ABSTRACT).implement("p.MI1", "p.MI2").prepare();
        fx.defineInterface("p.MI4").prepare();
        fx.define("p.MSub", "p.MBase", ACC_PUBLIC | ACC_ABSTRACT).implement("p.MI4").prepare();
        assertEquals("from the class upward, interfaces depth first", cls("p.MI3"),
                findMethod("p.MSub", "n", "()V").cls);
        assertNull(findMethod("p.MSub", "n", "(I)V"));
    }

    @Test
    public void declaredMembersAndSlots() {
        fx.define("p.A", OBJECT).method(ACC_PUBLIC, "run", "()V").field(ACC_PUBLIC, "n", "I").prepare();
        fx.define("p.B", "p.A").method(ACC_PUBLIC, "walk", "()V").prepare();
        int b = cls("p.B");
        assertNull("declared by this very class only", MethodInfo.find(b, methodId("run"), signature("()V")));
        assertNull(FieldInfo.find(b, fieldId("n"), typeId("I")));
        assertNotNull(FieldInfo.find(cls("p.A"), fieldId("n"), typeId("I")));
        assertNull("a loaded class has no field of id 0", FieldInfo.find(cls("p.A"), 0, typeId("I")));
        assertNull(FieldInfo.find(cls("p.A"), fieldId("n"), 0));

        assertEquals(cls("p.A"), MethodInfo.findBySlot(b, 3).cls);
        assertEquals("walk", MethodInfo.findBySlot(b, 4).getName());
        assertEquals("hashCode", MethodInfo.findBySlot(b, 0).getName());
        assertNull(MethodInfo.findBySlot(b, 5));
    }

    @Test
    public void imageRowsBecomeFreshRecords() {
        int img = fx.imageClass("img.Rows", OBJECT, ACC_PUBLIC | CLASS_API)
                .method(MEMBER_API | ACC_PUBLIC, "size", "()I", 3)
                .method(ACC_STATIC, "helper", "()V", NOT_VIRTUAL)
                .field(MEMBER_API | ACC_PUBLIC, "count", "I", 12, 0)
                .field(CONSTANT | FIELD_INLINE_CONSTANT, "BIG", "J", 0x55667788, 0x11223344)
                .field(CONSTANT | FIELD_INLINE_CONSTANT, "SMALL", "I", 7, 0)
                .field(0, null, "Ljava.lang.Object;", 16, 0)
                .slots(4)
                .build();
        MethodInfo size = MethodInfo.find(img, methodId("size"), signature("()I"));
        assertEquals(img, size.cls);
        assertEquals(3, size.virtualSlot);
        assertEquals(LinkFixture.CODE_SIZE, size.maxLocals);
        assertEquals(fx.word(MemberLookup.methodRow(img, 0) + 8), size.code);
        assertTrue(size.isApplicationVisible());
        assertNotSame("every lookup makes a new record", size, MethodInfo.find(img, methodId("size"), signature("()I")));
        MethodInfo helper = MethodInfo.find(img, methodId("helper"), signature("()V"));
        assertEquals(NOT_VIRTUAL, helper.virtualSlot);
        assertFalse("an internal member of an image class", helper.isApplicationVisible());
        assertEquals("size", MethodInfo.findBySlot(img, 3).getName());

        FieldInfo big = FieldInfo.find(img, fieldId("BIG"), typeId("J"));
        assertEquals(0x11223344, big.constant1);
        assertEquals(0x55667788, big.constant2);
        assertEquals(7, FieldInfo.find(img, fieldId("SMALL"), typeId("I")).constant1);
        assertEquals(12, FieldInfo.find(img, fieldId("count"), typeId("I")).offset);
        assertEquals("an image class may have nameless fields", 16,
                FieldInfo.find(img, 0, typeId("Ljava.lang.Object;")).offset);

        int sub = fx.define("p.Sub", "img.Rows").method(ACC_PUBLIC, "size", "()I").prepare();
        assertEquals(3, MethodInfo.find(sub, methodId("size"), signature("()I")).virtualSlot);
        assertTrue("a member of an application class", MethodInfo.find(sub, methodId("size"), signature("()I"))
                .isApplicationVisible());
        assertEquals(sub, findMethod("p.Sub", "size", "()I").cls);
    }

    @Test
    public void nativeFieldLookupsOverImageRows() {
        int n = fx.imageClass("img.N", OBJECT, ACC_PUBLIC | CLASS_API)
                .field(ACC_PUBLIC, "count", "I", 12, 0)
                .field(ACC_PUBLIC | ACC_STATIC, "total", "I", 0x00400100, 0)
                .field(CONSTANT | FIELD_INLINE_CONSTANT, "MAX", "I", 7, 0)
                .field(ACC_PUBLIC, "name", "Ljava.lang.String;", 16, 0)
                .instanceSize(20)
                .build();
        int m = fx.imageClass("img.M", "img.N", ACC_PUBLIC | CLASS_API)
                .field(ACC_PUBLIC, "extra", "J", 24, 0)
                .instanceSize(32)
                .build();
        int maxAddress = MemberLookup.fieldRow(n, 2) + 8;
        int count = fieldId("count");
        int intType = typeId("I");
        Object[][] slots = {
            {n, count, intType, false, 12},
            {n, count, intType, true, -1},
            {n, fieldId("total"), intType, true, 0x00400100},
            {n, fieldId("MAX"), intType, true, maxAddress},
            {n, fieldId("name"), typeId("Ljava.lang.String;"), false, 16},
            {n, fieldId("name"), typeId("Ljava.lang.Object;"), false, -1},
            {m, count, intType, false, -1},
            {cls(OBJECT), count, intType, false, -1},
        };
        for (Object[] e : slots) {
            assertEquals(e[0] + "/" + e[1], e[4],
                    MemberLookup.nativeFieldSlot((Integer) e[0], (Integer) e[1], (Integer) e[2], (Boolean) e[3]));
        }
        assertEquals(typeId("J"), MemberLookup.nativeInstanceFieldType(m, 24));
        assertEquals("found in a superclass", typeId("Ljava.lang.String;"), MemberLookup.nativeInstanceFieldType(m, 16));
        assertEquals(-1, MemberLookup.nativeInstanceFieldType(n, 24));
        assertEquals(intType, MemberLookup.nativeStaticFieldType(0x00400100));
        assertEquals(intType, MemberLookup.nativeStaticFieldType(maxAddress));
        assertEquals("an instance offset is no static slot", -1, MemberLookup.nativeStaticFieldType(12));
    }
}
