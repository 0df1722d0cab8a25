package com.torv.loader.code;

import com.torv.loader.link.TestImage;
import com.torv.vm.layout.SafepointMapDecoder;
import static com.torv.loader.code.SafepointMaps.decoded;
import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import com.torv.tools.imagebuilder.SimulatedMemory;
import java.util.ArrayList;
import java.util.List;
import org.junit.Before;
import org.junit.Test;

public class CodeSinkTest {
    private static final int CODE = 0x00800000;

    private TestImage image;
    private MapSink sink;
    private SafepointMapDecoder decoder;

    /**
     * Places data in the image's data region and keeps the addresses; like
     * the default sink, it finishes the pending map before placing data.
     */
    private final class MapSink extends CodeSink {
        final List<Integer> blocks = new ArrayList<>();

        @Override
        public int allocCode(Object owner, int size, int minimumSize) {
            return image.memory.allocate(image.code, size, 8);
        }

        @Override
        public int allocData(Object owner, int size) {
            finishMaps();
            int address = image.memory.allocate(image.data, size, 4);
            blocks.add(address);
            return address;
        }

        @Override
        public void writeCodeAddress(int address, int target, boolean absolute) {
            image.memory.storeCodeAddress(address, target);
        }

        /** Finishes the pending map; returns its table. */
        int finishedTable() {
            int before = blocks.size();
            finishMaps();
            assertEquals("one table per finish", before + 1, blocks.size());
            int table = blocks.get(before);
            decoder.reserve(table);
            return table;
        }
    }

    @Before
    public void setUp() {
        image = new TestImage();
        sink = new MapSink();
        decoder = new SafepointMapDecoder();
    }

    private int word(int table, int index) {
        return image.memory.loadWord(table + 4 * index);
    }

    @Test
    public void tableHoldsHeaderEntriesAndPool() {
        sink.addShortSafepoint(CODE + 8, 0x21);
        sink.addSafepoint(CODE + 20, new int[] {0x1000, 0x2}, 2);
        sink.addShortSafepoint(CODE + 32, 0);
        int table = sink.finishedTable();
        int[] expected = {
            CODE + 8, 0, 24 + 16, 3, 2,
            0x21 << 22 | 0, 1 << 20 | 3, 0 << 20 | 6,
            0x80001000, 0x2,
        };
        for (int i = 0; i < expected.length; i++) {
            assertEquals("word " + i, expected[i], word(table, i));
        }
        assertEquals(SimulatedMemory.Kind.CODE_ADDRESS, image.memory.kindAt(table));
    }

    @Test
    public void equalShortMapsShareOneEntryThatCoversTheLaterSafepoint() {
        sink.addShortSafepoint(CODE, 0x11);
        sink.addShortSafepoint(CODE + 12, 0x11);
        int table = sink.finishedTable();
        assertEquals(1, word(table, 3));
        assertEquals(12 + 16, word(table, 2));
        assertArrayEquals(new int[] {0x11}, decoded(decoder, table, CODE + 12));
    }

    @Test
    public void longMapEqualToAnEarlierOneReusesItsPoolWords() {
        int[] map = {0x7FFFFFFF, 0x5};
        sink.addSafepoint(CODE, map, 2);
        sink.addShortSafepoint(CODE + 4, 0x1);
        sink.addSafepoint(CODE + 8, new int[] {0x9}, 1);
        assertEquals(3, sink.mapBuilder.poolCount);
        sink.addSafepoint(CODE + 12, map, 2);
        assertEquals(3, sink.mapBuilder.poolCount);
        int table = sink.finishedTable();
        assertEquals(4, word(table, 3));
        assertEquals(word(table, 5) >>> 20, word(table, 8) >>> 20);
        assertArrayEquals(map, decoded(decoder, table, CODE + 12));
        assertArrayEquals(new int[] {0x9}, decoded(decoder, table, CODE + 8));
    }

    @Test
    public void longestExtensionOutlivesItsTable() {
        sink.addSafepoint(CODE, new int[] {1, 2, 3}, 3);
        assertEquals(3, word(sink.finishedTable(), 4));
        sink.addShortSafepoint(CODE + 100, 0x3);
        int table = sink.finishedTable();
        assertEquals(3, word(table, 4));
        assertEquals(CODE + 100, word(table, 0));
        assertEquals(1, word(table, 3));
    }

    @Test
    public void finishingWithoutSafepointsWritesNothing() {
        sink.finishMaps();
        sink.addShortSafepoint(CODE, 1);
        sink.finishMaps();
        sink.finish();
        assertEquals(1, sink.blocks.size());
    }

    @Test
    public void poolIndexesStopAt2047() {
        for (int i = 0; i < 2048; i++) {
            sink.addSafepoint(CODE + 4 * i, new int[] {1024 + i}, 1);
        }
        ImageFullError full = assertThrows(ImageFullError.class,
                () -> sink.addSafepoint(CODE + 4 * 2048, new int[] {1024 + 2048}, 1));
        assertTrue(full instanceof OutOfMemoryError);
        assertEquals(2048, sink.mapBuilder.poolCount);
        assertEquals(2048, sink.mapBuilder.entryCount);
        sink.addSafepoint(CODE + 4 * 2049, new int[] {1024 + 7}, 1);
        int table = sink.finishedTable();
        assertEquals(2049, word(table, 3));
        assertArrayEquals(new int[] {1024 + 2047}, decoded(decoder, table, CODE + 4 * 2047));
        assertArrayEquals(new int[] {1024 + 7}, decoded(decoder, table, CODE + 4 * 2049));
    }

    @Test
    public void sizeLimitBoundsEntriesAndPoolTogether() {
        SafepointMapBuilder page = new SafepointMapBuilder(8192);
        // 2048 words at most: 5 of header, the rest entries and pool words.
        assertTrue(page.add(CODE, new int[] {0x1, 0x2, 0x3}, 3));
        for (int i = 1; i < 2040; i++) {
            assertTrue(page.addShort(CODE + 4 * i, i & 1));
        }
        assertFalse(page.add(CODE + 4 * 2040, new int[] {0x4, 0x5}, 2));
        assertEquals(3, page.poolCount);
        assertFalse(page.addShort(CODE + 4 * 2040, 0x3));
        assertTrue(page.addShort(CODE + 4 * 2040, 2039 & 1));
        assertEquals(2040, page.entryCount);
        page.coverTo(CODE + 8192);
        int table = page.build(sink, null);
        assertEquals(8192, 4 * (5 + 2040 + 3));
        assertEquals(8192, word(table, 2));
    }

    @Test
    public void recordingsThatWouldCorruptTheTableAreRefused() {
        SafepointMapBuilder builder = new SafepointMapBuilder(0);
        assertThrows(IllegalArgumentException.class, () -> builder.addShort(CODE, 1024));
        assertTrue(builder.addShort(CODE, 1));
        assertTrue(builder.addShort(CODE + 4 * 0xFFFFF, 2));
        assertFalse(builder.addShort(CODE + 4 * 0x100000, 3));
        assertEquals(2, builder.entryCount);
        // The same through the sink, which adds a short map's entry itself.
        assertThrows(IllegalArgumentException.class, () -> sink.addShortSafepoint(CODE, 1024));
        assertThrows(IllegalArgumentException.class, () -> sink.addShortSafepoint(CODE, -1));
        sink.addShortSafepoint(CODE, 1);
        sink.addShortSafepoint(CODE + 4 * 0xFFFFF, 2);
        assertThrows(ImageFullError.class, () -> sink.addShortSafepoint(CODE + 4 * 0x100000, 3));
        assertEquals(2, sink.mapBuilder.entryCount);
    }

    @Test
    public void symbolNumbersCountFromOneAndTheirTableGrowsFourfold() {
        assertEquals(1, sink.newSymbol());
        assertEquals(2, sink.newSymbol());
        sink.defineSymbol(3, 0x1234);
        assertEquals(12, sink.symbolValues.length);
        sink.defineSymbol(11, 0x5678);
        assertEquals(12, sink.symbolValues.length);
        sink.defineSymbol(20, 0x9ABC);
        assertEquals(80, sink.symbolValues.length);
        assertEquals(0x1234, sink.symbolValues[3]);
        assertEquals(0x5678, sink.symbolValues[11]);
        assertEquals(0x9ABC, sink.symbolValues[20]);
        assertEquals(3, sink.newSymbol());
    }

    @Test
    public void writeDataStoresOneTwoOrFourBytes() {
        int at = image.memory.allocate(image.data, 16, 4);
        image.memory.storeWord(at, 0x11111111);
        image.memory.storeWord(at + 4, 0x11111111);
        image.memory.storeWord(at + 8, 0x11111111);
        sink.writeData(at, 0xAABBCCDD, 1);
        sink.writeData(at + 4, 0xAABBCCDD, 2);
        sink.writeData(at + 8, 0xAABBCCDD, 4);
        assertEquals(0x111111DD, image.memory.loadWord(at));
        assertEquals(0x1111CCDD, image.memory.loadWord(at + 4));
        assertEquals(0xAABBCCDD, image.memory.loadWord(at + 8));
        for (int size : new int[] {3, 0, 8, -1}) {
            Error e = assertThrows(Error.class, () -> sink.writeData(at + 12, 1, size));
            assertEquals("writeData, size not supported: " + size, e.getMessage());
        }
        assertEquals(0, image.memory.loadWord(at + 12));
    }

    @Test
    public void loadedClassesKeepInitStatesInTheClassFlags() {
        assertEquals(0, sink.allocInitStates(10));
        assertSame(sink, sink.prepareStatics());
        assertFalse(sink.isImage());
    }

    @Test
    public void currentFailsWhenNoSinkIsInstalled() {
        CodeSink.setCurrent(null);
        try {
            Error e = assertThrows(Error.class, CodeSink::current);
            assertEquals("no code sink installed", e.getMessage());
        } finally {
            image.install();
        }
    }
}
