package com.torv.loader.compiler;

import com.torv.loader.arm.Disassembly;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.util.List;
import org.junit.Test;

/** The frame shapes of the documented edge cases, and that methods with those frames still compute right. */
public class CompiledFramesTest {
    private static final String FRAMES = "fixture.compiler.Frames";

    private final CompilerFixture fixture = new CompilerFixture();
    private final int frames = fixture.load(FRAMES)[0];

    private List<String> listing(String name, String descriptor) {
        return fixture.listing(CompilerFixture.method(frames, name, descriptor)).stream()
                .map(line -> line.replaceAll(" @ .*$", "")).toList();
    }

    private int code(String name, String descriptor) {
        return CompilerFixture.method(frames, name, descriptor).code;
    }

    /**
     * The arguments in r4 and r5; the stack slots' homes r6 and r7 are never
     * used (the sum is computed in a scratch register), so they are not saved.
     */
    @Test
    public void twoIntArgumentsLiveInHomeRegistersWithNoFrameWordsAndNoCheck() {
        List<String> lines = listing("twoArguments", "(II)I");
        assertEquals("push {r4, r5, fp, sp, lr}", lines.get(0));
        assertEquals("add fp, sp, #20", lines.get(3));
        assertTrue(Disassembly.text(lines), lines.contains("pop {r4, r5, fp, ip, pc}"));
        assertFalse(Disassembly.text(lines), lines.stream().anyMatch(l -> l.contains("sl")));
        assertEquals(-3, fixture.machine.call(code("twoArguments", "(II)I"), 4, -7));
    }

    @Test
    public void oneFrameWordIsPushedAsR0AndPoppedIntoR3() {
        List<String> lines = listing("sixLocals", "()I");
        assertEquals("push {r0, r4, r5, r6, r7, r8, r9, fp, sp, lr}", lines.get(0));
        assertTrue(Disassembly.text(lines), lines.contains("pop {r3, r4, r5, r6, r7, r8, r9, fp, ip, pc}"));
        assertEquals(7, fixture.machine.call(code("sixLocals", "()I")));
    }

    @Test
    public void aFrameOfMoreThan100BytesChecksTheLimitBeforeLoweringSp() {
        List<String> lines = listing("largeFrame", "(I)I");
        int sub = lines.indexOf("sub r0, sp, #112");
        assertTrue(Disassembly.text(lines), sub > 0);
        assertEquals("cmp sl, r0", lines.get(sub + 1));
        assertEquals("blhi RuntimeSupport.checkFrameStackLimit", lines.get(sub + 2));
        assertEquals("mov sp, r0", lines.get(sub + 3));
        Class<?> jdk = fixture.jdkClass(FRAMES);
        for (int x : new int[] {0, 5, -9, 1 << 20}) {
            assertEquals(CompilerFixture.invokeJdk(jdk, "largeFrame", new Class<?>[] {int.class}, x),
                    fixture.machine.call(code("largeFrame", "(I)I"), x));
        }
    }

    @Test
    public void aSynchronizedMethodReturningLongKeepsItInR5R6AcrossTheExit() {
        List<String> lines = listing("synchronizedLong", "(J)J");
        assertEquals("mov ip, #2", lines.get(0));
        int exit = lines.indexOf("bl RuntimeSupport.monitorExit");
        assertEquals(List.of("mov r0, r5", "mov r1, r6"), lines.subList(exit + 1, exit + 3));
        int object = fixture.newObject(frames);
        fixture.machine.call(code("synchronizedLong", "(J)J"), object, 5, 1);
        fixture.machine.call(code("synchronizedLong", "(J)J"), object, -1, 0);
        assertEquals(0x1_00000005L + 0xFFFFFFFFL, fixture.machine.result64());
        assertEquals(0, fixture.monitorCount(object));
    }
}
