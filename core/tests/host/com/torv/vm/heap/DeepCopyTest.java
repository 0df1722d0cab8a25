package com.torv.vm.heap;

import com.torv.loader.link.LinkFixture;
import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.CoreServices;
import com.torv.vm.objects.VM;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNotSame;
import static org.junit.Assert.assertSame;

import org.junit.Before;
import org.junit.Test;

/**
 * Deep copies of object graphs: strings, arrays of references and of
 * primitives, plain objects with reference fields, shared objects, and
 * finalizable objects that must stay correctly linked in the finalization
 * list.
 */
public class DeepCopyTest {
    private static final String NODE = "t.Node";
    private int value;
    private int next;
    private int payload;
    private int big;

    @Before
    public void linkClasses() {
        ObjectFixture f = new ObjectFixture();
        f.linked(f.link.define(NODE, "java.lang.Object").constructor()
                .field(0, "value", "I").field(0, "next", "Lt.Node;").field(0, "payload", "Ljava.lang.Object;")
                .field(0, "big", "J"));
        value = ObjectFixture.offset(NODE, "value", "I");
        next = ObjectFixture.offset(NODE, "next", "Lt.Node;");
        payload = ObjectFixture.offset(NODE, "payload", "Ljava.lang.Object;");
        big = ObjectFixture.offset(NODE, "big", "J");
        f.linked(f.link.define("t.Resource", "java.lang.Object",
                ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_SUPER | ObjectLayout.CLASS_FINALIZABLE).constructor()
                .field(0, "handle", "I").field(0, "peer", "Ljava.lang.Object;").field(0, "__nextFinalized__", "I"));
        f.linked(f.link.define("t.Channel", "t.Resource").constructor().field(0, "name", "Ljava.lang.String;"));
        f.linked("com.torv.vm.boot.Bootstrap", "java.lang.Object");
    }

    private Object node(int v, Object nextNode, Object data) {
        Object n = ObjectFixture.instance(NODE);
        ObjectFixture.setWord(n, value, v);
        ObjectFixture.setReference(n, next, nextNode);
        ObjectFixture.setReference(n, payload, data);
        ObjectFixture.setWord(n, big, 0x89ABCDEF);
        ObjectFixture.setWord(n, big + 4, 0x01234567);
        return n;
    }

    private static void assertSameString(String text, Object copy, Object original) {
        assertNotSame(original, copy);
        assertEquals(text, ObjectFixture.text(copy));
        assertEquals(ObjectLayout.ARRAY_ELEMENTS, ObjectFixture.word(copy, ObjectLayout.STRING_OFFSET));
        Object chars = ObjectFixture.reference(copy, ObjectLayout.STRING_VALUE);
        assertNotSame(ObjectFixture.reference(original, ObjectLayout.STRING_VALUE), chars);
        assertEquals(text.length(), ObjectFixture.word(chars, ObjectLayout.ARRAY_LENGTH));
    }

    @Test
    public void aGraphIsCopiedThroughEveryReferenceField() {
        Object shared = ObjectFixture.string("shared", 0);
        Object tail = node(2, null, shared);
        Object head = node(1, tail, shared);
        Object copy = VM.deepCopy(head);
        assertNotSame(head, copy);
        assertEquals(VM.classOf(head), VM.classOf(copy));
        assertEquals(0, ObjectFixture.word(copy, ObjectLayout.HEADER_WORD));
        assertEquals(1, ObjectFixture.word(copy, value));
        assertEquals(0x89ABCDEF, ObjectFixture.word(copy, big));
        assertEquals(0x01234567, ObjectFixture.word(copy, big + 4));
        Object tailCopy = ObjectFixture.reference(copy, next);
        assertNotSame(tail, tailCopy);
        assertEquals(2, ObjectFixture.word(tailCopy, value));
        assertSame(null, ObjectFixture.reference(tailCopy, next));
        // A sub-object reached twice is copied once per reference.
        Object first = ObjectFixture.reference(copy, payload);
        Object second = ObjectFixture.reference(tailCopy, payload);
        assertSameString("shared", first, shared);
        assertSameString("shared", second, shared);
        assertNotSame(first, second);
        assertSame(shared, ObjectFixture.reference(head, payload));
    }

    @Test
    public void aStringBecomesANewStringOverItsOwnCharacters() {
        Object inner = ObjectFixture.string("hello", 3);
        assertSameString("hello", VM.deepCopy(inner), inner);
        Object empty = ObjectFixture.string("", 0);
        assertSameString("", VM.deepCopy(empty), empty);
    }

    @Test
    public void arraysAreCopiedByElementOrByBytes() {
        Object bytes = ObjectFixture.array("[B", 5);
        Object longs = ObjectFixture.array("[J", 2);
        for (int i = 0; i < 5; i++) {
            Memory.storeByte(ObjectFixture.address(bytes) + ObjectLayout.ARRAY_ELEMENTS + i, 0xF0 + i);
        }
        ObjectFixture.setWord(longs, 16, 1);
        ObjectFixture.setWord(longs, 28, -1);
        Object mixed = ObjectFixture.array("[Ljava.lang.Object;", 4);
        ObjectFixture.setReference(mixed, 16, bytes);
        ObjectFixture.setReference(mixed, 24, longs);
        ObjectFixture.setReference(mixed, 28, node(7, null, null));
        Object nested = ObjectFixture.array("[[Ljava.lang.Object;", 1);
        ObjectFixture.setReference(nested, 16, mixed);

        Object copy = VM.deepCopy(nested);
        assertEquals(VM.classOf(nested), VM.classOf(copy));
        Object mixedCopy = ObjectFixture.element(copy, 0);
        assertNotSame(mixed, mixedCopy);
        assertEquals(4, ObjectFixture.word(mixedCopy, ObjectLayout.ARRAY_LENGTH));
        assertSame(null, ObjectFixture.element(mixedCopy, 1));
        Object bytesCopy = ObjectFixture.element(mixedCopy, 0);
        assertNotSame(bytes, bytesCopy);
        assertEquals(5, ObjectFixture.word(bytesCopy, ObjectLayout.ARRAY_LENGTH));
        for (int i = 0; i < 5; i++) {
            assertEquals(0xF0 + i, Memory.loadUnsignedByte(ObjectFixture.address(bytesCopy) + 16 + i));
        }
        Object longsCopy = ObjectFixture.element(mixedCopy, 2);
        assertEquals(1, ObjectFixture.word(longsCopy, 16));
        assertEquals(-1, ObjectFixture.word(longsCopy, 28));
        assertEquals(7, ObjectFixture.word(ObjectFixture.element(mixedCopy, 3), value));
        assertNotSame(ObjectFixture.element(mixed, 3), ObjectFixture.element(mixedCopy, 3));
    }

    @Test
    public void imageObjectsAndTheBootstrapAreShared() {
        Object image = node(3, null, null);
        ObjectFixture.setWord(image, ObjectLayout.HEADER_WORD, ObjectLayout.MARK_IMAGE);
        assertSame(image, VM.deepCopy(image));
        // With header bit 2 set an image object is copied.
        ObjectFixture.setWord(image, ObjectLayout.HEADER_WORD, ObjectLayout.MARK_IMAGE | 4);
        assertNotSame(image, VM.deepCopy(image));
        Object bootstrap = ObjectFixture.instance("com.torv.vm.boot.Bootstrap");
        Object holder = node(4, null, bootstrap);
        assertSame(bootstrap, ObjectFixture.reference(VM.deepCopy(holder), payload));
        assertSame(null, VM.deepCopy(null));
    }

    /** The copy keeps the link the allocator gave it; the source's link would cut the list. */
    @Test
    public void aFinalizableCopyStaysLinkedInTheFinalizationList() {
        for (String cls : new String[] {"t.Resource", "t.Channel"}) {
            int link = ObjectFixture.offset("t.Resource", "__nextFinalized__", "I");
            assertEquals(link, ObjectCopier.finalizationLink(LinkFixture.cls(cls)));
            int peer = ObjectFixture.offset("t.Resource", "peer", "Ljava.lang.Object;");
            Object older = ObjectFixture.instance(cls);
            Object source = ObjectFixture.instance(cls);
            ObjectFixture.setWord(source, ObjectFixture.offset("t.Resource", "handle", "I"), 42);
            ObjectFixture.setReference(source, peer, ObjectFixture.string("peer", 0));
            assertEquals(ObjectFixture.address(older), ObjectFixture.word(source, link));

            Object copy = VM.deepCopy(source);
            assertEquals(ObjectFixture.address(copy), CoreServices.finalizationHead);
            assertEquals("the copy's link", ObjectFixture.address(source), ObjectFixture.word(copy, link));
            assertEquals(ObjectFixture.address(older), ObjectFixture.word(source, link));
            assertEquals(42, ObjectFixture.word(copy, ObjectFixture.offset("t.Resource", "handle", "I")));
            assertNotEquals(ObjectFixture.word(source, peer), ObjectFixture.word(copy, peer));
            assertEquals("peer", ObjectFixture.text(ObjectFixture.reference(copy, peer)));
        }
    }
}
