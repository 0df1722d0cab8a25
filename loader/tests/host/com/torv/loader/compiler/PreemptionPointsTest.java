package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import com.torv.loader.arm.Disassembly;
import com.torv.loader.verify.CallFlag;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import java.util.List;
import org.junit.Test;

/**
 * The preemption points on the host model: loops closed by every form of
 * backward branch, and a method with two calls whose entry is the point,
 * run with the switch request set before each call (so every poll of the
 * poll page enters the preemption entry, which leaves the flags changed).
 * The result is the JDK's, and the preemption entry was reached (it clears
 * the request, so a loop that never reached it would leave the request set).
 */
public class PreemptionPointsTest {
    private static final String LOOPS = "fixture.compiler.Loops";
    private static final String PREEMPTION = "ThreadContext.preemptionEntry";
    private static final String STACK_TEST = "RuntimeSupport.checkStackLimit";
    private static final int[] INPUTS = {0, 1, 2, 7, 31, 32, 63, 64, -1, -1000, 0x12345678};

    private final CompilerFixture fixture = new CompilerFixture();
    private final int loops = loadWithCallFlags();
    private final Class<?> jdk = fixture.jdkClass(LOOPS);

    /** The classes compiled as the verifier leaves them: every method that calls carries the call flag. */
    private int loadWithCallFlags() {
        String[] names = {LOOPS + "$Node", LOOPS};
        int[] classes = new int[names.length];
        for (int i = 0; i < names.length; i++) {
            classes[i] = fixture.read(names[i], fixture.bytesOf(names[i]));
            for (MethodInfo m = MemberLookup.methodList(classes[i]); m != null; m = m.next) {
                if (m.bytecode != null && CallFlag.callsOthers(null, m.bytecode, false)) {
                    CallFlag.mark(m);
                }
            }
        }
        return fixture.linkAndCompile(classes)[1];
    }

    /** Calls of the entry that takes a set request. */
    private int preemptions() {
        return fixture.entryCalls.getOrDefault(PREEMPTION, 0);
    }

    private void yieldsAndMatchesTheJdk(String name) {
        int code = CompilerFixture.method(loops, name, "(I)I").code;
        for (int x : INPUTS) {
            int before = preemptions();
            fixture.memory.storeWord(fixture.switchRequest, 1);
            Object want = CompilerFixture.invokeJdk(jdk, name, new Class<?>[] {int.class}, x);
            assertEquals(name + "(" + x + ")", want, fixture.machine.call(code, x));
            assertEquals(name + "(" + x + ") left the request set", 0, fixture.memory.loadWord(fixture.switchRequest));
            assertTrue(name + "(" + x + ") reached a preemption entry", preemptions() > before);
        }
    }

    private List<String> listing(String name) {
        return fixture.listing(CompilerFixture.method(loops, name, "(I)I"));
    }

    @Test
    public void everyBackwardBranchFormYieldsAndKeepsItsResult() {
        yieldsAndMatchesTheJdk("backEdgeConditions");
        yieldsAndMatchesTheJdk("referenceBackEdges");
        yieldsAndMatchesTheJdk("sieve");
        yieldsAndMatchesTheJdk("requestHomeLoops");
        yieldsAndMatchesTheJdk("everyLocalBusy");
        yieldsAndMatchesTheJdk("maskedIndexes");
        yieldsAndMatchesTheJdk("notEqualBackEdges");
        yieldsAndMatchesTheJdk("branchesToGotos");
        yieldsAndMatchesTheJdk("pollsWithLiveScratch");
    }

    private static boolean isPoll(String line) {
        return line.matches("ldr lr, \\[(r[4-9]|lr)\\]");
    }

    /**
     * A branch whose target is an unconditional branch, and which is the
     * only branch there, goes to that branch's target itself: the ways out
     * of partitionScan's inner loops land on the next loop's test, not on
     * the goto before it, while the loops' back edges still poll.
     */
    @Test
    public void aLoneBranchToABranchGoesToItsTarget() {
        for (String name : new String[] {"partitionScan", "branchesToGotos"}) {
            List<String> lines = listing(name);
            String text = Disassembly.text(lines);
            int[] landings = new int[lines.size()];
            int branches = 0;
            for (String line : lines) {
                int target = branchTarget(line);
                if (target >= 0) {
                    landings[target]++;
                    branches++;
                }
            }
            for (String line : lines) {
                int target = branchTarget(line);
                if (target >= 0 && landings[target] == 1) {
                    assertFalse(text + line, lines.get(target).matches("b (0x)?[0-9a-f]+( .*)?"));
                }
            }
            assertTrue(text, branches > 6);
            assertTrue(text, lines.stream().filter(PreemptionPointsTest::isPoll).count() >= 2);
        }
    }

    /** The word index a branch of a listing goes to, -1 for any other line. */
    private static int branchTarget(String line) {
        java.util.regex.Matcher m = java.util.regex.Pattern
                .compile("b(eq|ne|cs|cc|hs|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le)? (?:0x)?([0-9a-f]+)( .*)?").matcher(line);
        return m.matches() ? Integer.parseInt(m.group(2), 16) / 4 : -1;
    }

    /**
     * A loop that holds no string polls at its back edges: one load, then
     * the branch's own comparison, with no test of the request and no way
     * to the preemption entry in the code. (Loops that hold a string's
     * fields keep the folded test; the host model has no String to hold,
     * held_string_loops.sh looks at them in the image.)
     */
    @Test
    public void backEdgesPollWithoutTestingTheRequest() {
        for (String name : new String[] {"backEdgeConditions", "notEqualBackEdges", "referenceBackEdges", "sieve",
                "maskedIndexes"}) {
            List<String> lines = listing(name);
            String text = Disassembly.text(lines);
            assertFalse(text, text.contains(PREEMPTION));
            assertFalse(text, lines.stream().anyMatch(l -> l.matches("(cmp|cmn|rsbs)eq .*")));
            assertTrue(text, lines.stream().filter(PreemptionPointsTest::isPoll).count() >= 1);
        }
    }

    /**
     * Where a home register holds the poll page's address, the polls load
     * through it and the address comes from the literal pool once; where
     * every local is busier than the back edge, each poll loads the address
     * itself.
     */
    @Test
    public void aRegisterHoldsTheRequestAddressOnlyWhereItPays() {
        List<String> home = listing("requestHomeLoops");
        String text = Disassembly.text(home);
        assertEquals(text, 0, home.stream().filter(l -> l.equals("ldr lr, [lr]")).count());
        assertTrue(text, home.stream().filter(l -> l.matches("ldr lr, \\[r[4-9]\\]")).count() >= 2);
        List<String> busy = listing("everyLocalBusy");
        text = Disassembly.text(busy);
        assertFalse(text, busy.stream().anyMatch(l -> l.matches("ldr lr, \\[r[4-9]\\]")));
        assertTrue(text, busy.contains("ldr lr, [lr]"));
        List<String> locked = listing("lockedLoop");
        text = Disassembly.text(locked);
        assertTrue(text, locked.stream().anyMatch(l -> l.matches("ldr lr, \\[r[4-9]\\]")));
    }

    @Test
    public void theLoopPathHasOneConditionalBranchAndNoConditionalCall() {
        List<String> lines = listing("sieve");
        String text = Disassembly.text(lines);
        assertFalse(text, text.contains("blne " + PREEMPTION) || text.contains("ldrne " + PREEMPTION));
        assertTrue(text, lines.stream().anyMatch(PreemptionPointsTest::isPoll));
    }

    /**
     * A recursion whose way to its early return cannot trap sets the frame
     * pointer only on its calling path, after that return; one that loads an
     * element on that way sets it at the entry.
     */
    @Test
    public void theFramePointerWaitsOnlyWhereNothingBeforeTheEntryTestTraps() {
        List<String> lines = listing("twoCallRecursion");
        String text = Disassembly.text(lines);
        int fp = indexOfPrefix(lines, "add fp, sp");
        assertTrue(text, fp > indexOfPrefix(lines, "pop "));
        assertTrue(text, fp < indexOfPrefix(lines, "ldrhi " + STACK_TEST));
        MethodInfo early = CompilerFixture.method(loops, "trapBeforeCalls", "([III)I");
        lines = fixture.listing(early);
        text = Disassembly.text(lines);
        assertTrue(text, indexOfPrefix(lines, "add fp, sp") < indexOfPrefix(lines, "ldrls "));
        int code = CompilerFixture.method(loops, "earlyTrapRecursion", "(I)I").code;
        for (int x : INPUTS) {
            Object want = CompilerFixture.invokeJdk(jdk, "earlyTrapRecursion", new Class<?>[] {int.class}, x);
            assertEquals("earlyTrapRecursion(" + x + ")", want, fixture.machine.call(code, x));
        }
    }

    private static int indexOfPrefix(List<String> lines, String prefix) {
        for (int i = 0; i < lines.size(); i++) {
            if (lines.get(i).startsWith(prefix)) {
                return i;
            }
        }
        return -1;
    }

    /**
     * twoCallRecursion tests the stack and polls once, on the path that
     * calls (after "k < 2" chose it), the poll after the stack test, and
     * nowhere else: a call that returns k at once runs like a leaf method
     * and leaves the request set.
     */
    @Test
    public void aMethodWithTwoCallsPollsOnItsCallingPathOnly() {
        List<String> lines = listing("twoCallRecursion");
        String text = Disassembly.text(lines);
        assertEquals(text, 1, lines.stream().filter(l -> l.startsWith("ldrhi ")).count());
        assertEquals(text, 1, lines.stream().filter(PreemptionPointsTest::isPoll).count());
        int test = lines.indexOf("ldrhi " + STACK_TEST);
        int poll = -1;
        for (int i = 0; i < lines.size() && poll < 0; i++) {
            poll = isPoll(lines.get(i)) ? i : -1;
        }
        assertTrue(text, test > 0 && lines.get(test - 1).equals("cmp sl, sp") && poll > test && poll <= test + 2);
        assertFalse(text, text.contains(PREEMPTION));
        int code = CompilerFixture.method(loops, "twoCallRecursion", "(I)I").code;
        for (int x : INPUTS) {
            int before = preemptions();
            fixture.memory.storeWord(fixture.switchRequest, 1);
            Object want = CompilerFixture.invokeJdk(jdk, "twoCallRecursion", new Class<?>[] {int.class}, x);
            assertEquals("twoCallRecursion(" + x + ")", want, fixture.machine.call(code, x));
            boolean calls = (x & 15) >= 2;
            assertEquals("twoCallRecursion(" + x + ") took the request", calls ? 0 : 1,
                    fixture.memory.loadWord(fixture.switchRequest));
            assertEquals("twoCallRecursion(" + x + ") entered the preemption entry", calls, preemptions() > before);
        }
        fixture.memory.storeWord(fixture.switchRequest, 0);
    }
}
