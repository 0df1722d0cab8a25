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
     * Nothing calls or traps, so nothing sets the frame pointer.
     */
    @Test
    public void twoIntArgumentsLiveInHomeRegistersWithNoFrameWordsAndNoCheck() {
        List<String> lines = listing("twoArguments", "(II)I");
        assertEquals("push {r4, r5, fp, sp, lr}", lines.get(0));
        assertFalse(Disassembly.text(lines), lines.stream().anyMatch(l -> l.startsWith("add fp")));
        assertTrue(Disassembly.text(lines), lines.contains("pop {r4, r5, fp, ip, pc}"));
        assertFalse(Disassembly.text(lines), lines.stream().anyMatch(l -> l.contains("sl")));
        assertEquals(-3, fixture.machine.call(code("twoArguments", "(II)I"), 4, -7));
    }

    /**
     * A field of this cannot trap, so its getter sets no frame pointer; the
     * same field of an argument may be null, and the frame pointer is set
     * before that test.
     */
    @Test
    public void onlyAMethodThatMayTrapOrCallSetsTheFramePointer() {
        List<String> plus = listing("countPlus", "(I)I");
        assertFalse(Disassembly.text(plus), plus.stream().anyMatch(l -> l.startsWith("add fp")));
        List<String> of = listing("countOf", "(Lfixture.compiler.Frames;)I");
        int fp = of.indexOf("add fp, sp, #16");
        assertTrue(Disassembly.text(of), fp > 0 && fp < of.indexOf("ldreq RuntimeSupport.trapNullPointer"));
    }

    /**
     * A stack slot's one frame word is pushed as r0 and popped into r3; where
     * the walk never used it, the exit drops it from the push, and the frame
     * saves only the homes it used. A method with handlers keeps it.
     */
    @Test
    public void oneFrameWordIsPushedAsR0AndPoppedIntoR3OnlyWhereItIsUsed() {
        List<String> caught = listing("fiveLocalsCaught", "(I)I");
        String text = Disassembly.text(caught);
        assertTrue(text, caught.stream().anyMatch(l -> l.startsWith("push {r0, r4, r5, r6, r7, r8, r9, ")));
        assertTrue(text, caught.stream().anyMatch(l -> l.startsWith("pop {r3, r4, r5, r6, r7, r8, r9, ")));
        assertEquals(7, fixture.machine.call(code("fiveLocalsCaught", "(I)I"), 5));
        List<String> lines = listing("sixLocals", "()I");
        assertEquals("push {r4, r5, r6, r7, r8, r9, fp, sp, lr}", lines.get(0));
        assertTrue(Disassembly.text(lines), lines.contains("pop {r4, r5, r6, r7, r8, r9, fp, ip, pc}"));
        assertEquals(7, fixture.machine.call(code("sixLocals", "()I")));
        lines = listing("lockedSlotWordUnused", "(I)I");
        text = Disassembly.text(lines);
        assertTrue(text, lines.contains("push {r4, r5, r6, r7, fp, ip, lr}"));
        assertTrue(text, lines.contains("add fp, sp, #28"));
        assertTrue(text, lines.contains("pop {r4, r5, r6, r7, fp, ip, pc}"));
        int object = fixture.newObject(frames);
        assertEquals(3, fixture.machine.call(code("lockedSlotWordUnused", "(I)I"), object, 2));
        assertEquals(0, fixture.monitorCount(object));
    }

    @Test
    public void aFrameOfMoreThan100BytesChecksTheLimitBeforeLoweringSp() {
        List<String> lines = listing("largeFrame", "(I)I");
        int sub = lines.indexOf("sub r0, sp, #112");
        assertTrue(Disassembly.text(lines), sub > 0);
        assertEquals("cmp sl, r0", lines.get(sub + 1));
        assertEquals("ldrhi RuntimeSupport.checkFrameStackLimit", lines.get(sub + 2));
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
        // The monitor stays in r4: the exit's entry takes it from there.
        int exit = lines.indexOf("bl RuntimeSupport.monitorExitR4");
        assertFalse(Disassembly.text(lines), lines.contains("mov r0, r4"));
        assertEquals(List.of("mov r0, r5", "mov r1, r6"), lines.subList(exit + 1, exit + 3));
        int object = fixture.newObject(frames);
        fixture.machine.call(code("synchronizedLong", "(J)J"), object, 5, 1);
        fixture.machine.call(code("synchronizedLong", "(J)J"), object, -1, 0);
        assertEquals(0x1_00000005L + 0xFFFFFFFFL, fixture.machine.result64());
        assertEquals(0, fixture.monitorCount(object));
    }

    /**
     * guardedFib's calls of itself make its guard's test first and call only
     * past it, and its body does not test the guard again; a synchronized
     * method and one with a handler are called as before. downToFive's loop
     * comes back to its guard's test, which its body keeps.
     */
    @Test
    public void aMethodWithAGuardIsCalledOnlyPastIt() {
        List<String> fib = listing("guardedFib", "(I)I");
        assertEquals(Disassembly.text(fib), 2, fib.stream().filter(l -> l.startsWith("blge ")).count());
        assertEquals(Disassembly.text(fib), 3, fib.stream().filter(l -> l.equals("cmp r0, #2")).count());
        List<String> calls = listing("guardsAtCalls", "(I)I");
        assertTrue(Disassembly.text(calls), calls.contains("bl Frames.lockedCap"));
        assertTrue(Disassembly.text(calls), calls.contains("bl Frames.guardedWithHandler"));
        assertTrue(Disassembly.text(calls), calls.contains("movgt r0, #9"));
        List<String> loop = listing("downToFive", "(I)I");
        assertTrue(Disassembly.text(loop), loop.stream().filter(l -> l.startsWith("cmp r")).count() >= 2);
    }

    /** The moves after the entry push, up to the first line that is not a move. */
    private static List<String> entryMoves(List<String> lines) {
        int at = 0;
        while (!lines.get(at).startsWith("push")) {
            at++;
        }
        int end = at + 1;
        while (lines.get(end).startsWith("mov r")) {
            end++;
        }
        return lines.subList(at + 1, end);
    }

    /** Argument c, beyond the registers the locals leave, stays in the word its r3 was pushed to. */
    @Test
    public void aSynchronizedInstanceMethodKeepsItsReceiverInR4WithItsMonitor() {
        List<String> lines = listing("synchronizedArguments", "(III)I");
        assertEquals(Disassembly.text(lines), List.of("mov r4, r0", "mov r5, r1", "mov r6, r2"),
                entryMoves(lines));
        int object = fixture.newObject(frames);
        for (int k = 0; k < 2; k++) {
            assertEquals(45, fixture.machine.call(code("synchronizedArguments", "(III)I"), object, 6, 7, 8));
            assertEquals(0, fixture.monitorCount(object));
        }
    }

    @Test
    public void aStaticSynchronizedMethodKeepsItsClassInR4AndItsArgumentsAbove() {
        List<String> lines = listing("synchronizedStatic", "(II)I");
        assertEquals(Disassembly.text(lines), List.of("mov r5, r0", "mov r6, r1"), entryMoves(lines));
        assertEquals(25, fixture.machine.call(code("synchronizedStatic", "(II)I"), 6, 7));
    }
}
