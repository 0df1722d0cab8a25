package com.torv.loader.code;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import com.torv.vm.Memory;
import java.util.ArrayList;
import java.util.List;
import org.junit.After;
import org.junit.Before;
import org.junit.Test;

public class CodeSpaceTest {
    private HostSuiteServices services;
    private final List<CodeSpace> spaces = new ArrayList<>();

    @Before
    public void setUp() {
        services = HostSuiteServices.install();
        assertEquals("every earlier test gave its blocks back", 0, CodeSpace.usedBlocks());
    }

    @After
    public void releaseAll() {
        for (CodeSpace s : spaces) {
            s.release();
        }
    }

    private CodeSpace space() {
        CodeSpace s = new CodeSpace();
        spaces.add(s);
        return s;
    }

    @Test
    public void theBlockPastFiveHundredAndTwelveIsRefusedAndTheOthersStay() {
        CodeSpace a = space();
        CodeSpace b = space();
        int[] first = new int[500];
        assertTrue(a.allocate(500, first, 64));
        int[] more = new int[12];
        assertTrue(b.allocate(12, more, 64));
        assertFalse("the 513th block", b.allocate(1, new int[1], 64));
        assertEquals(-1, a.allocateOne(64));
        assertEquals(512, CodeSpace.usedBlocks());
        // The earlier blocks are still there and still this owner's.
        a.write(first[499], new byte[] {1, 2, 3, 4}, 0, 4);
        assertEquals(0x04030201, Memory.loadWord(first[499]));
        assertTrue(b.owns(more[11], 64));
        assertFalse(a.owns(more[11], 4));
    }

    @Test
    public void aReleasedPageGoesToTheNextOwnerAsItIs() {
        CodeSpace a = space();
        int page = a.allocateOne(CodeSpace.PAGE_SIZE);
        a.write(page, new byte[] {0x11, 0x22, 0x33, 0x44}, 0, 4);
        a.release();
        int made = services.arraysMade;
        int again = space().allocateOne(CodeSpace.PAGE_SIZE);
        assertEquals("the kept page, not a new one", page, again);
        assertEquals(made, services.arraysMade);
        assertEquals("not cleared", 0x44332211, Memory.loadWord(again));
    }

    @Test
    public void afterTheVmStopsNoBlockOfTheOldHeapIsKeptOrCounted() {
        CodeSpace a = space();
        int[] pages = new int[3];
        assertTrue(a.allocate(3, pages, CodeSpace.PAGE_SIZE));
        a.release();
        // An owner the stop did not reach still holds its blocks.
        CodeSpace b = space();
        assertTrue(b.allocate(2, new int[2], 64));
        CodeSpace.forgetBlocks();
        assertEquals(0, CodeSpace.usedBlocks());
        assertNull("the table holds no block of the old heap", CodeSpace.arrayOf(pages[0]));
        int made = services.arraysMade;
        assertTrue(space().allocate(3, new int[3], CodeSpace.PAGE_SIZE));
        assertEquals("no kept page is handed out again", made + 3, services.arraysMade);
    }

    @Test
    public void releasedPagesGatherAtTheStartAndOtherBlocksAreDropped() {
        CodeSpace a = space();
        int[] out = new int[3];
        assertTrue(a.allocate(3, out, 100));
        int page = a.allocateOne(CodeSpace.PAGE_SIZE);
        a.release();
        assertEquals(0, CodeSpace.usedBlocks());
        int made = services.arraysMade;
        assertEquals(page, space().allocateOne(CodeSpace.PAGE_SIZE));
        assertEquals(made, services.arraysMade);
        assertNull("a small block was dropped", CodeSpace.arrayOf(out[0]));
    }

    @Test
    public void aLargeBlockLeavesTheFreePageAndTakesAnEmptyEntry() {
        CodeSpace a = space();
        int page = a.allocateOne(CodeSpace.PAGE_SIZE);
        a.release();
        CodeSpace b = space();
        int large = b.allocateOne(20000);
        assertNotEquals(page, large);
        assertTrue(CodeSpace.arrayOf(page) != null);
        assertEquals("the page is still free for the next page request", page, b.allocateOne(CodeSpace.PAGE_SIZE));
    }

    @Test
    public void writesStayInsideTheOwnersBlocks() {
        CodeSpace a = space();
        CodeSpace b = space();
        int block = a.allocateOne(CodeSpace.PAGE_SIZE);
        int other = b.allocateOne(64);
        byte[] bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        a.write(block + 1, bytes, 0, 9);
        assertEquals(0x07060504, Memory.loadWord(block + 4));
        assertThrows(Error.class, () -> a.write(other, bytes, 0, 4));
        assertThrows(Error.class, () -> a.write(block + CodeSpace.PAGE_SIZE - 2, bytes, 0, 4));
        assertThrows(IndexOutOfBoundsException.class, () -> a.write(block, bytes, 6, 4));
    }
}
