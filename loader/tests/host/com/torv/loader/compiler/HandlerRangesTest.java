package com.torv.loader.compiler;

import static org.junit.Assert.assertTrue;

import com.torv.vm.classes.MethodInfo;
import org.junit.Test;

/**
 * Exception ranges of code split into fragments: each row of a handler
 * table ends inside the fragment it starts in, below that fragment's end.
 * The end itself can be the first address of the next page of a compiled
 * image, which the image relocates with that page, so a range ending there
 * would lose the code before it once the pages are placed apart.
 */
public class HandlerRangesTest {
    @Test
    public void rangesSplitAtAFragmentSwitchEndBeforeTheOldFragmentsEnd() {
        CompilerFixture fixture = new CompilerFixture();
        fixture.sink.grant = 128;
        int cls = fixture.load("fixture.compiler.Loops")[0];
        MethodInfo m = CompilerFixture.method(cls, "partitionScan", "(I)I");
        int table = fixture.sink.dataOf.get(m);
        int rows = 0;
        for (int row = table; (fixture.memory.loadWord(row) & ~1) != 0; row += 16) {
            int start = fixture.memory.loadWord(row);
            int end = fixture.memory.loadWord(row + 4);
            int[] block = blockOf(fixture, start);
            assertTrue("row " + rows + " [" + Integer.toHexString(start) + ", " + Integer.toHexString(end)
                    + ") in block ending at " + Integer.toHexString(block[1]), start <= end && end < block[1]);
            rows++;
        }
        // One try range over several fragments: the split happened.
        assertTrue("rows " + rows, rows >= 2);
    }

    private static int[] blockOf(CompilerFixture fixture, int address) {
        for (int[] block : fixture.sink.codeBlocks) {
            if (block[0] <= address && address < block[1]) {
                return block;
            }
        }
        throw new AssertionError("no code block holds " + Integer.toHexString(address));
    }
}
