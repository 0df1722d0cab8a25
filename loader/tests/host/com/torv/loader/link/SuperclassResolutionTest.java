package com.torv.loader.link;

import static com.torv.loader.link.LinkFixture.cls;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertThrows;

import com.torv.loader.classfile.ClassFileBuilder;
import com.torv.loader.classfile.Reading;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.layout.ObjectLayout;
import java.util.ArrayList;
import java.util.Collections;
import org.junit.Before;
import org.junit.Test;

/** Preparing a read class with its superclasses and interfaces first, as the loader and the builder do. */
public class SuperclassResolutionTest {
    private LinkFixture link;
    private Linker.InterfaceArrays arrays;

    @Before
    public void setUp() {
        link = new LinkFixture();
        arrays = length -> link.classArray(new ArrayList<>(Collections.nCopies(length, 0)));
    }

    private int read(String name, String superName, String... interfaces) {
        ClassFileBuilder b = new ClassFileBuilder(name.replace('.', '/'), superName.replace('.', '/'));
        for (String i : interfaces) {
            b.implement(i.replace('.', '/'));
        }
        return Reading.read(name, b.toBytes());
    }

    @Test
    public void superclassesAndInterfacesArePreparedFirst() {
        int sub = read("t.Sub", "t.Base", "java.lang.Runnable");
        int base = read("t.Base", "java.lang.Object");
        Linker.prepareWithSupers(sub, arrays);
        assertEquals(base, MemberLookup.superclassOf(sub));
        assertNotEquals(0, ClassRegistry.flagsOf(base) & ObjectLayout.CLASS_PREPARED);
        assertNotEquals(0, ClassRegistry.flagsOf(sub) & ObjectLayout.CLASS_PREPARED);
        int interfaces = Memory.loadWord(sub + ObjectLayout.CLASS_INTERFACES);
        assertEquals(1, Memory.loadWord(interfaces + ObjectLayout.ARRAY_LENGTH));
        assertEquals(cls("java.lang.Runnable"), MemberLookup.interfaceAt(interfaces, 0));
    }

    @Test
    public void aCycleIsACircularSuperClass() {
        int a = read("t.A", "t.B");
        read("t.B", "t.A");
        Error e = assertThrows(Error.class, () -> Linker.prepareWithSupers(a, arrays));
        assertEquals("circular super class: t.A", e.getMessage());
    }

    @Test
    public void aSuperclassNoClassFileDefinedIsMissing() {
        int orphan = read("t.Orphan", "t.Gone");
        Error e = assertThrows(Error.class, () -> Linker.prepareWithSupers(orphan, arrays));
        assertEquals("missing class", e.getMessage());
        assertEquals("the placeholder is left as it was", -3,
                Memory.loadWord(ClassRegistry.findClass("t.Gone", true) + ObjectLayout.CLASS_INSTANCE_SIZE));
    }
}
