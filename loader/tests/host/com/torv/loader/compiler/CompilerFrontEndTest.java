package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import org.junit.Test;

/** What every method gets as code when it cannot be compiled as written, and failures that stop compilation. */
public class CompilerFrontEndTest {
    private final CompilerFixture fixture = new CompilerFixture();

    @Test
    public void aMethodUsingAMissingClassThrowsItsLinkErrorAndTheOthersWork() {
        // fixture.compiler.Gone is never loaded: usesGone cannot be linked.
        int abstractClass = fixture.load("fixture.compiler.Abstract")[0];
        // The method is compiled; the instruction that names Gone became a call of its trap.
        assertNotEquals(CompilerFixture.NO_CLASS_DEF_TRAP, CompilerFixture.method(abstractClass, "usesGone", "()I").code);
        assertEquals(CompilerFixture.ERROR_TRAP, CompilerFixture.method(abstractClass, "missing", "()I").code);
        assertEquals(3, fixture.machine.call(CompilerFixture.method(abstractClass, "fine", "()I").code));
        ArmMachine.Stop stop = assertThrows(ArmMachine.Stop.class,
                () -> fixture.machine.call(CompilerFixture.method(abstractClass, "usesGone", "()I").code));
        assertEquals("RuntimeSupport.trapNoClassDef", stop.entry);
    }

    @Test
    public void aHandlerTableTheSinkCannotPlaceRaisesOutOfMemory() {
        fixture.refuseDataWhileCompiling = true;
        OutOfMemoryError error = assertThrows(OutOfMemoryError.class, () -> fixture.load("fixture.compiler.Objects"));
        assertTrue(error.getMessage(), error.getMessage().contains("handler table"));
    }
}
