package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import com.torv.loader.arm.Disassembly;
import com.torv.vm.classes.MethodInfo;
import java.util.List;
import org.junit.Test;

/**
 * Programs over objects compiled and run on the interpreter against the JDK:
 * fields, arrays of every type, calls, allocation, type tests, caught traps,
 * finally blocks and monitors. Every monitor entered is left again.
 */
public class CompiledProgramsTest {
    private static final String[] CLASSES = {
        "fixture.compiler.Named", "fixture.compiler.Animal", "fixture.compiler.Bird", "fixture.compiler.Objects",
        "fixture.compiler.Programs",
    };
    private static final int[] INPUTS = {0, 1, 2, 3, 4, 5, 7, 8, 15, 16, 100, -1, -3, 1000, 0x7FFF};

    private final CompilerFixture fixture = new CompilerFixture();
    private final int programs = fixture.load(CLASSES)[CLASSES.length - 1];
    private final Class<?> jdk = fixture.jdkClass("fixture.compiler.Programs");

    private void matchesTheJdk(String name, int[] inputs) {
        fixture.assertMatchesJdk(programs, jdk, inputs, name);
    }

    @Test
    public void fieldsAndCallsOfEveryKind() {
        matchesTheJdk("fieldsAndCalls", INPUTS);
        matchesTheJdk("dispatch", INPUTS);
    }

    @Test
    public void arraysOfEveryElementType() {
        matchesTheJdk("everyArrayType", INPUTS);
        matchesTheJdk("grid", INPUTS);
    }

    /**
     * An initialiser of 240 in-line reference stores and a method of 32
     * monitor pairs make far more code per bytecode byte than the usual mix:
     * the code estimate must count them, for a sink that grants exactly it
     * (as this fixture's does) takes no word beyond. The table's strings are
     * host handles here, so only the runtime's corpus runs read it.
     */
    @Test
    public void methodsDenseInInlineStoresAndMonitorsFitTheirEstimate() {
        fixture.sink.failures.clear();
        int table = fixture.load("fixture.compiler.NameTable")[0];
        assertEquals(List.of(), fixture.sink.failures);
        int code = CompilerFixture.method(table, "lockedSum", "(I)I").code;
        Class<?> jdkTable = fixture.jdkClass("fixture.compiler.NameTable");
        for (int x : INPUTS) {
            assertEquals(CompilerFixture.invokeJdk(jdkTable, "lockedSum", new Class<?>[] {int.class}, x),
                    fixture.machine.call(code, x));
        }
    }

    @Test
    public void castsAfterAnInstanceofOfTheSameLocal() {
        matchesTheJdk("castAfterInstanceOf", INPUTS);
    }

    /**
     * Tests against the image's classes hold the class's type block and call
     * the entries that take it (the test image here lacks the library
     * methods castsToSystemClasses calls, so its results are compared with
     * the JDK's on the runtime's roads).
     */
    @Test
    public void typeTestsOfSystemClassesTakeTheirTypeBlocks() {
        MethodInfo m = CompilerFixture.method(programs, "castsToSystemClasses", "(I)I");
        String text = Disassembly.text(fixture.listing(m));
        assertTrue(text, text.contains("blne RuntimeSupport.checkCastBlock"));
        assertTrue(text, text.contains("blne RuntimeSupport.instanceOfBlock"));
        // The fixture's own classes are no image classes: their tests take the record.
        text = Disassembly.text(fixture.listing(CompilerFixture.method(programs, "castAfterInstanceOf", "(I)I")));
        assertTrue(text, text.contains("blne VM.checkCast"));
        assertFalse(text, text.contains("Block"));
    }

    @Test
    public void trapsReachTheirHandlers() {
        matchesTheJdk("indexTrapIsCaught", INPUTS);
        matchesTheJdk("nullTrapIsCaught", INPUTS);
        matchesTheJdk("castTrapIsCaught", INPUTS);
    }

    @Test
    public void finallyRunsOnEveryExitAndThrowsUnwindThroughFrames() {
        matchesTheJdk("finallyOnEveryPath", INPUTS);
        matchesTheJdk("rethrowThroughFrames", INPUTS);
    }

    @Test
    public void monitorsAreReleasedOnEveryPath() {
        matchesTheJdk("monitors", INPUTS);
        assertEquals(fixture.entryCalls.get("RuntimeSupport.monitorEnter"),
                fixture.entryCalls.get("RuntimeSupport.monitorExit"));
        assertEquals(fixture.entryCalls.get("RuntimeSupport.monitorEnterR4"),
                fixture.entryCalls.get("RuntimeSupport.monitorExitR4"));
    }

    @Test
    public void staticFieldsKeepTheirInitialValue() {
        int code = CompilerFixture.method(programs, "staticCounter", "(I)I").code;
        assertEquals(8, fixture.machine.call(code, 3));
        assertEquals(18, fixture.machine.call(code, 10));
    }
}
