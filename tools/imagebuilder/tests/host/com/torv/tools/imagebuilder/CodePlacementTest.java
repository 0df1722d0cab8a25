package com.torv.tools.imagebuilder;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertThrows;

import java.util.List;
import org.junit.Test;

public class CodePlacementTest {
    private static final int PAGE = CodePlacement.PAGE;

    /** B<cond> from at to target. */
    private static int branch(int condition, int at, int target, boolean link) {
        return condition << 28 | (link ? 0x0B000000 : 0x0A000000) | ((target - at - 8) >> 2 & 0xFFFFFF);
    }

    @Test
    public void aBlockMovesOnlyAsFarAsItsLoopsNeedToLieInOnePage() {
        // {block offset in its region, loops as (first, last) pairs, expected move}
        Object[][] cases = {
            {PAGE - 8, new int[0], 0},                                    // no loop: stays
            {PAGE - 400, new int[] {16, 64}, 0},                          // loop inside the page
            {PAGE - 40, new int[] {16, 64}, 24},                          // its head moves to the page start
            {PAGE - 40, new int[] {0, 200, 16, 64}, 40},                  // the outer loop's head fits both
            {PAGE - 40, new int[] {16, 64, 0, PAGE + 100}, 24},           // a loop of a page or more is left
            {PAGE - 2000, new int[] {0, 3000}, 0},                        // needs a move beyond the most
            {PAGE - 2020, new int[] {0, 3800, 2000, 2040}, 20},           // no move fits both: the inner loop's
            {2 * PAGE - 4, new int[] {0, 4}, 4},                          // any page, not only the first
        };
        for (Object[] c : cases) {
            int offset = (Integer) c[0];
            int[] loops = (int[]) c[1];
            assertEquals("offset " + offset, (int) (Integer) c[2], CodePlacement.pad(offset, loops));
        }
    }

    @Test
    public void loopsAreBranchesBackIntoTheirOwnBlock() {
        SimulatedMemory memory = new SimulatedMemory();
        memory.map("code", 0x10000, 0x1000);
        int start = 0x10100;
        memory.storeWord(start + 0, 0xE1A00000);                           // mov r0, r0
        memory.storeWord(start + 4, branch(0xB, start + 4, start, false)); // blt back: a loop
        memory.storeWord(start + 8, branch(0xE, start + 8, start, true));  // bl back: a call, not a loop
        memory.storeWord(start + 12, branch(0x0, start + 12, start + 20, false)); // forward
        memory.storeWord(start + 16, branch(0xE, start + 16, start - 8, false));  // into another block
        memory.storeWord(start + 20, branch(0xE, start + 20, start + 20, false)); // b . (its own head)
        memory.storeWord(start + 24, 0xFA000000);                          // blx: unconditional space
        assertArrayEquals(new int[] {0, 4, 20, 20}, CodePlacement.loopsIn(memory, start, start + 28));
    }

    @Test
    public void theTrialMeasuresTheFinalLayoutAndTheFinalPassFollowsIt() {
        SimulatedMemory memory = new SimulatedMemory();
        memory.map("code", 0x20000, 4 * PAGE);
        int loopBlock = 0x20000;
        memory.storeWord(loopBlock + 60, branch(0x1, loopBlock + 60, loopBlock + 16, false));
        // The trial places blocks as they come and follows the final layout on the side: a first block
        // without loops, then one whose loop (16 to 60) would cross from PAGE - 40 and so moves by 24.
        CodePlacement trial = new CodePlacement(null);
        trial.beginRegion();
        assertEquals(0, trial.padBefore(0));
        trial.blockEnded(memory, 0x21000, 0x21000 + PAGE - 40);
        assertEquals(0, trial.padBefore(PAGE - 40));
        trial.blockEnded(memory, loopBlock, loopBlock + 64);
        trial.dataPlaced(8);
        assertEquals(PAGE - 40 + 24 + 64 + 8, trial.finalRegionSize());

        CodePlacement last = new CodePlacement(List.copyOf(trial.blocks));
        last.beginRegion();
        assertEquals(0, last.padBefore(0));
        last.blockEnded(memory, 0x21000, 0x21000 + PAGE - 40);
        assertEquals(24, last.padBefore(PAGE - 40));
        IllegalStateException differs = assertThrows(IllegalStateException.class,
                () -> last.blockEnded(memory, loopBlock, loopBlock + 68));
        assertEquals("code block 1 is 68 bytes in the final pass, 64 in the trial", differs.getMessage());
    }
}
