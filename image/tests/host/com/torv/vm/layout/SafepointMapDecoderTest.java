package com.torv.vm.layout;

import com.torv.loader.code.SafepointMaps;
import com.torv.loader.link.TestImage;
import static com.torv.loader.code.SafepointMaps.bits;
import static com.torv.loader.code.SafepointMaps.decoded;
import static com.torv.loader.code.SafepointMaps.delta;
import static com.torv.loader.code.SafepointMaps.entry;
import static com.torv.loader.code.SafepointMaps.extension;
import static com.torv.loader.code.SafepointMaps.full;
import static com.torv.loader.code.SafepointMaps.table;
import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertThrows;

import org.junit.Before;
import org.junit.Test;

public class SafepointMapDecoderTest {
    private static final int CODE = 0x00800000;

    private TestImage image;
    private SafepointMapDecoder decoder;

    @Before
    public void setUp() {
        image = new TestImage();
        decoder = new SafepointMapDecoder();
    }

    private int reserved(int table) {
        decoder.reserve(table);
        return table;
    }

    @Test
    public void twoWordMapMarksTheFirstWordAsFollowed() {
        int table = reserved(table(image, CODE, 16, 2,
                new int[] {entry(extension(0), 0)},
                new int[] {0xFFFFFFFF, 0x7FFFFFFF}));
        assertEquals(0xFFFFFFFF, decoder.word(table, CODE, 0));
        assertEquals(0x7FFFFFFF, decoder.word(table, CODE, 1));
        assertEquals(0, decoder.word(table, CODE, 2));
        assertEquals(1, decoder.lastWord());
    }

    @Test
    public void deltaNearTheTopOfAWordSpillsIntoTheNextWord() {
        int[][] cases = {
            // position, pattern
            {27, 0x1F}, {28, 0x1F}, {29, 0x0B}, {30, 0x11}, {30, 0x01}, {58, 0x1D}, {61, 0x13}, {63, 0x1F},
        };
        for (int[] c : cases) {
            int position = c[0];
            int pattern = c[1];
            int table = reserved(table(image, CODE, 16, 3,
                    new int[] {entry(full(0x201), 0), entry(delta(position, pattern), 1)}, new int[0]));
            int[] expected = new int[8];
            expected[0] = 0x201;
            for (int j = 0; j < 5; j++) {
                if ((pattern >> j & 1) != 0) {
                    expected[(position + j) / 31] ^= 1 << (position + j) % 31;
                }
            }
            assertArrayEquals("position " + position + " pattern " + pattern,
                    SafepointMaps.trimmed(expected, 8), decoded(decoder, table, CODE + 4));
        }
    }

    @Test
    public void deltasAccumulateBackToTheFullEntry() {
        int table = reserved(table(image, CODE, 64, 2, new int[] {
            entry(full(0x3), 0),
            entry(delta(5, 0x01), 2),
            entry(delta(12, 0x13), 3),
            entry(delta(40, 0x05), 7),
        }, new int[0]));
        assertArrayEquals(bits(0, 1), decoded(decoder, table, CODE));
        assertArrayEquals(bits(0, 1, 5), decoded(decoder, table, CODE + 8));
        assertArrayEquals(bits(0, 1, 5, 12, 13, 16), decoded(decoder, table, CODE + 12));
        assertArrayEquals(bits(0, 1, 5, 12, 13, 16, 40, 42), decoded(decoder, table, CODE + 28));
    }

    @Test
    public void entriesShareAnExtensionRecord() {
        int[] pool = {0x80000000 | 0x40, 0x3, 0x7FFFFFFF};
        int table = reserved(table(image, CODE, 64, 2, new int[] {
            entry(extension(0), 0),
            entry(full(0x5), 1),
            entry(extension(2), 2),
            entry(extension(0), 3),
        }, pool));
        int[] shared = bits(6, 31, 32);
        assertArrayEquals(shared, decoded(decoder, table, CODE));
        assertArrayEquals(bits(0, 2), decoded(decoder, table, CODE + 4));
        assertArrayEquals(new int[] {0x7FFFFFFF}, decoded(decoder, table, CODE + 8));
        assertArrayEquals(shared, decoded(decoder, table, CODE + 12));
    }

    @Test
    public void addressWithoutEntryTakesTheNearestEntryBelow() {
        int[] offsets = {0, 1, 4, 5, 9, 200};
        int[] entries = new int[offsets.length];
        for (int i = 0; i < offsets.length; i++) {
            entries[i] = entry(full(i + 1), offsets[i]);
        }
        int table = reserved(table(image, CODE, 4 * 200 + 16, 1, entries, new int[0]));
        int[][] cases = {
            // word offset of the return address, map expected
            {0, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {8, 4}, {9, 5}, {10, 5}, {199, 5},
            {200, 6}, {203, 6}, {-1, 1},
        };
        for (int[] c : cases) {
            assertArrayEquals("offset " + c[0], new int[] {c[1]}, decoded(decoder, table, CODE + 4 * c[0]));
        }
    }

    @Test
    public void decodingClearsTheWordsOfTheDecodingBefore() {
        int table = reserved(table(image, CODE, 16, 3, new int[] {
            entry(extension(0), 0),
            entry(full(0x9), 1),
        }, new int[] {0x80000001, 0x80000002, 0x4}));
        assertArrayEquals(new int[] {1, 2, 4}, decoded(decoder, table, CODE));
        assertArrayEquals(new int[] {9}, decoded(decoder, table, CODE + 4));
        assertEquals(0, decoder.lastWord());
        assertEquals(0, decoder.word(table, CODE + 4, 1));
    }

    @Test
    public void sameAddressInAnotherTableDecodesThatTable() {
        int first = reserved(table(image, CODE, 16, 1, new int[] {entry(full(1), 0)}, new int[0]));
        int second = reserved(table(image, CODE, 16, 1, new int[] {entry(full(2), 0)}, new int[0]));
        assertArrayEquals(new int[] {1}, decoded(decoder, first, CODE));
        assertArrayEquals(new int[] {2}, decoded(decoder, second, CODE));
    }

    @Test
    public void tableNeedingMoreScratchThanReservedIsRefused() {
        int table = table(image, CODE, 16, 2, new int[] {entry(extension(0), 0)}, new int[] {0x80000001, 0x1});
        assertThrows(IllegalStateException.class, () -> decoder.word(table, CODE, 0));
        decoder.reserve(table);
        assertArrayEquals(new int[] {1, 1}, decoded(decoder, table, CODE));
    }
}
