package com.torv.loader.link;

import com.torv.loader.classfile.ConstantPool;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.layout.ObjectLayout;
import static com.torv.loader.link.LinkFixture.cls;
import static com.torv.loader.link.LinkFixture.method;
import static com.torv.vm.layout.ObjectLayout.ACC_ABSTRACT;
import static com.torv.vm.layout.ObjectLayout.ACC_PRIVATE;
import static com.torv.vm.layout.ObjectLayout.ACC_PROTECTED;
import static com.torv.vm.layout.ObjectLayout.ACC_PUBLIC;
import static com.torv.vm.layout.ObjectLayout.ACC_STATIC;
import static com.torv.vm.layout.ObjectLayout.ACC_SUPER;
import static com.torv.vm.layout.ObjectLayout.CLASS_INSTANCE_SIZE;
import static com.torv.vm.layout.ObjectLayout.CLASS_LOAD_ERROR;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertThrows;

import org.junit.Before;
import org.junit.Test;

/** Resolving constant-pool references, access checks and trap entries. */
public class ResolutionTest {
    private static final String OBJECT = "java.lang.Object";
    private static final String CONTEXT = " (used in p.User)";

    private LinkFixture fx;
    private int a;
    private int b;
    private int c;
    private int user;

    /**
     * p.A (field n, static count, private hidden; run, static make, private
     * inner, protected prot, constructors () and (I)), p.B extends p.A
     * (overrides run), p.C extends p.B; p.User uses them.
     */
    @Before
    public void setUp() {
        fx = new LinkFixture();
        a = fx.define("p.A", OBJECT).constructor().method(ACC_PUBLIC, "<init>", "(I)V")
                .field(ACC_PUBLIC, "n", "I").field(ACC_PUBLIC | ACC_STATIC, "count", "I")
                .field(ACC_PRIVATE, "hidden", "I").field(ACC_PROTECTED, "guarded", "I")
                .method(ACC_PUBLIC, "run", "()V").method(ACC_PUBLIC | ACC_STATIC, "make", "()V")
                .method(ACC_PRIVATE, "inner", "()V").method(ACC_PROTECTED, "prot", "()V")
                .link();
        b = fx.define("p.B", "p.A").constructor().method(ACC_PUBLIC, "run", "()V").link();
        c = fx.define("p.C", "p.B").constructor().link();
        user = fx.define("p.User", OBJECT).link();
        LinkContext.set("p.User");
    }

    private static <T extends Throwable> void assertFails(Class<T> type, String message, Runnable action) {
        T e = assertThrows(message, type, action::run);
        assertEquals(message, e.getMessage());
    }

    // --- classes ----------------------------------------------------------------

    @Test
    public void classConstantsAreResolvedOnceAndKept() {
        LinkFixture.Pool pool = fx.pool();
        int index = pool.classRef("p.A");
        ConstantPool cp = pool.build(user);
        assertEquals(a, cp.resolveClass(index, false));
        assertEquals("the entry holds the record", a, cp.values[index]);
        assertEquals("p.A", cp.className(index));
        assertEquals(a, cp.resolveClass(index, false));
    }

    @Test
    public void badClassConstantsAreFormatErrors() {
        LinkFixture.Pool pool = fx.pool();
        int utf8 = pool.utf8();
        ConstantPool cp = pool.build(user);
        for (int index : new int[] {0, utf8, 99, -1}) {
            assertFails(Error.class, "class format error in p.User", () -> cp.resolveClass(index, false));
        }
    }

    @Test
    public void classesStillLoadingFailUnlessTolerated() {
        LinkFixture.Pool pool = fx.pool();
        int index = pool.classRef("p.Missing");
        ConstantPool cp = pool.build(user);
        assertFails(NoClassDefFoundError.class, "class not found: p.Missing" + CONTEXT, () -> cp.resolveClass(index, false));
        int placeholder = cls("p.Missing");
        assertEquals(-3, fx.word(placeholder + CLASS_INSTANCE_SIZE));
        assertEquals(placeholder, cp.resolveClass(index, true));
    }

    @Test
    public void failedClassesRaiseTheirLoadErrorAgain() {
        int bad = fx.define("p.Bad", OBJECT).link();
        LinkFixture.Pool pool = fx.pool();
        int index = pool.classRef("p.Bad");
        ConstantPool cp = pool.build(user);
        assertEquals(bad, cp.resolveClass(index, false));
        // The class fails later (say, in the verifier): the resolved entry raises its error too.
        Error failure = new Error("verify error 3 in p.Bad");
        Memory.storeWord(bad + CLASS_INSTANCE_SIZE, -1);
        Memory.storeWord(bad + CLASS_LOAD_ERROR, Memory.addressOf(failure));
        assertSame(failure, assertThrows(Error.class, () -> cp.resolveClass(index, true)));
        Memory.storeWord(bad + CLASS_LOAD_ERROR, 0);
        assertThrows("no error kept", NoClassDefFoundError.class, () -> cp.resolveClass(index, true));
    }

    @Test
    public void packagePrivateClassesAreSeenOnlyFromTheirPackage() {
        fx.define("q.H", OBJECT, ACC_SUPER).link();
        int friend = fx.define("q.Friend", OBJECT).link();
        LinkContext.set("p.User");
        LinkFixture.Pool pool = fx.pool();
        int index = pool.classRef("q.H");
        assertFails(Error.class, "incompatible class change in q.H" + CONTEXT, () -> pool.build(user).resolveClass(index, false));
        assertEquals(cls("q.H"), pool.build(friend).resolveClass(index, false));
    }

    // --- fields -------------------------------------------------------------------

    @Test
    public void fieldsAreFoundThroughTheClassNamedAndItsSuperclasses() {
        LinkFixture.Pool pool = fx.pool();
        int n = pool.fieldRef("p.C", "n", "I");
        int count = pool.fieldRef("p.A", "count", "I");
        ConstantPool cp = pool.build(user);
        FieldInfo field = cp.resolveField(n, 0);
        assertEquals(a, field.cls);
        assertEquals(12, field.offset);
        assertSame(LinkFixture.field("p.A", "count", "I"), cp.resolveField(count, ACC_STATIC));
    }

    @Test
    public void fieldErrors() {
        LinkFixture.Pool pool = fx.pool();
        int n = pool.fieldRef("p.A", "n", "I");
        int count = pool.fieldRef("p.A", "count", "I");
        int nope = pool.fieldRef("p.A", "nope", "I");
        int wrongType = pool.fieldRef("p.A", "n", "J");
        int hidden = pool.fieldRef("p.A", "hidden", "I");
        int guarded = pool.fieldRef("p.A", "guarded", "I");
        int method = pool.methodRef("p.A", "run", "()V");
        ConstantPool cp = pool.build(user);
        Object[][] cases = {
            {n, ACC_STATIC, "incompatible class change in p.A" + CONTEXT},
            {count, 0, "incompatible class change in p.A" + CONTEXT},
            {nope, 0, "field not found: p.A.nope" + CONTEXT},
            {wrongType, 0, "field not found: p.A.n" + CONTEXT},
            {hidden, 0, "incompatible class change in p.A" + CONTEXT},
            {method, 0, "class format error in p.User"},
        };
        for (Object[] e : cases) {
            assertFails(Error.class, (String) e[2], () -> cp.resolveField((Integer) e[0], (Integer) e[1]));
        }
        assertEquals("protected, same package", a, cp.resolveField(guarded, 0).cls);
        int outsider = fx.define("q.Outsider", OBJECT).link();
        int heir = fx.define("q.Heir", "p.A").link();
        LinkContext.set("p.User");
        assertFails(Error.class, "incompatible class change in p.A" + CONTEXT,
                () -> pool.build(outsider).resolveField(guarded, 0));
        assertEquals("protected, subclass", a, pool.build(heir).resolveField(guarded, 0).cls);
    }

    @Test
    public void fieldsInvisibleToApplicationsAreNotFound() {
        fx.imageClass("img.Inner", OBJECT, ACC_PUBLIC | ObjectLayout.CLASS_API)
                .field(ACC_PUBLIC, "secret", "I", 12, 0)
                .field(ACC_PUBLIC | ObjectLayout.MEMBER_API, "open", "I", 16, 0)
                .build();
        LinkFixture.Pool pool = fx.pool();
        int secret = pool.fieldRef("img.Inner", "secret", "I");
        int open = pool.fieldRef("img.Inner", "open", "I");
        ConstantPool cp = pool.build(user);
        assertFails(Error.class, "field not found: img.Inner.secret" + CONTEXT, () -> cp.resolveField(secret, 0));
        assertEquals(16, cp.resolveField(open, 0).offset);
    }

    // --- methods ------------------------------------------------------------------

    @Test
    public void invokespecialSearchesFromTheDirectSuperclass() {
        LinkFixture.Pool pool = fx.pool();
        int run = pool.methodRef("p.A", "run", "()V");
        int init = pool.methodRef("p.A", "<init>", "()V");
        ConstantPool cp = pool.build(c);
        assertEquals(b, cp.resolveMethod(run, Linker.INVOKE_SPECIAL).cls);
        assertEquals("invokevirtual keeps the class named", a, cp.resolveMethod(run, 0).cls);
        assertEquals("a constructor is taken from the class named", a, cp.resolveMethod(init, Linker.INVOKE_SPECIAL).cls);
        // From p.User the named class is not above the superclass (java.lang.Object).
        assertEquals(a, pool.build(user).resolveMethod(run, Linker.INVOKE_SPECIAL).cls);
    }

    @Test
    public void methodsAreFoundThroughTheClassNamed() {
        int i = fx.defineInterface("p.I").method(ACC_PUBLIC | ACC_ABSTRACT, "go", "()V").prepare();
        LinkFixture.Pool pool = fx.pool();
        int run = pool.methodRef("p.C", "run", "()V");
        int make = pool.methodRef("p.C", "make", "()V");
        int go = pool.interfaceMethodRef("p.I", "go", "()V");
        int hash = pool.interfaceMethodRef("p.I", "hashCode", "()I");
        ConstantPool cp = pool.build(user);
        assertSame(method("p.B", "run", "()V"), cp.resolveMethod(run, 0));
        assertSame(method("p.A", "make", "()V"), cp.resolveMethod(make, Linker.INVOKE_STATIC));
        assertSame(method("p.I", "go", "()V"), cp.resolveMethod(go, Linker.INVOKE_INTERFACE));
        assertEquals("an interface reaches java.lang.Object's methods", cls(OBJECT),
                cp.resolveMethod(hash, Linker.INVOKE_INTERFACE).cls);
        assertEquals(i, cp.resolveMethod(go, Linker.INVOKE_INTERFACE).cls);
    }

    @Test
    public void methodErrors() {
        fx.defineInterface("p.I").method(ACC_PUBLIC | ACC_ABSTRACT, "go", "()V").prepare();
        fx.define("p.Abs", OBJECT, ACC_PUBLIC | ACC_ABSTRACT).method(ACC_PUBLIC | ACC_ABSTRACT, "m", "(I)J").link();
        fx.define("p.Con", "p.Abs").constructor().link();
        int outsider = fx.define("q.Outsider", OBJECT).link();
        LinkContext.set("p.User");
        LinkFixture.Pool pool = fx.pool();
        int run = pool.methodRef("p.A", "run", "()V");
        int make = pool.methodRef("p.A", "make", "()V");
        int go = pool.interfaceMethodRef("p.I", "go", "()V");
        int nope = pool.methodRef("p.A", "nope", "(I[Ljava.lang.String;)V");
        int inheritedConstructor = pool.methodRef("p.C", "<init>", "(I)V");
        int inner = pool.methodRef("p.A", "inner", "()V");
        int prot = pool.methodRef("p.A", "prot", "()V");
        int concreteM = pool.methodRef("p.Con", "m", "(I)J");
        int abstractM = pool.methodRef("p.Abs", "m", "(I)J");
        int field = pool.fieldRef("p.A", "n", "I");
        ConstantPool cp = pool.build(user);
        Object[][] cases = {
            {run, Linker.INVOKE_INTERFACE, "incompatible class change in p.A" + CONTEXT},
            {go, 0, "incompatible class change in p.I" + CONTEXT},
            {run, Linker.INVOKE_STATIC, "incompatible class change in p.A" + CONTEXT},
            {make, 0, "incompatible class change in p.A" + CONTEXT},
            {nope, 0, "method not found: p.A.nope(I[Ljava.lang.String;)V" + CONTEXT},
            {inheritedConstructor, Linker.INVOKE_SPECIAL, "method not found: p.C.<init>(I)V" + CONTEXT},
            {inner, 0, "incompatible class change in p.A" + CONTEXT},
            {concreteM, 0, "abstract method called: p.Con.m(I)J" + CONTEXT},
            {field, 0, "class format error in p.User"},
        };
        for (Object[] e : cases) {
            assertFails(Error.class, (String) e[2], () -> cp.resolveMethod((Integer) e[0], (Integer) e[1]));
        }
        assertEquals("an abstract method through its abstract class", cls("p.Abs"), cp.resolveMethod(abstractM, 0).cls);
        assertEquals("a private method from its own class", a, pool.build(a).resolveMethod(inner, 0).cls);
        assertEquals("protected, same package", a, cp.resolveMethod(prot, 0).cls);
        assertFails(Error.class, "incompatible class change in p.A" + CONTEXT,
                () -> pool.build(outsider).resolveMethod(prot, 0));
    }

    // --- arrays -------------------------------------------------------------------

    @Test
    public void arrayClassesForTheCompiler() {
        LinkFixture.Pool pool = fx.pool();
        int element = pool.classRef("p.A");
        int ints = pool.classRef("[I");
        ConstantPool cp = pool.build(user);
        int array = cp.arrayClassOf(element);
        assertEquals("[Lp.A;", ClassRegistry.nameOf(array));
        assertEquals(a, fx.word(array + ObjectLayout.CLASS_SUPERCLASS));
        assertEquals("the same class the second time", array, cp.arrayClassOf(element));
        int matrix = cp.arrayClassOf(ints);
        assertEquals("[[I", ClassRegistry.nameOf(matrix));
        assertEquals(cls("[I"), fx.word(matrix + ObjectLayout.CLASS_SUPERCLASS));

        String[] names = {"[Z", "[C", "[F", "[D", "[B", "[S", "[I", "[J"};
        for (int code = 4; code <= 11; code++) {
            assertEquals(cls(names[code - 4]), ClassRegistry.primitiveArrayClass(code));
        }
        for (int code : new int[] {3, 12}) {
            assertFails(Error.class, "class format error in p.User", () -> ClassRegistry.primitiveArrayClass(code));
        }
    }

    // --- access -------------------------------------------------------------------

    @Test
    public void accessRules() {
        int other = fx.define("q.X", OBJECT).link();
        int heir = fx.define("q.Heir", "p.A").link();
        int hidden = fx.define("q.H", OBJECT, ACC_SUPER).link();
        int hiddenArray = ClassRegistry.findClassForLinking("[[Lq.H;", true, false);
        LinkContext.set("p.User");
        Object[][] cases = {
            {user, a, ACC_PUBLIC, true},
            {a, a, ACC_PRIVATE, true},
            {user, a, ACC_PRIVATE, false},
            {b, a, ACC_PRIVATE, false},
            {user, a, 0, true},
            {other, a, 0, false},
            {heir, a, ACC_PROTECTED, true},
            {other, a, ACC_PROTECTED, false},
            {user, a, ACC_PROTECTED, true},
            {other, hiddenArray, 0, true},
            {user, hiddenArray, 0, false},
            {hiddenArray, hidden, 0, true},
        };
        for (Object[] e : cases) {
            int from = (Integer) e[0];
            int to = (Integer) e[1];
            int flags = (Integer) e[2];
            String label = ClassRegistry.nameOf(from) + " -> " + ClassRegistry.nameOf(to) + " flags " + flags;
            assertEquals(label, e[3], AccessRules.canAccess(from, to, flags));
        }
        assertFails(Error.class, "incompatible class change in q.H" + CONTEXT,
                () -> AccessRules.checkAccess(user, hidden, 0));
        AccessRules.checkAccess(other, hidden, 0);
    }

    @Test
    public void assignability() {
        int i = fx.defineInterface("p.I").prepare();
        int j = fx.defineInterface("p.J", "p.I").prepare();
        int impl = fx.define("p.Impl", OBJECT).implement("p.J").link();
        int sub = fx.define("p.SubImpl", "p.Impl").link();
        Object[][] cases = {
            {a, c, true}, {c, a, false}, {cls(OBJECT), ClassRegistry.primitiveClass('I'), false}, {cls("[I"), cls("[B"), false},
            {cls("[Ljava.lang.Object;"), cls("[Ljava.lang.String;"), true},
            {cls("[Ljava.lang.Object;"), cls("[I"), false}, {cls(OBJECT), cls("[I"), true},
            {i, sub, true}, {j, impl, true}, {i, j, true}, {j, i, false}, {i, a, false}, {cls(OBJECT), i, true},
        };
        for (Object[] e : cases) {
            int target = (Integer) e[0];
            int other = (Integer) e[1];
            assertEquals(ClassRegistry.nameOf(target) + " <- " + ClassRegistry.nameOf(other), e[2],
                    ClassHierarchy.isAssignable(target, other));
        }
    }

    // --- traps --------------------------------------------------------------------

    @Test
    public void trapsForLinkFailures() {
        Object[][] cases = {
            {null, LinkFixture.NO_CLASS_DEF_TRAP},
            {new NoClassDefFoundError("class not found: x"), LinkFixture.NO_CLASS_DEF_TRAP},
            {new Error("method not found: x"), LinkFixture.ERROR_TRAP},
            {new OutOfMemoryError(), LinkFixture.ERROR_TRAP},
            {new IllegalStateException(), LinkFixture.ERROR_TRAP},
        };
        for (Object[] e : cases) {
            assertEquals(String.valueOf(e[0]), e[1], Linker.trapFor((Throwable) e[0]));
        }
    }
}
