package com.torv.loader.arm;

import com.torv.loader.compiler.TrapEntries;
import static com.torv.loader.arm.ArmAssembler.*;
import static com.torv.loader.arm.ArmEncoder.*;
import static com.torv.loader.arm.BackEnd.*;
import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.Before;
import org.junit.Test;

/** Literal pools, branch chains, veneers, fragments and relinking of the back end. */
public class BackEndTest {
    private static final int VENEER_LOAD = 0xe51ff004;
    /** An image method more than 32 MB away from the code region. */
    private static final int FAR = 0x0a000000;

    private BackEndFixture fixture;

    @Before
    public void setUp() {
        fixture = new BackEndFixture();
    }

    private static int mov(int register, int value) {
        return 0xe3a00000 | register << 12 | value;
    }

    private static void movs(int register, int count) {
        for (int i = 0; i < count; i++) {
            dataImmediate(AL, MOV, register, 0, i & 0xff);
        }
    }

    @Test
    public void poolHoldsEachValueAndKindOnce() {
        startMethod("m", 1024);
        int[][] loads = {
            {LITERAL_VALUE, 5}, {LITERAL_VALUE, 5}, {LITERAL_OBJECT, 5}, {LITERAL_STATIC, 0x00a00000},
            {LITERAL_CODE, 0x00a00040}, {LITERAL_VALUE, 5}, {LITERAL_OBJECT, 5},
        };
        int[] sites = new int[loads.length];
        for (int i = 0; i < loads.length; i++) {
            sites[i] = position();
            loadLiteral(i, loads[i][1], loads[i][0]);
        }
        move(R8, R0);
        int pool = position();
        flushLiterals();
        assertEquals("four distinct entries", pool + 16, position());
        int[] entry = {0, 0, 1, 2, 3, 0, 1};
        for (int i = 0; i < loads.length; i++) {
            assertEquals("load " + i, pool + 4 * entry[i], fixture.literalAddress(sites[i]));
            assertEquals("load " + i + " register", i, fixture.word(sites[i]) >> 12 & 15);
            assertEquals(loads[i][1], fixture.word(pool + 4 * entry[i]));
        }
        assertNull(fixture.sink.writers.get(pool));
        assertEquals("reference", fixture.sink.writers.get(pool + 4));
        assertEquals("static", fixture.sink.writers.get(pool + 8));
        assertEquals("code", fixture.sink.writers.get(pool + 12));
    }

    @Test
    public void descriptorLiteralIsPatchedWithTheHandlerTable() {
        startMethod("m", 1024);
        loadLiteral(IP, 3, LITERAL_DESCRIPTOR);
        move(R0, IP);
        int pool = position();
        flushLiterals();
        assertEquals(pool, descriptorLiteral());
        assertEquals(0, fixture.word(pool));
        patchDescriptor(0x00a00100);
        assertEquals(0x00a00103, fixture.word(pool));
        assertEquals("code", fixture.sink.writers.get(pool));

        // Flushed by the sink before the table exists: it becomes a label the table defines.
        closeFragment();
        startMethod("n", 1024);
        loadLiteral(IP, 1, LITERAL_DESCRIPTOR);
        move(R0, IP);
        pool = position();
        flushLiterals();
        relink(position() + 4);
        int label = fixture.sink.wordFixups.get(pool);
        assertEquals(0, descriptorLiteral());
        patchDescriptor(0x00a00200);
        assertEquals(Integer.valueOf(0x00a00201), fixture.sink.definitions.get(label));
    }

    @Test
    public void longCodeGetsItsPoolBehindABranch() {
        startMethod("m", 8192);
        int load = position();
        loadLiteral(R0, 0x12345678, LITERAL_VALUE);
        movs(R1, 1200);
        int end = position();
        int over = -1;
        int expected = 0;
        for (int at = load + 4; at < end; at += 4) {
            if (BackEndFixture.isBranch(fixture.word(at))) {
                assertEquals("one pool", -1, over);
                over = at;
                at += 4;
                assertEquals("the branch goes past the pool", at + 4, fixture.branchTarget(over));
                assertEquals(Boolean.FALSE, fixture.sink.branches.get(over));
                assertEquals(0x12345678, fixture.word(at));
                continue;
            }
            assertEquals("instruction " + expected, mov(R1, expected & 0xff), fixture.word(at));
            expected++;
        }
        assertEquals(1200, expected);
        assertTrue("a pool in the middle", over > load + 4000 - 8 && over < end - 4);
        assertEquals(over + 4, fixture.literalAddress(load));
    }

    /**
     * A second literal load at every word up to the first one's reach (up
     * to where the moves between would dump the pool; it is dumped before
     * the load when the load and the next word would end past the reach,
     * else behind it), with
     * the code in place and through the sink: each load reaches its own
     * literal, and the code runs on in order.
     */
    @Test
    public void aSecondLoadNearTheFirstsReachStillReachesItsLiteral() {
        for (int inPlace = 0; inPlace < 2; inPlace++) {
            for (int gap = 990; gap <= 999; gap++) {
                fixture = new BackEndFixture(inPlace == 1);
                int start = startMethod("m", 8192);
                int first = position();
                loadLiteral(R0, 0x12345678, LITERAL_VALUE);
                movs(R1, gap);
                int second = position();
                loadLiteral(R2, 0x0badf00d, LITERAL_VALUE);
                // The load and the word after it: the pool goes first once they would end past the reach.
                assertEquals("gap " + gap + ": pool first", second + 8 - first > POOL_REACH,
                        isBranch(fixture.word(second)));
                if (isBranch(fixture.word(second))) {
                    // The pool went first, behind its branch; the load follows it.
                    second = fixture.branchTarget(second);
                }
                movs(R1, 2);
                flushLiterals();
                closeFragment();
                String text = "gap " + gap + (inPlace == 1 ? ", in place" : "");
                assertEquals(text, 0x12345678, fixture.word(fixture.literalAddress(first)));
                assertEquals(text, 0x0badf00d, fixture.word(fixture.literalAddress(second)));
                followMoves(start + 4, gap);
            }
        }
    }

    private static boolean isBranch(int word) {
        return BackEndFixture.isBranch(word);
    }

    @Test
    public void literalOutsideTheLoadsReachIsAnError() {
        startMethod("m", 8192);
        loadLiteral(R0, 0x12345678, LITERAL_VALUE);
        for (int i = 0; i < 1025; i++) {
            putWord(mov(R1, 0));
        }
        Error far = assertThrows(Error.class, () -> flushLiterals());
        assertTrue(far.getMessage(), far.getMessage().contains("4096"));

        // A pool right behind its load would need a negative offset.
        loadLiteral(R0, 0x12345678, LITERAL_VALUE);
        assertThrows(Error.class, () -> flushLiterals());
    }

    @Test
    public void poolIsDumpedAfterAnUnconditionalBranchOnlyWhenFar() {
        startMethod("m", 8192);
        int load = position();
        loadLiteral(R0, 0x12345678, LITERAL_VALUE);
        movs(R1, 499);
        int at = position();
        maybeFlushLiterals();
        assertEquals("2000 bytes back: not yet", at, position());
        movs(R1, 1);
        at = position();
        maybeFlushLiterals();
        assertEquals(at + 4, position());
        assertEquals(at, fixture.literalAddress(load));
        assertEquals(0x12345678, fixture.word(at));
    }

    @Test
    public void callsOfAMethodCompiledLaterArePatchedWhenItIsBound() {
        startMethod("caller", 1024);
        int field = 0;
        int first = position();
        field = branch(AL, true, field, false);
        movs(R0, 3);
        int second = position();
        field = branch(EQ, true, field, false);
        assertEquals("the chain head", second + 1, field);
        closeFragment();

        int callee = startMethod("callee", 256);
        bindTo(field, 0, callee, false);
        assertEquals(callee, fixture.branchTarget(first));
        assertEquals(callee, fixture.branchTarget(second));
        assertEquals("bl", 0xeb, fixture.word(first) >>> 24);
        assertEquals("bleq", 0x0b, fixture.word(second) >>> 24);
        assertEquals(Boolean.FALSE, fixture.sink.branches.get(first));
        assertEquals(Boolean.FALSE, fixture.sink.branches.get(second));
    }

    /**
     * Code of every kind the back end writes: in-line data and transfer
     * words, literal loads and their pool (dumped behind a branch once far),
     * chains bound forward, branches back, far calls and their veneer, and a
     * method outgrowing a small grant. The words of every block, in order.
     */
    private static List<Integer> mixedCode(BackEndFixture f) {
        startMethod("m", 16384);
        int forward = branch(EQ, false, 0, false);
        int back = position();
        for (int i = 0; i < 400; i++) {
            dataImmediate(AL, ADD, R1, R1, i & 0xff);
            dataRegister(AL, ORR, R2, R2, R3);
            transfer(LDR, R0, R4, 4 * i);
            if (i % 16 == 0) {
                loadConstant(R5, 0x12345678 + (i & 31));
                branch(NE, true, FAR, true);
                forward = branch(LT, false, forward, false);
            }
        }
        branch(AL, false, back, false);
        bind(forward, 0);
        flushLiterals();
        emitVeneers();
        closeFragment();
        f.sink.grant = 256;
        startMethod("small", 2048);
        branch(AL, true, FAR, true);
        movs(R0, 200);
        loadConstant(R6, 0x0badf00d);
        movs(R0, 2);
        flushLiterals();
        emitVeneers();
        closeFragment();
        List<Integer> words = new ArrayList<>();
        for (int[] block : f.sink.blocks) {
            for (int at = block[0]; at < block[3]; at += 4) {
                words.add(f.word(at));
            }
        }
        return words;
    }

    @Test
    public void codeKeptInPlaceIsTheCodeWrittenThroughTheSink() {
        List<Integer> through = mixedCode(fixture);
        int writes = fixture.sink.wordWrites;
        assertTrue("the small method switched fragments", fixture.sink.blocks.size() > 3);
        BackEndFixture inPlace = new BackEndFixture(true);
        List<Integer> stored = mixedCode(inPlace);
        assertEquals(through.size(), stored.size());
        for (int i = 0; i < through.size(); i++) {
            assertEquals("word " + i, through.get(i), stored.get(i));
        }
        // All but the words of the fragments that may overflow, the veneers and the pool.
        assertTrue("words stored by the back end itself", inPlace.sink.wordWrites < writes / 4);
    }

    @Test
    public void labelsResolveForwardAndBackward() {
        startMethod("m", 1024);
        int label = 0;
        int[] forward = new int[3];
        for (int i = 0; i < forward.length; i++) {
            forward[i] = position();
            label = branch(javaCondition(i), false, label, false);
            movs(R0, 2);
        }
        int at = bind(label, 0);
        assertEquals(position(), at);
        for (int site : forward) {
            assertEquals(at, fixture.branchTarget(site));
        }
        assertEquals("blt", 0xba, fixture.word(forward[2]) >>> 24);
        movs(R0, 5);
        int back = position();
        assertEquals("a bound label stays", at, branch(AL, false, at, false));
        assertEquals(at, fixture.branchTarget(back));
        assertThrows(Error.class, () -> bind(at, 0));
    }

    @Test
    public void callsOfAnAbstractMethodEndAtTheErrorTrapVeneer() {
        startMethod("caller", 1024);
        int field = 0;
        int first = position();
        field = branch(AL, true, field, false);
        int second = position();
        field = branch(AL, true, field, false);
        int veneers = position();
        emitVeneers();
        assertEquals("the first method after a reset holds the trap veneers", veneers + 16, position());
        assertEquals(VENEER_LOAD, fixture.word(veneers));
        assertEquals(BackEndFixture.ERROR_TRAP, fixture.word(veneers + 4));
        assertEquals("code absolute", fixture.sink.writers.get(veneers + 4));
        assertEquals(VENEER_LOAD, fixture.word(veneers + 8));
        assertEquals(BackEndFixture.NO_CLASS_DEF_TRAP, fixture.word(veneers + 12));
        closeFragment();

        bindTo(field, 0, TrapEntries.error(), true);
        assertEquals(veneers, fixture.branchTarget(first));
        assertEquals(veneers, fixture.branchTarget(second));

        startMethod("next", 256);
        int call = position();
        branch(NE, true, TrapEntries.noClassDef(), true);
        assertEquals(veneers + 8, fixture.branchTarget(call));
        int end = position();
        emitVeneers();
        assertEquals("no veneer of its own", end, position());
    }

    @Test
    public void farTargetIsReachedThroughASharedVeneer() {
        startMethod("m", 1024);
        int first = position();
        assertEquals(FAR, branch(AL, true, FAR, true));
        movs(R0, 2);
        int second = position();
        branch(NE, true, FAR, true);
        int veneers = position();
        emitVeneers();
        int veneer = veneers + 16;
        assertEquals(veneer + 8, position());
        assertEquals(veneer, fixture.branchTarget(first));
        assertEquals(veneer, fixture.branchTarget(second));
        assertEquals("blne", 0x1b, fixture.word(second) >>> 24);
        assertEquals(VENEER_LOAD, fixture.word(veneer));
        assertEquals(FAR, fixture.word(veneer + 4));
        assertEquals("code absolute", fixture.sink.writers.get(veneer + 4));
        closeFragment();

        startMethod("later", 256);
        int third = position();
        branch(AL, true, FAR, true);
        assertEquals("an earlier veneer in reach", veneer, fixture.branchTarget(third));
        int end = position();
        emitVeneers();
        assertEquals(end, position());
        closeFragment();

        // A new suite forgets the far calls and starts again from the trap triples.
        BackEnd.reset();
        BackEnd.attach(fixture, fixture.sink);
        startMethod("first of the next suite", 256);
        end = position();
        emitVeneers();
        assertEquals(end + 16, position());
        assertEquals(BackEndFixture.NO_CLASS_DEF_TRAP, fixture.word(end + 12));
    }

    @Test
    public void methodOutgrowingItsFragmentContinuesInANewOne() {
        fixture.sink.grant = 256;
        int start = startMethod("m", 2048);
        int load = position();
        loadLiteral(R0, 0x12345678, LITERAL_VALUE);
        movs(R1, 150);
        closeFragment();

        List<int[]> blocks = fixture.sink.blocks;
        assertTrue("several fragments", blocks.size() >= 3);
        assertEquals(blocks.size() - 1, fixture.switches.size());
        for (int i = 0; i < blocks.size(); i++) {
            int[] block = blocks.get(i);
            assertTrue("minimum of fragment " + i, block[2] >= 128);
            assertTrue("fragment " + i + " within its grant", block[3] - block[0] <= 256);
            if (i > 0) {
                assertArrayEquals(new int[] {blocks.get(i - 1)[0], blocks.get(i - 1)[3], block[0]},
                        fixture.switches.get(i - 1));
                // The branch to the new fragment lies inside the old one, below its end: exception
                // ranges end there, where a paged image still relocates the address with the old page.
                int branch = fixture.switchBranches.get(i - 1);
                assertTrue(branch >= blocks.get(i - 1)[0] && branch < blocks.get(i - 1)[3]);
                assertEquals(block[0], fixture.branchTarget(branch));
            }
        }
        // The pending literal went into the first fragment, behind its branch.
        int literal = fixture.literalAddress(load);
        assertTrue(literal > load && literal < blocks.get(0)[3]);
        assertEquals(0x12345678, fixture.word(literal));

        assertEquals(blocks.size() - 1, followMoves(start + 4, 150));
    }

    @Test
    public void poolDueAtTheEndOfAFragmentStillLeavesRoomToMoveOn() {
        // The first literal drifts out of reach (4000 bytes) just as the
        // fragment fills up: the pool, its branch and the branch to the next
        // fragment must all still fit.
        for (int grant = 3996; grant <= 4040; grant += 4) {
            fixture = new BackEndFixture();
            fixture.sink.grant = grant;
            int start = startMethod("m", 8192);
            int load = position();
            loadLiteral(R0, 0x12345678, LITERAL_VALUE);
            movs(R1, 1100);
            closeFragment();
            assertEquals("grant " + grant, 0x12345678, fixture.word(fixture.literalAddress(load)));
            followMoves(start + 4, 1100);
        }
    }

    /**
     * Follows count moves of R1 (made by movs) from pc through the branches
     * that jump over pools and to new fragments; returns the fragments entered.
     */
    private int followMoves(int pc, int count) {
        List<int[]> blocks = fixture.sink.blocks;
        int fragment = 0;
        for (int i = 0; i < count; i++) {
            int word = fixture.word(pc);
            while (BackEndFixture.isBranch(word)) {
                int target = fixture.branchTarget(pc);
                if (fragment + 1 < blocks.size() && target == blocks.get(fragment + 1)[0]) {
                    fragment++;
                } else {
                    assertTrue("a branch over a pool", target > pc && target < blocks.get(fragment)[3]);
                }
                pc = target;
                word = fixture.word(pc);
            }
            assertEquals("move " + i, mov(R1, i & 0xff), word);
            pc += 4;
        }
        return fragment;
    }

    @Test
    public void reservedGroupIsNeverSplit() {
        // A tableswitch (cmp, addls, b default, four cases) placed at every
        // fill of a small fragment, with and without a pending literal.
        for (int fill = 0; fill < 70; fill++) {
            fixture = new BackEndFixture();
            fixture.sink.grant = 256;
            startMethod("m", 1024);
            if (fill % 3 == 0) {
                loadLiteral(R4, 0x12345678, LITERAL_VALUE);
            }
            movs(R1, fill);
            int cases = 4;
            reserve((cases - 1) * 4 + 16);
            int table = position();
            compareImmediate(R0, cases - 1, false);
            dataShifted(LS, ADD, PC, PC, R0, LSL, 2);
            int defaultLabel = branch(AL, false, 0, false);
            for (int i = 0; i < cases; i++) {
                branch(AL, false, table - 64, false);
            }
            assertEquals("fill " + fill, table + 28, position());
            for (int at = table + 8; at < table + 28; at += 4) {
                assertTrue(BackEndFixture.isBranch(fixture.word(at)));
            }
            assertEquals(table + 8, defaultLabel - 1);
            int[] block = fixture.sink.blocks.get(fixture.sink.blocks.size() - 1);
            assertTrue("fill " + fill + " inside one fragment", table >= block[0] && table + 28 <= block[0] + 256);
        }
    }

    @Test
    public void fragmentThatCannotOverflowRefusesWordsBeyondItsEnd() {
        fixture.sink.reportsEnd = false;
        int start = startMethod("m", 64);
        assertEquals("at least 128 bytes", start + 128, limit());
        movs(R0, 32);
        assertThrows(Error.class, () -> movs(R0, 1));
        assertEquals(start + 128, position());
        assertEquals(1, fixture.sink.blocks.size());
    }

    @Test
    public void relinkHandsWordsBelowTheFlushToTheSink() {
        startMethod("m", 1024);
        int field = 0;
        int[] sites = new int[3];
        for (int i = 0; i < sites.length; i++) {
            sites[i] = position();
            field = branch(AL, true, field, false);
            movs(R0, 1);
        }
        int chain = relinkChain(field, 0, sites[1]);
        int label = relinkedLabel();
        assertTrue(label != 0);
        assertEquals(Map.of(sites[0], label), fixture.sink.branchFixups);
        assertEquals(sites[2] + 1, chain);

        assertEquals("a chain wholly above the flush stays", chain, relinkChain(chain, label, sites[1]));
        assertEquals(label, relinkedLabel());

        int target = position();
        bindTo(chain, label, target, false);
        assertEquals(target, fixture.branchTarget(sites[1]));
        assertEquals(target, fixture.branchTarget(sites[2]));
        assertEquals("handed over, not rewritten", 0xeb000000, fixture.word(sites[0]));
        assertEquals(Integer.valueOf(target), fixture.sink.definitions.get(label));

        assertEquals("a chain wholly below the flush is gone", 0, relinkChain(branch(AL, false, 0, false), 0,
                position() + 4));
    }

    @Test
    public void relinkSplitsTheFarCallChains() {
        startMethod("m", 1024);
        int first = position();
        branch(AL, true, FAR, true);
        movs(R0, 1);
        int second = position();
        branch(AL, true, FAR, true);
        relink(second);
        int label = fixture.sink.branchFixups.get(first);
        int veneers = position();
        emitVeneers();
        int veneer = veneers + 16;
        assertEquals(veneer, fixture.branchTarget(second));
        assertEquals(Integer.valueOf(veneer), fixture.sink.definitions.get(label));
        assertFalse(fixture.sink.branchFixups.containsKey(second));
    }

    @Test
    public void twoPartConstantsAndAdditionsComputeTheirValue() {
        // Each form is checked against the assembler elsewhere; here every
        // rotation of a few byte patterns is loaded and evaluated.
        List<Integer> values = new ArrayList<>();
        int[] patterns = {0x000000ff, 0x00000101, 0x0000ff0f, 0x00ff00ff, 0x0000f00f, 0x00fffff0, 0xff00fff0};
        for (int pattern : patterns) {
            for (int r = 0; r < 32; r += 2) {
                values.add(pattern << r | pattern >>> (32 - r));
                values.add(-(pattern << r | pattern >>> (32 - r)));
            }
        }
        for (int value : values) {
            startMethod("c", 256);
            int from = position();
            loadConstant(R0, value);
            addImmediate(R1, R2, value);
            int to = position();
            flushLiterals();
            assertEquals("constant " + Integer.toHexString(value), value, evaluate(from, to, 0, 0)[0]);
            assertEquals("addition " + Integer.toHexString(value), 1000 + value, evaluate(from, to, 2, 1000)[1]);
            closeFragment();
        }
    }

    /**
     * Runs straight-line mov/mvn/orr/sub/bic/add immediate and register code
     * (and pool loads) with one register preset; returns r0-r15.
     */
    private int[] evaluate(int from, int to, int preset, int value) {
        int[] r = new int[16];
        r[preset] = value;
        for (int at = from; at < to; at += 4) {
            int word = fixture.word(at);
            int rd = word >> 12 & 15;
            int rn = r[word >> 16 & 15];
            if ((word & 0x0f7f0000) == 0x051f0000) {
                r[rd] = fixture.word(fixture.literalAddress(at));
                continue;
            }
            if ((word & 0x0c000000) != 0) {
                throw new AssertionError("not evaluated: " + Integer.toHexString(word));
            }
            int operand;
            if ((word & 1 << 25) != 0) {
                int rotation = 2 * (word >> 8 & 15);
                int imm = word & 0xff;
                operand = imm >>> rotation | imm << (32 - rotation);
            } else {
                operand = r[word & 15];
            }
            switch (word >> 21 & 15) {
            case 2: r[rd] = rn - operand; break;
            case 4: r[rd] = rn + operand; break;
            case 12: r[rd] = rn | operand; break;
            case 13: r[rd] = operand; break;
            case 14: r[rd] = rn & ~operand; break;
            case 15: r[rd] = ~operand; break;
            default: throw new AssertionError("not evaluated: " + Integer.toHexString(word));
            }
        }
        return r;
    }
}
