package com.torv.vm.objects;

import com.torv.loader.link.LinkFixture;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.heap.ObjectFixture;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.CoreServices;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.fail;

import java.util.ArrayList;
import java.util.List;
import org.junit.Before;
import org.junit.Test;

/**
 * Lazy class initialisation, each case in both forms of state: the class
 * flags, and an external state byte (classes loaded on the device). The
 * classes are t.Base and t.Derived extends t.Base, each with an initialiser.
 */
public class ClassInitializerTest {
    private ObjectFixture fixture;
    private final List<String> ran = new ArrayList<>();
    private int base;
    private int derived;
    /** What the initialisers throw, by class record; nothing when absent. */
    private final java.util.Map<Integer, Throwable> failure = new java.util.HashMap<>();
    /** What the derived class's initialiser does besides recording itself. */
    private Runnable derivedBody = () -> { };

    @Before
    public void linkClasses() {
        fixture = new ObjectFixture();
        base = fixture.linked("t.Base", "java.lang.Object");
        derived = fixture.linked("t.Derived", "t.Base");
        giveInitializer(base, "Base");
        giveInitializer(derived, "Derived");
    }

    private void giveInitializer(int cls, String name) {
        int code = fixture.link.newCode();
        Memory.storeWord(cls + ObjectLayout.CLASS_STATIC_INITIALIZER, code);
        CoreServices.defineCode(code, () -> {
            ran.add(name);
            if (cls == derived) {
                derivedBody.run();
            }
            Throwable t = failure.get(cls);
            if (t instanceof RuntimeException) {
                throw (RuntimeException) t;
            }
            if (t != null) {
                throw (Error) t;
            }
        });
    }

    /** Gives both classes external state bytes (initially 0) when asked to. */
    private void useStateBytes(boolean on) {
        if (on) {
            for (int cls : new int[] {base, derived}) {
                int state = fixture.link.memory.allocate(fixture.link.image.data, 4, 4);
                Memory.storeWord(cls + ObjectLayout.CLASS_INIT_STATE, state);
            }
        }
    }

    private static boolean hasStateByte(int cls) {
        return VM.initStateOf(cls) != 0;
    }

    private static void setState(int cls, int value) {
        Memory.storeByte(VM.initStateOf(cls), value);
    }

    /** Done: state byte negative, or the initialised flag. */
    private static boolean isDone(int cls) {
        if (hasStateByte(cls)) {
            return Memory.loadByte(VM.initStateOf(cls)) < 0;
        }
        return (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_INITIALIZED) != 0;
    }

    private static void addFlags(int cls, int set, int clear) {
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, (ClassRegistry.flagsOf(cls) | set) & ~clear);
    }

    /** The state another thread leaves: running, done or failed. */
    private static void markAsOtherThread(int cls, String what) {
        if (hasStateByte(cls)) {
            setState(cls, what.equals("running") ? 1 : what.equals("done") ? -1 : 2);
        } else if (what.equals("running")) {
            addFlags(cls, ObjectLayout.CLASS_INIT_STARTED, 0);
        } else if (what.equals("done")) {
            addFlags(cls, ObjectLayout.CLASS_INITIALIZED, 0);
        } else {
            addFlags(cls, 0, ObjectLayout.CLASS_PREPARED);
        }
    }

    private void expectThrown(Class<?> type, int cls) {
        try {
            VM.initializeClass(cls);
            fail("initialisation of a failed class went through");
        } catch (Throwable t) {
            assertSame(type, t.getClass());
            assertEquals(null, t.getMessage());
        }
        assertEquals("monitors left held", 0, CoreServices.monitorsHeld);
    }

    @Test
    public void superclassFirstThenTheClassOnceOnly() {
        for (boolean stateBytes : new boolean[] {false, true}) {
            linkClasses();
            ran.clear();
            useStateBytes(stateBytes);
            VM.initializeClass(derived);
            VM.initializeClass(derived);
            VM.initializeClass(base);
            assertEquals(List.of("Base", "Derived"), ran);
            assertEquals(true, isDone(base) && isDone(derived));
            assertEquals(0, CoreServices.monitorsHeld);
        }
    }

    @Test
    public void aUseFromInsideTheInitialiserReturnsAtOnce() {
        for (boolean stateBytes : new boolean[] {false, true}) {
            linkClasses();
            ran.clear();
            useStateBytes(stateBytes);
            derivedBody = () -> VM.initializeClass(derived);
            VM.initializeClass(derived);
            assertEquals(List.of("Base", "Derived"), ran);
            assertEquals(true, isDone(derived));
            assertEquals(0, CoreServices.monitorsHeld);
        }
    }

    @Test
    public void aFailedInitialiserLeavesTheClassFailedForGood() {
        // {thrown by the initialiser, thrown by the initialisation}
        Object[][] cases = {
            {new IllegalStateException("dropped"), Error.class},
            {new OutOfMemoryError(), OutOfMemoryError.class},
            {new NoClassDefFoundError("kept"), NoClassDefFoundError.class},
        };
        for (boolean stateBytes : new boolean[] {false, true}) {
            for (Object[] c : cases) {
                linkClasses();
                ran.clear();
                useStateBytes(stateBytes);
                failure.clear();
                failure.put(derived, (Throwable) c[0]);
                try {
                    VM.initializeClass(derived);
                    fail("failing initialiser went through");
                } catch (Throwable t) {
                    assertSame(c[1], t.getClass());
                    if (t instanceof Error && c[0] instanceof Error) {
                        assertSame(c[0], t);
                    } else {
                        assertEquals(null, t.getMessage());
                    }
                }
                assertEquals(0, CoreServices.monitorsHeld);
                expectThrown(NoClassDefFoundError.class, derived);
                assertEquals(List.of("Base", "Derived"), ran);
                assertEquals("the superclass stays initialised", true, isDone(base));
            }
        }
    }

    @Test
    public void aFailedSuperclassFailsTheSubclass() {
        for (boolean stateBytes : new boolean[] {false, true}) {
            linkClasses();
            ran.clear();
            useStateBytes(stateBytes);
            failure.clear();
            failure.put(base, new IllegalArgumentException());
            expectThrown(Error.class, derived);
            expectThrown(NoClassDefFoundError.class, derived);
            expectThrown(NoClassDefFoundError.class, base);
            assertEquals(List.of("Base"), ran);
        }
    }

    /** Another thread runs the initialiser while this one waits on the class monitor. */
    @Test
    public void theStateIsReadAgainAfterWaitingForAnotherThread() {
        for (boolean stateBytes : new boolean[] {false, true}) {
            for (String outcome : new String[] {"done", "failed"}) {
                linkClasses();
                ran.clear();
                useStateBytes(stateBytes);
                markAsOtherThread(base, "done");
                markAsOtherThread(derived, "running");
                CoreServices.whileWaiting = () -> markAsOtherThread(derived, outcome);
                if (outcome.equals("done")) {
                    VM.initializeClass(derived);
                    assertEquals(true, isDone(derived));
                    assertEquals(0, CoreServices.monitorsHeld);
                } else {
                    expectThrown(NoClassDefFoundError.class, derived);
                }
                assertEquals("initialiser run by this thread", List.of(), ran);
            }
        }
    }

    @Test
    public void imageClassesAreNeverInitialisedLazily() {
        CoreServices.whileWaiting = () -> fail("monitor entered for an image class");
        VM.initializeClass(LinkFixture.cls("java.lang.String"));
        assertEquals(0, CoreServices.monitorsHeld);
    }

    @Test
    public void initStateOfANullClassIsANullPointer() {
        try {
            VM.initStateOf(0);
            fail();
        } catch (NullPointerException expected) {
            // the record is the only argument
        }
    }
}
