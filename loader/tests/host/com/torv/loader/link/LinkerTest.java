package com.torv.loader.link;

import com.torv.loader.compiler.TrapEntries;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.layout.ObjectLayout;
import static com.torv.loader.link.LinkFixture.cls;
import static com.torv.loader.link.LinkFixture.field;
import static com.torv.loader.link.LinkFixture.method;
import static com.torv.vm.layout.ObjectLayout.ACC_ABSTRACT;
import static com.torv.vm.layout.ObjectLayout.ACC_FINAL;
import static com.torv.vm.layout.ObjectLayout.ACC_INTERFACE;
import static com.torv.vm.layout.ObjectLayout.ACC_PRIVATE;
import static com.torv.vm.layout.ObjectLayout.ACC_PUBLIC;
import static com.torv.vm.layout.ObjectLayout.ACC_STATIC;
import static com.torv.vm.layout.ObjectLayout.ACC_SUPER;
import static com.torv.vm.layout.ObjectLayout.CLASS_API;
import static com.torv.vm.layout.ObjectLayout.CLASS_FINALIZABLE;
import static com.torv.vm.layout.ObjectLayout.CLASS_FLAGS;
import static com.torv.vm.layout.ObjectLayout.CLASS_INSTANTIABLE;
import static com.torv.vm.layout.ObjectLayout.CLASS_PREPARED;
import static com.torv.vm.layout.ObjectLayout.CLASS_THROWABLE;
import static com.torv.vm.layout.ObjectLayout.CLASS_TYPE_BLOCK;
import static com.torv.vm.layout.ObjectLayout.CLASS_TYPE_BLOCK_BUILT;
import static com.torv.vm.layout.ObjectLayout.FIELD_INLINE_CONSTANT;
import static com.torv.vm.layout.ObjectLayout.MEMBER_API;
import static com.torv.vm.layout.ObjectLayout.METHOD_DISPATCHED;
import static com.torv.vm.layout.ObjectLayout.NOT_VIRTUAL;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;
import org.junit.Before;
import org.junit.Test;

/** Preparing classes and writing their type blocks. */
public class LinkerTest {
    private static final String OBJECT = "java.lang.Object";
    private static final int INTERFACE = ACC_PUBLIC | ACC_INTERFACE | ACC_ABSTRACT;

    private LinkFixture fx;

    @Before
    public void setUp() {
        fx = new LinkFixture();
    }

    private static int flags(int cls) {
        return ClassRegistry.flagsOf(cls);
    }

    private static void addFlags(int cls, int flags) {
        Memory.storeWord(cls + CLASS_FLAGS, flags(cls) | flags);
    }

    private int typeBlock(int cls) {
        Linker.writeTypeBlock(cls);
        return fx.word(cls + CLASS_TYPE_BLOCK);
    }

    private int slot(int tb, int s) {
        return fx.word(tb + ObjectLayout.TB_FIRST_SLOT + 4 * s);
    }

    // --- field layout and statics ---------------------------------------------

    @Test
    public void fieldsKeepTheirOrderAndAreAlignedToTheirSize() {
        int a = fx.define("p.A", OBJECT)
                .field(0, "b1", "B").field(0, "i", "I").field(0, "b2", "B").field(0, "l", "J").field(0, "s", "S")
                .prepare();
        int[] offsets = {
            field("p.A", "b1", "B").offset, field("p.A", "i", "I").offset, field("p.A", "b2", "B").offset,
            field("p.A", "l", "J").offset, field("p.A", "s", "S").offset,
        };
        assertEquals(List.of(12, 16, 20, 24, 32), toList(offsets));
        assertEquals(34, Linker.instanceSizeOf(a));

        // A subclass continues at the unrounded end of its superclass.
        int b = fx.define("p.B", "p.A").field(0, "c", "C").field(0, "o", "Ljava.lang.Object;").prepare();
        assertEquals(34, field("p.B", "c", "C").offset);
        assertEquals(36, field("p.B", "o", "Ljava.lang.Object;").offset);
        assertEquals(40, Linker.instanceSizeOf(b));
    }

    @Test
    public void everyTypeTakesItsOwnSize() {
        Object[][] cases = {
            {"Z", 13, 14}, {"B", 13, 14}, {"C", 14, 16}, {"S", 14, 16}, {"I", 16, 20}, {"F", 16, 20},
            {"J", 16, 24}, {"D", 16, 24}, {"Ljava.lang.String;", 16, 20}, {"[I", 16, 20},
        };
        int n = 0;
        for (Object[] c : cases) {
            String name = "p.T" + n++;
            int cls = fx.define(name, OBJECT).field(0, "pad", "B").field(0, "x", (String) c[0]).prepare();
            assertEquals(c[0].toString(), c[1], field(name, "x", (String) c[0]).offset);
            assertEquals(c[0].toString(), c[2], Linker.instanceSizeOf(cls));
        }
    }

    @Test
    public void staticFieldsGetStorageFromTheSink() {
        int s = fx.define("p.S", OBJECT)
                .field(ACC_STATIC, "i", "I")
                .field(ACC_STATIC, "b", "B")
                .field(ACC_STATIC, "o", "Ljava.lang.Object;")
                .field(ACC_STATIC, "l", "J")
                .field(ACC_STATIC | ACC_FINAL | FIELD_INLINE_CONSTANT, "K", "I")
                .field(ACC_STATIC, "str", "Ljava.lang.String;")
                .field(0, "x", "I")
                .prepare();
        assertEquals(List.of(s), fx.sink.registered);
        assertEquals(1, fx.sink.primitiveStatics.size());
        assertEquals(1, fx.sink.referenceStatics.size());
        int[] primitives = fx.sink.primitiveStatics.get(0);
        int[] references = fx.sink.referenceStatics.get(0);
        assertEquals(List.of(s, 16), List.of(primitives[0], primitives[1]));
        assertEquals(List.of(s, 2), List.of(references[0], references[1]));
        int base = primitives[2];
        int referenceBase = references[2];
        assertEquals(base, field("p.S", "i", "I").offset);
        assertEquals(base + 4, field("p.S", "b", "B").offset);
        assertEquals(base + 8, field("p.S", "l", "J").offset);
        assertEquals(referenceBase, field("p.S", "o", "Ljava.lang.Object;").offset);
        assertEquals(referenceBase + 4, field("p.S", "str", "Ljava.lang.String;").offset);
        assertEquals("an inlined constant has no storage", 0, field("p.S", "K", "I").offset);
        assertEquals(12, field("p.S", "x", "I").offset);
        assertEquals(16, Linker.instanceSizeOf(s));
    }

    @Test
    public void staticBlocksAreRoundedToWordsAndOnlyAskedForWhenNeeded() {
        int one = fx.define("p.One", OBJECT).field(ACC_STATIC, "b", "B").prepare();
        assertEquals(1, fx.sink.primitiveStatics.size());
        assertEquals(4, fx.sink.primitiveStatics.get(0)[1]);
        assertTrue(fx.sink.referenceStatics.isEmpty());

        int none = fx.define("p.None", OBJECT).field(0, "x", "I")
                .field(ACC_STATIC | ACC_FINAL | FIELD_INLINE_CONSTANT, "K", "J").prepare();
        assertEquals(List.of(one, none), fx.sink.registered);
        assertEquals(1, fx.sink.primitiveStatics.size());
        assertTrue(fx.sink.referenceStatics.isEmpty());
    }

    // --- class checks ---------------------------------------------------------

    @Test
    public void superclassAndInterfacesMustFit() {
        Object[][] cases = {
            {"final superclass", "incompatible class change in p.F (used in p.X)",
                (Consumer<LinkFixture>) f -> {
                    f.define("p.F", OBJECT, ACC_PUBLIC | ACC_FINAL).prepare();
                    f.define("p.X", "p.F").prepare();
                }},
            {"interface as superclass", "incompatible class change in p.I (used in p.X)",
                (Consumer<LinkFixture>) f -> {
                    f.defineInterface("p.I").prepare();
                    f.define("p.X", "p.I").prepare();
                }},
            {"package-private superclass of another package", "incompatible class change in q.H (used in p.X)",
                (Consumer<LinkFixture>) f -> {
                    f.define("q.H", OBJECT, ACC_SUPER).prepare();
                    f.define("p.X", "q.H").prepare();
                }},
            {"class as interface", "incompatible class change in p.C (used in p.X)",
                (Consumer<LinkFixture>) f -> {
                    f.define("p.C", OBJECT).prepare();
                    f.define("p.X", OBJECT).implement("p.C").prepare();
                }},
            {"the last interface is checked first", "incompatible class change in p.C2 (used in p.X)",
                (Consumer<LinkFixture>) f -> {
                    f.define("p.C1", OBJECT).prepare();
                    f.define("p.C2", OBJECT).prepare();
                    f.define("p.X", OBJECT).implement("p.C1", "p.C2").prepare();
                }},
            {"package-private interface of another package", "incompatible class change in q.J (used in p.X)",
                (Consumer<LinkFixture>) f -> {
                    f.define("q.J", OBJECT, ACC_INTERFACE | ACC_ABSTRACT).prepare();
                    f.define("p.X", OBJECT).implement("q.J").prepare();
                }},
            {"interface below a class", "class format error in p.I",
                (Consumer<LinkFixture>) f -> {
                    f.define("p.S", OBJECT).prepare();
                    f.define("p.I", "p.S", INTERFACE).prepare();
                }},
        };
        for (Object[] c : cases) {
            @SuppressWarnings("unchecked")
            Consumer<LinkFixture> build = (Consumer<LinkFixture>) c[2];
            LinkFixture f = new LinkFixture();
            Error e = assertThrows((String) c[0], Error.class, () -> build.accept(f));
            assertEquals((String) c[0], c[1], e.getMessage());
            assertNull("the link context is cleared", LinkContext.className());
        }
    }

    @Test
    public void packagePrivateSuperclassOfTheSamePackageIsAccepted() {
        fx.define("p.H", OBJECT, ACC_SUPER).prepare();
        int x = fx.define("p.X", "p.H").prepare();
        assertTrue((flags(x) & CLASS_PREPARED) != 0);
        assertEquals(2, ClassHierarchy.depthOf(x));
    }

    @Test
    public void throwableAndFinalizableFlagsAreInherited() {
        int t = fx.define("p.T", OBJECT).prepare();
        addFlags(t, CLASS_THROWABLE | CLASS_FINALIZABLE);
        int i = fx.defineInterface("p.Fin").prepare();
        addFlags(i, CLASS_FINALIZABLE | CLASS_THROWABLE);

        int sub = fx.define("p.Sub", "p.T").prepare();
        int impl = fx.define("p.Impl", OBJECT).implement("p.Fin").field(0, "__nextFinalized__", "I").prepare();
        assertEquals(CLASS_THROWABLE | CLASS_FINALIZABLE, flags(sub) & (CLASS_THROWABLE | CLASS_FINALIZABLE));
        assertEquals("an interface passes on finalizable only", CLASS_FINALIZABLE,
                flags(impl) & (CLASS_THROWABLE | CLASS_FINALIZABLE));
    }

    /**
     * The first finalizable class of a line ends with its int field
     * __nextFinalized__, the word the heap links it through; subclasses
     * inherit that word and need none of their own.
     */
    @Test
    public void theFirstFinalizableClassEndsWithItsFinalizationLink() {
        int root = fx.defineInterface("com.torv.vm.heap.Finalizable").prepare();
        assertEquals("the runtime's interface is the root of the family", CLASS_FINALIZABLE, flags(root) & CLASS_FINALIZABLE);
        int good = fx.define("p.Good", OBJECT).implement("com.torv.vm.heap.Finalizable")
                .field(0, "handle", "I").field(0, "__nextFinalized__", "I").prepare();
        assertEquals("the link is the last word", 16, field("p.Good", "__nextFinalized__", "I").offset);
        assertEquals(CLASS_FINALIZABLE, flags(good) & CLASS_FINALIZABLE);
        int child = fx.define("p.Child", "p.Good").field(0, "more", "Ljava.lang.Object;").prepare();
        assertEquals(CLASS_FINALIZABLE, flags(child) & CLASS_FINALIZABLE);
        String[][] refused = {
            {"p.NoLink", "handle", "I"},
            {"p.LinkNotLast", "__nextFinalized__", "I", "after", "I"},
            {"p.LinkNotInt", "__nextFinalized__", "Ljava.lang.Object;"},
        };
        for (String[] row : refused) {
            LinkFixture.Loaded b = fx.define(row[0], OBJECT).implement("com.torv.vm.heap.Finalizable");
            for (int i = 1; i < row.length; i += 2) {
                b = b.field(0, row[i], row[i + 1]);
            }
            try {
                b.prepare();
                fail(row[0] + " linked");
            } catch (Error expected) {
                assertEquals("class format error in " + row[0], expected.getMessage());
            }
        }
    }

    // --- virtual slots --------------------------------------------------------

    @Test
    public void methodsGetSlotsInDeclarationOrder() {
        int a = fx.define("p.A", OBJECT)
                .constructor()
                .method(ACC_PUBLIC, "hashCode", "()I")
                .method(ACC_PUBLIC, "run", "()V")
                .method(ACC_PRIVATE, "secret", "()V")
                .method(ACC_PUBLIC | ACC_FINAL, "fixed", "()V")
                .method(ACC_PUBLIC | ACC_STATIC, "util", "()V")
                .staticInitializer(2)
                .method(ACC_PUBLIC, "walk", "()V")
                .prepare();
        Object[][] expected = {
            {"<init>", "()V", NOT_VIRTUAL}, {"hashCode", "()I", 0}, {"run", "()V", 3}, {"secret", "()V", NOT_VIRTUAL},
            {"fixed", "()V", NOT_VIRTUAL}, {"util", "()V", -1}, {"<clinit>", "()V", -3}, {"walk", "()V", 4},
        };
        for (Object[] e : expected) {
            assertEquals((String) e[0], e[2], method("p.A", (String) e[0], (String) e[1]).virtualSlot);
        }
        assertEquals(5, ClassHierarchy.slotCountOf(a));
        assertEquals(1, ClassHierarchy.depthOf(a));
        assertTrue((flags(a) & CLASS_INSTANTIABLE) != 0);
        assertTrue("an override takes part in dispatch", (method("p.A", "hashCode", "()I").flags & METHOD_DISPATCHED) != 0);
        assertEquals(0, method("p.A", "run", "()V").flags & METHOD_DISPATCHED);
    }

    @Test
    public void overridesKeepTheInheritedSlotAndMarkTheOverriddenMethod() {
        fx.define("p.A", OBJECT).method(ACC_PUBLIC, "run", "()V").method(ACC_PRIVATE, "secret", "()V").prepare();
        int b = fx.define("p.B", "p.A")
                .method(ACC_PUBLIC, "secret", "()V")
                .method(ACC_PUBLIC, "run", "()V")
                .prepare();
        int c = fx.define("p.C", "p.B", ACC_PUBLIC | ACC_FINAL)
                .method(ACC_PUBLIC, "run", "()V")
                .method(ACC_PUBLIC, "jump", "()V")
                .prepare();
        assertEquals(3, method("p.B", "run", "()V").virtualSlot);
        assertEquals(3, method("p.C", "run", "()V").virtualSlot);
        assertTrue((method("p.A", "run", "()V").flags & METHOD_DISPATCHED) != 0);
        assertTrue((method("p.B", "run", "()V").flags & METHOD_DISPATCHED) != 0);
        assertEquals("a private method is not overridden", 4, method("p.B", "secret", "()V").virtualSlot);
        assertEquals("a new method of a final class is not virtual", NOT_VIRTUAL,
                method("p.C", "jump", "()V").virtualSlot);
        assertEquals(5, ClassHierarchy.slotCountOf(b));
        assertEquals(5, ClassHierarchy.slotCountOf(c));
        assertEquals(3, ClassHierarchy.depthOf(c));
    }

    @Test
    public void constructorsAbstractMethodsAndInterfaces() {
        int p = fx.define("p.P", OBJECT).method(ACC_PRIVATE, "<init>", "()V").prepare();
        assertEquals("a private constructor does not make a class instantiable", 0, flags(p) & CLASS_INSTANTIABLE);

        fx.define("p.Abs", OBJECT, ACC_PUBLIC | ACC_ABSTRACT)
                .method(ACC_PUBLIC | ACC_ABSTRACT, "m", "()V")
                .method(ACC_PUBLIC, "n", "()V")
                .prepare();
        assertEquals(3, method("p.Abs", "m", "()V").virtualSlot);
        assertEquals(4, method("p.Abs", "n", "()V").virtualSlot);
        assertTrue((method("p.Abs", "m", "()V").flags & METHOD_DISPATCHED) != 0);
        assertTrue("every method of an abstract class", (method("p.Abs", "n", "()V").flags & METHOD_DISPATCHED) != 0);

        int i = fx.defineInterface("p.I")
                .method(ACC_PUBLIC | ACC_ABSTRACT, "a", "()V")
                .staticInitializer(0)
                .method(ACC_PUBLIC | ACC_ABSTRACT, "b", "(I)V")
                .prepare();
        assertEquals(0, method("p.I", "a", "()V").virtualSlot);
        assertEquals(-1, method("p.I", "<clinit>", "()V").virtualSlot);
        assertEquals(1, method("p.I", "b", "(I)V").virtualSlot);
        assertTrue((method("p.I", "b", "(I)V").flags & METHOD_DISPATCHED) != 0);
        assertEquals("an interface numbers its own methods", 2, ClassHierarchy.slotCountOf(i));
        assertEquals(1, ClassHierarchy.depthOf(i));
        assertEquals(12, Linker.instanceSizeOf(i));
    }

    @Test
    public void overridingAFinalMethodIsAnIncompatibleClassChange() {
        fx.define("p.A", OBJECT).method(ACC_PUBLIC | ACC_FINAL, "fixed", "()V").prepare();
        Error e = assertThrows(Error.class,
                () -> fx.define("p.B", "p.A").method(ACC_PUBLIC, "fixed", "()V").prepare());
        assertEquals("incompatible class change in p.B (used in p.B)", e.getMessage());
        assertNull(LinkContext.className());
        // A static method of the same name overrides nothing.
        fx.define("p.C", "p.A").method(ACC_PUBLIC | ACC_STATIC, "fixed", "()V").prepare();
        assertEquals(-1, method("p.C", "fixed", "()V").virtualSlot);
    }

    @Test
    public void packagePrivateImageMethodIsNotOverriddenFromAnotherPackage() {
        int base = fx.imageClass("img.Base", OBJECT, ACC_PUBLIC | CLASS_API)
                .method(ACC_PUBLIC | MEMBER_API | ObjectLayout.METHOD_CONSTRUCTOR, "<init>", "()V", NOT_VIRTUAL)
                .method(MEMBER_API, "foo", "()V", 3)
                .slots(4)
                .build();
        int imageFoo = method("img.Base", "foo", "()V").code;
        int sub = fx.define("app.Sub", "img.Base").constructor().method(ACC_PUBLIC, "foo", "()V").link();
        int peer = fx.define("img.Peer", "img.Base").constructor().method(ACC_PUBLIC, "foo", "()V").link();
        assertEquals(4, method("app.Sub", "foo", "()V").virtualSlot);
        assertEquals(3, method("img.Peer", "foo", "()V").virtualSlot);

        int tb = typeBlock(sub);
        assertEquals("the old slot still selects the image method", imageFoo, slot(tb, 3));
        assertEquals(method("app.Sub", "foo", "()V").code, slot(tb, 4));
        assertEquals("image code is absolute", true, fx.sink.absolute.get(tb + 8 + 12));
        assertEquals("loaded code moves with its sink", false, fx.sink.absolute.get(tb + 8 + 16));
        assertEquals(method("img.Peer", "foo", "()V").code, slot(typeBlock(peer), 3));
        assertEquals(0, flags(base) & CLASS_TYPE_BLOCK_BUILT);
    }

    @Test
    public void aMethodAppliesToEverySlotItOverrides() {
        // q.B cannot override p.A's package-private run; p.C, back in p, overrides both.
        int a = fx.define("p.A", OBJECT).constructor().method(0, "run", "()V").link();
        int b = fx.define("q.B", "p.A").constructor().method(ACC_PUBLIC, "run", "()V").link();
        int c = fx.define("p.C", "q.B").constructor().method(ACC_PUBLIC, "run", "()V").link();
        assertEquals(3, method("p.A", "run", "()V").virtualSlot);
        assertEquals(4, method("q.B", "run", "()V").virtualSlot);
        assertEquals(3, method("p.C", "run", "()V").virtualSlot);

        int tbB = typeBlock(b);
        assertEquals(method("p.A", "run", "()V").code, slot(tbB, 3));
        assertEquals(method("q.B", "run", "()V").code, slot(tbB, 4));
        int tbC = typeBlock(c);
        assertEquals(method("p.C", "run", "()V").code, slot(tbC, 3));
        assertEquals(method("p.C", "run", "()V").code, slot(tbC, 4));
        assertEquals(method("p.A", "run", "()V").code, slot(typeBlock(a), 3));
    }

    @Test
    public void theOverrideSearchStartsAgainFromTheClassAfterEachOverride() {
        // Rows as the image may hold them: img.Y's public foo overrides img.A's
        // package-private one for dispatch, but sits in a slot of its own.
        fx.imageClass("img.A", OBJECT, ACC_PUBLIC | CLASS_API).method(MEMBER_API, "foo", "()V", 3).slots(4).build();
        fx.imageClass("img.Y", "img.A", ACC_PUBLIC | CLASS_API)
                .method(ACC_PUBLIC | MEMBER_API, "foo", "()V", 4).slots(5).build();
        int x = fx.define("q.X", "img.Y").constructor().method(ACC_PUBLIC, "foo", "()V").link();
        assertEquals(4, method("q.X", "foo", "()V").virtualSlot);
        // Slot 3: img.A.foo, overridden by img.Y.foo, which q.X.foo overrides in turn.
        int tb = typeBlock(x);
        assertEquals(method("q.X", "foo", "()V").code, slot(tb, 3));
        assertEquals(method("q.X", "foo", "()V").code, slot(tb, 4));
    }

    @Test
    public void loadedCodeNeverStandsInForInternalImageMethods() {
        fx.imageClass("img.Hidden", OBJECT, INTERFACE).method(ACC_PUBLIC | ACC_ABSTRACT, "run", "()V", 0).slots(1).build();
        fx.imageClass("img.Impl", OBJECT, ACC_PUBLIC | CLASS_API).implement("img.Hidden")
                .method(ACC_PUBLIC | MEMBER_API | ObjectLayout.METHOD_CONSTRUCTOR, "<init>", "()V", NOT_VIRTUAL)
                .method(ACC_PUBLIC, "run", "()V", 3)
                .slots(4)
                .build();
        int sub = fx.define("app.Sub", "img.Impl").constructor().method(ACC_PUBLIC, "run", "()V").link();
        assertEquals("an internal method is not overridden", 4, method("app.Sub", "run", "()V").virtualSlot);
        int tb = typeBlock(sub);
        int internal = method("img.Impl", "run", "()V").code;
        assertEquals(internal, slot(tb, 3));
        assertEquals(method("app.Sub", "run", "()V").code, slot(tb, 4));
        int node = fx.word(tb + 4);
        assertEquals(cls("img.Hidden"), fx.word(node));
        assertEquals("nor implemented for an internal interface", internal, fx.word(node + 8));
    }

    // --- type blocks ----------------------------------------------------------

    @Test
    public void typeBlockOfAPlainClass() {
        int a = fx.define("p.A", OBJECT)
                .constructor().field(0, "n", "I").method(ACC_PUBLIC, "hashCode", "()I").method(ACC_PUBLIC, "run", "()V")
                .link();
        int tb = typeBlock(a);
        // 22 + 8 + 4 * 4 = 46 bytes: two spare bytes keep word 0 aligned.
        int[] allocation = fx.sink.data.get(fx.sink.data.size() - 1);
        assertEquals(48, allocation[1]);
        assertEquals(allocation[0] + 2 + 22, tb);

        assertEquals("no references: the single entry 0", 0, fx.half(tb - 22));
        assertEquals(List.of(a, 0, 0, 0), List.of(fx.word(tb - 8), fx.word(tb - 12), fx.word(tb - 16), fx.word(tb - 20)));
        assertEquals(16, fx.word(tb - 4));
        assertEquals(a, fx.word(tb));
        assertEquals(0, fx.word(tb + 4));
        assertEquals(List.of(method("p.A", "hashCode", "()I").code, method(OBJECT, "equals", "(Ljava.lang.Object;)Z").code,
                method(OBJECT, "toString", "()Ljava.lang.String;").code, method("p.A", "run", "()V").code),
                List.of(slot(tb, 0), slot(tb, 1), slot(tb, 2), slot(tb, 3)));
        assertTrue((flags(a) & CLASS_TYPE_BLOCK_BUILT) != 0);
        assertEquals("the record's type-block word moves with the block", false,
                fx.sink.absolute.get(a + CLASS_TYPE_BLOCK));
    }

    @Test
    public void referenceMapListsTheClassesOwnFieldsFirst() {
        fx.define("p.A", OBJECT)
                .field(0, "a1", "Ljava.lang.Object;").field(0, "n", "I").field(0, "a2", "Ljava.lang.String;").prepare();
        int b = fx.define("p.B", "p.A")
                .constructor()
                .field(0, "m", "I").field(0, "b1", "[I").field(ACC_STATIC, "shared", "Ljava.lang.Object;")
                .link();
        int tb = typeBlock(b);
        // 22 + 6 + 8 + 12 = 48 bytes: no spare bytes, the map starts the allocation.
        int start = fx.sink.data.get(fx.sink.data.size() - 1)[0];
        assertEquals(start + 28, tb);
        assertEquals(List.of(-6, 28, 20, 12), List.of(fx.half(start), fx.half(start + 2), fx.half(start + 4),
                fx.half(start + 6)));
        assertEquals("read downward from tb - 22, the topmost class's fields in declaration order first", 12,
                fx.half(tb - 22));
        assertEquals(20, fx.half(tb - 24));
        assertEquals(List.of(b, fx.word(b + ObjectLayout.CLASS_SUPERCLASS)), List.of(fx.word(tb - 12), fx.word(tb - 8)));
    }

    @Test
    public void referenceFieldsOfImageSuperclassesComeFromTheirRows() {
        fx.imageClass("img.Holder", OBJECT, ACC_PUBLIC | CLASS_API)
                .field(MEMBER_API, "ref", "Ljava.lang.Object;", 12, 0)
                .field(MEMBER_API | ACC_STATIC, "shared", "Ljava.lang.Object;", 0x00400100, 0)
                .field(MEMBER_API, "count", "I", 16, 0)
                .instanceSize(20)
                .build();
        int c = fx.define("p.C", "img.Holder").constructor().field(0, "mine", "Ljava.lang.String;").link();
        assertEquals(20, field("p.C", "mine", "Ljava.lang.String;").offset);
        int tb = typeBlock(c);
        assertEquals(List.of(12, 20, -4), List.of(fx.half(tb - 22), fx.half(tb - 24), fx.half(tb - 26)));
        assertEquals(24, fx.word(tb - 4));
    }

    @Test
    public void superclassDisplayHoldsTheAncestorsAtDepthsOneToFour() {
        List<Integer> chain = new ArrayList<>();
        String parent = OBJECT;
        for (int d = 1; d <= 5; d++) {
            String name = "p.D" + d;
            chain.add(fx.define(name, parent).constructor().link());
            parent = name;
        }
        int[][] expected = {
            {1, 0, 0, 0}, {1, 2, 0, 0}, {1, 2, 3, 0}, {1, 2, 3, 4}, {1, 2, 3, 4},
        };
        for (int d = 1; d <= 5; d++) {
            int tb = typeBlock(chain.get(d - 1));
            for (int k = 1; k <= 4; k++) {
                int depth = expected[d - 1][k - 1];
                int want = depth == 0 ? 0 : chain.get(depth - 1);
                assertEquals("depth " + d + ", display entry " + k, want, fx.word(tb - 4 - 4 * k));
            }
        }
    }

    @Test
    public void interfaceTablesListEveryInterfaceOnceInScanOrder() {
        int l = fx.defineInterface("p.L").method(ACC_PUBLIC | ACC_ABSTRACT, "l", "()V").prepare();
        int j = fx.defineInterface("p.J", "p.L").method(ACC_PUBLIC | ACC_ABSTRACT, "j", "()V").prepare();
        int k = fx.defineInterface("p.K", "p.L").method(ACC_PUBLIC | ACC_ABSTRACT, "k", "()V").prepare();
        int i = fx.defineInterface("p.I", "p.J", "p.K")
                .method(ACC_PUBLIC | ACC_ABSTRACT, "i", "()V").method(ACC_PUBLIC | ACC_ABSTRACT, "i2", "()V").prepare();
        int r = fx.defineInterface("p.R").method(ACC_PUBLIC | ACC_ABSTRACT, "r", "()V").prepare();
        fx.define("p.S", OBJECT).implement("p.R").constructor().method(ACC_PUBLIC, "r", "()V").link();
        int c = fx.define("p.C", "p.S").implement("p.I").constructor()
                .method(ACC_PUBLIC, "l", "()V").method(ACC_PUBLIC, "k", "()V").method(ACC_PUBLIC, "j", "()V")
                .method(ACC_PUBLIC, "i2", "()V").method(ACC_PUBLIC, "i", "()V")
                .link();
        int tb = typeBlock(c);
        // The five implementations are new virtual methods of p.C as well.
        int slots = ClassHierarchy.slotCountOf(c);
        assertEquals(9, slots);
        // 22 + 8 + 4 * 9 bytes, then nodes of 16 bytes (p.I) and 12 (one method): 2 spare bytes.
        int[] allocation = fx.sink.data.get(fx.sink.data.size() - 1);
        assertEquals(66 + 16 + 4 * 12 + 2, allocation[1]);

        List<Integer> order = new ArrayList<>();
        List<List<Integer>> entries = new ArrayList<>();
        int expectedNode = tb + 8 + 4 * slots;
        for (int node = fx.word(tb + 4); node != 0; node = fx.word(node + 4)) {
            assertEquals("nodes follow the slots, back to back", expectedNode, node);
            int iface = fx.word(node);
            order.add(iface);
            List<Integer> codes = new ArrayList<>();
            for (int s = 0; s < ClassHierarchy.slotCountOf(iface); s++) {
                codes.add(fx.word(node + 8 + 4 * s));
                assertEquals(false, fx.sink.absolute.get(node + 8 + 4 * s));
            }
            entries.add(codes);
            expectedNode = node + 8 + 4 * codes.size();
        }
        assertEquals(List.of(i, j, l, k, r), order);
        assertEquals(List.of(
                List.of(method("p.C", "i", "()V").code, method("p.C", "i2", "()V").code),
                List.of(method("p.C", "j", "()V").code),
                List.of(method("p.C", "l", "()V").code),
                List.of(method("p.C", "k", "()V").code),
                List.of(method("p.S", "r", "()V").code)), entries);
        assertEquals(false, fx.sink.absolute.get(tb + 4));
    }

    @Test
    public void missingAndAbstractImplementationsGetTheErrorTrap() {
        fx.define("p.Abs", OBJECT, ACC_PUBLIC | ACC_ABSTRACT).method(ACC_PUBLIC | ACC_ABSTRACT, "m", "()V").link();
        int con = fx.define("p.Con", "p.Abs").constructor().link();
        int tb = typeBlock(con);
        assertEquals(LinkFixture.ERROR_TRAP, slot(tb, 3));
        assertEquals(true, fx.sink.absolute.get(tb + 8 + 12));

        fx.defineInterface("p.Q").method(ACC_PUBLIC | ACC_ABSTRACT, "q", "()V").method(ACC_PUBLIC | ACC_ABSTRACT, "s", "()V")
                .prepare();
        int w = fx.define("p.W", OBJECT).implement("p.Q").constructor()
                .method(0, "q", "()V").method(ACC_PUBLIC | ACC_STATIC, "s", "()V").link();
        int node = fx.word(typeBlock(w) + 4);
        assertEquals("a package-private method does not implement", LinkFixture.ERROR_TRAP, fx.word(node + 8));
        assertEquals("nor does a static one", LinkFixture.ERROR_TRAP, fx.word(node + 12));
        assertEquals(true, fx.sink.absolute.get(node + 8));
    }

    @Test
    public void codeAddressesAreAbsoluteForImageCodeTrapsAndMethodsWithoutCode() {
        int a = fx.define("p.A", OBJECT).constructor()
                .method(ACC_PUBLIC, "compiled", "()V")
                .method(ACC_PUBLIC, "sizeless", "()V")
                .method(ACC_PUBLIC, "fragmented", "()V")
                .link();
        method("p.A", "sizeless", "()V").maxLocals = 0;
        method("p.A", "fragmented", "()V").maxLocals = 0;
        method("p.A", "fragmented", "()V").flags |= 0x80000;
        int tb = typeBlock(a);
        assertEquals(List.of(false, true, false), List.of(fx.sink.absolute.get(tb + 8 + 12),
                fx.sink.absolute.get(tb + 8 + 16), fx.sink.absolute.get(tb + 8 + 20)));
    }

    @Test
    public void onlyInstantiableConcreteClassesGetTypeBlocks() {
        int[] classes = {
            fx.defineInterface("p.I").link(),
            fx.define("p.Abs", OBJECT, ACC_PUBLIC | ACC_ABSTRACT).constructor().link(),
            fx.define("p.NoConstructor", OBJECT).link(),
        };
        int allocations = fx.sink.data.size();
        for (int cls : classes) {
            assertEquals(0, typeBlock(cls));
            assertEquals(0, flags(cls) & CLASS_TYPE_BLOCK_BUILT);
        }
        assertEquals(allocations, fx.sink.data.size());
    }

    @Test
    public void arrayTypeBlocksDescribeTheirElements() {
        fx.define("p.A", OBJECT).constructor().field(0, "ref", "Ljava.lang.Object;").link();
        Object[][] cases = {
            {"[Z", 0x80000000}, {"[C", 0x80000001}, {"[S", 0x80000001}, {"[I", 0x80000002}, {"[F", 0x80000002},
            {"[J", 0x80000003}, {"[D", 0x80000003}, {"[Ljava.lang.Object;", 0x80000102}, {"[Lp.A;", 0x80000102},
            {"[[I", 0x80000102},
        };
        int object = cls(OBJECT);
        for (Object[] c : cases) {
            String name = (String) c[0];
            int array = ClassRegistry.findClassForLinking(name, false, false);
            int tb = typeBlock(array);
            assertEquals(name, c[1], fx.word(tb - 4));
            assertEquals(name, 0, fx.half(tb - 22));
            assertEquals(name, List.of(0, 0, 0, 0),
                    List.of(fx.word(tb - 8), fx.word(tb - 12), fx.word(tb - 16), fx.word(tb - 20)));
            assertEquals(name, array, fx.word(tb));
            for (int s = 0; s < 3; s++) {
                assertEquals(name, MemberLookup.findBySlot(object, s).code, slot(tb, s));
            }
            assertTrue(name, (flags(array) & CLASS_TYPE_BLOCK_BUILT) != 0);
        }
    }

    @Test
    public void aTypeBlockTheSinkCannotPlaceRaisesOutOfMemory() {
        int a = fx.define("p.A", OBJECT).constructor().link();
        fx.sink.full = true;
        OutOfMemoryError e = assertThrows(OutOfMemoryError.class, () -> Linker.writeTypeBlock(a));
        assertTrue(e.getMessage(), e.getMessage().contains("p.A"));
        assertEquals(0, fx.word(a + CLASS_TYPE_BLOCK));
        assertEquals(0, flags(a) & CLASS_TYPE_BLOCK_BUILT);
        assertTrue(fx.sink.absolute.isEmpty());
    }

    @Test
    public void aReferenceOffsetBeyondTheHalfwordRangeIsAnError() {
        int a = fx.define("p.A", OBJECT).constructor().field(0, "ref", "Ljava.lang.Object;").link();
        field("p.A", "ref", "Ljava.lang.Object;").offset = 0x8000;
        Error e = assertThrows(Error.class, () -> Linker.writeTypeBlock(a));
        assertTrue(e.getMessage(), e.getMessage().contains("32768") && e.getMessage().contains("p.A"));
        assertEquals(0, flags(a) & CLASS_TYPE_BLOCK_BUILT);
    }

    @Test
    public void unsetTrapEntriesAreRefused() {
        fx.define("p.Abs", OBJECT, ACC_PUBLIC | ACC_ABSTRACT).method(ACC_PUBLIC | ACC_ABSTRACT, "m", "()V").link();
        int con = fx.define("p.Con", "p.Abs").constructor().link();
        TrapEntries.set(0, 0);
        assertThrows(IllegalStateException.class, () -> Linker.writeTypeBlock(con));
    }

    private static List<Integer> toList(int[] values) {
        List<Integer> list = new ArrayList<>();
        for (int v : values) {
            list.add(v);
        }
        return list;
    }
}
