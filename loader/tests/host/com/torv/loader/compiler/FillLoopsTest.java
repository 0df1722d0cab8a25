package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import com.torv.loader.arm.Disassembly;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import org.junit.Test;

/**
 * Loops that store zero into a run of an array (fixture.compiler.Fills) on
 * the host model against the JDK, over every mix of length, start and
 * bound: the result, the elements cleared before a bad index and the loop
 * variable's value are the JDK's. The clearing shapes call the block clear, the near shapes
 * keep their loop.
 */
public class FillLoopsTest {
    private static final String CLASS = "fixture.compiler.Fills";
    private static final String CLEAR = "RuntimeSupport.clearMemory";
    private static final String[] CLEARED = {
        "bytesThrough", "charsBelow", "shortsToLength", "intsThroughConstant", "longsToLength", "floatsThrough",
        "sieveRounds",
    };
    private static final String[] KEPT = {"storesOne", "stepTwo", "secondStore", "arrayReassigned"};

    private final CompilerFixture fixture = new CompilerFixture();
    private final int cls = fixture.load(CLASS)[0];
    private final Class<?> jdk = fixture.jdkClass(CLASS);

    /**
     * Length, start + 2 and bound as Fills reads them from its argument. The
     * host model raises every trap as one class, so the null arrays, whose
     * exception only its class tells from a bad index, are left to the
     * corpus run inside the runtime.
     */
    private static int[] inputs() {
        int[] lengths = {0, 1, 3, 8, 15};
        int[] starts = {0, 1, 2, 3, 7};
        int[] bounds = {0, 1, 7, 8, 9, 15, 16};
        int[] all = new int[lengths.length * starts.length * bounds.length];
        int k = 0;
        for (int length : lengths) {
            for (int start : starts) {
                for (int bound : bounds) {
                    all[k++] = bound << 7 | start << 4 | length;
                }
            }
        }
        return all;
    }

    @Test
    public void everyCaseMatchesTheJdk() {
        int[] inputs = inputs();
        int methods = 0;
        for (Method m : jdk.getDeclaredMethods()) {
            if (!Modifier.isPublic(m.getModifiers())) {
                continue;
            }
            methods++;
            int code = CompilerFixture.method(cls, m.getName(), "(I)I").code;
            for (int x : inputs) {
                Object want = CompilerFixture.invokeJdk(jdk, m.getName(), new Class<?>[] {int.class}, x);
                assertEquals(m.getName() + "(" + Integer.toHexString(x) + ")", want, fixture.machine.call(code, x));
            }
        }
        assertEquals(CLEARED.length + KEPT.length, methods);
        assertTrue("the block clear ran", fixture.entryCalls.getOrDefault(CLEAR, 0) > 0);
    }

    @Test
    public void clearingShapesCallTheBlockClearAndNearShapesKeepTheirLoop() {
        for (String name : CLEARED) {
            String text = Disassembly.text(fixture.listing(CompilerFixture.method(cls, name, "(I)I")));
            assertTrue(name + ":\n" + text, text.contains("bl " + CLEAR));
        }
        for (String name : KEPT) {
            String text = Disassembly.text(fixture.listing(CompilerFixture.method(cls, name, "(I)I")));
            assertTrue(name + ":\n" + text, !text.contains(CLEAR));
        }
    }
}
