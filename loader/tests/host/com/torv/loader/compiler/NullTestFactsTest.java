package com.torv.loader.compiler;

import static org.junit.Assert.assertFalse;

import com.torv.loader.arm.Disassembly;
import com.torv.vm.classes.MethodInfo;
import org.junit.Test;

/**
 * Locals that a test against null proved: the block the test leads to
 * makes no null check of them, and every way in that did not prove them
 * keeps the check, so each null is met where the JDK meets it.
 */
public class NullTestFactsTest {
    private static final String LOOPS = "fixture.compiler.Loops";
    private static final int[] INPUTS = {0, 1, 2, 7, 15, 16, 31, 32, 47, 48, 63, 0x75, -1, -1000, 0x12345678};

    private final CompilerFixture fixture = new CompilerFixture();
    private final int loops = fixture.linkAndCompile(new int[] {
        fixture.read(LOOPS + "$Node", fixture.bytesOf(LOOPS + "$Node")),
        fixture.read(LOOPS, fixture.bytesOf(LOOPS))})[1];
    private final Class<?> jdk = fixture.jdkClass(LOOPS);

    @Test
    public void walksMatchTheJdk() {
        fixture.assertMatchesJdk(loops, jdk, INPUTS, "chainSum", "nullTestedJoins");
    }

    @Test
    public void theLoopTestProvesTheBody() {
        MethodInfo m = CompilerFixture.method(loops, "chainSum", "(I)I");
        String text = Disassembly.text(fixture.listing(m));
        assertFalse(text, text.contains("RuntimeSupport.trapNullPointer"));
    }
}
