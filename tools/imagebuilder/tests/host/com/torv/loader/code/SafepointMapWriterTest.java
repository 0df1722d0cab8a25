package com.torv.loader.code;

import com.torv.loader.link.TestImage;
import com.torv.vm.layout.SafepointMapDecoder;
import static com.torv.loader.code.SafepointMaps.bits;
import static com.torv.loader.code.SafepointMaps.decoded;
import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import com.torv.tools.imagebuilder.SafepointMapWriter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import org.junit.Before;
import org.junit.Test;

public class SafepointMapWriterTest {
    private static final int CODE = 0x00800000;

    private TestImage image;
    private SafepointMapWriter writer;
    private SafepointMapDecoder decoder;

    @Before
    public void setUp() {
        image = new TestImage();
        writer = new SafepointMapWriter();
        decoder = new SafepointMapDecoder();
    }

    private int write(int codeEnd) {
        int table = writer.write(image.sink, null, codeEnd);
        decoder.reserve(table);
        return table;
    }

    private int word(int table, int index) {
        return image.memory.loadWord(table + 4 * index);
    }

    private void add(int address, int[] map) {
        writer.add(address, map, map.length);
    }

    @Test
    public void eachMapTakesTheCheapestKindThatDecodesToIt() {
        int[][] maps = {
            bits(0, 9),             // full
            bits(0, 9, 11),         // delta: bit 11
            bits(40),               // extension
            bits(0, 9),             // full again
            bits(0, 9, 60, 62),     // delta at 60
            bits(40),               // extension record shared
        };
        for (int i = 0; i < maps.length; i++) {
            add(CODE + 8 * i, maps[i]);
        }
        int table = write(CODE + 64);
        assertEquals(2, writer.fullEntries());
        assertEquals(2, writer.deltaEntries());
        assertEquals(2, writer.extensionEntries());
        assertEquals(2, writer.extensionWords());
        assertEquals(3, writer.bitmapWords());
        assertEquals(6, word(table, 3));
        assertEquals(word(table, 5 + 2), word(table, 5 + 5) - 6);
        for (int i = 0; i < maps.length; i++) {
            assertArrayEquals("call site " + i, maps[i], decoded(decoder, table, CODE + 8 * i));
        }
    }

    @Test
    public void verifyAcceptsTheWrittenTableAndCatchesAChangedEntry() {
        int[][] maps = {bits(0, 9), bits(0, 9, 11), bits(40), bits(2)};
        for (int i = 0; i < maps.length; i++) {
            add(CODE + 8 * i, maps[i]);
        }
        int table = write(CODE + 64);
        writer.verify(table);
        // The delta entry now flips bit 12 instead of bit 11.
        int entry = table + 4 * (5 + 1);
        image.memory.storeWord(entry, image.memory.loadWord(entry) + (1 << 26));
        String message = assertThrows(IllegalStateException.class, () -> writer.verify(table)).getMessage();
        assertTrue(message, message.contains("0x00800008"));
    }

    @Test
    public void repeatedDeltaCodeStillGetsItsOwnEntry() {
        // The third map flips bit 12 back: the same delta code as the second
        // entry, but a different map, which must not fall to the second entry.
        int[][] maps = {bits(1, 20), bits(1, 12, 20), bits(1, 20), bits(1, 20), bits(1, 12, 20)};
        for (int i = 0; i < maps.length; i++) {
            add(CODE + 4 * i, maps[i]);
        }
        int table = write(CODE + 32);
        assertEquals(4, word(table, 3));
        assertEquals(3, writer.deltaEntries());
        assertEquals(word(table, 6) >>> 20, word(table, 7) >>> 20);
        assertEquals(word(table, 6) >>> 20, word(table, 8) >>> 20);
        for (int i = 0; i < maps.length; i++) {
            assertArrayEquals("call site " + i, maps[i], decoded(decoder, table, CODE + 4 * i));
        }
    }

    @Test
    public void deltaRunsAreBounded() {
        List<int[]> maps = new ArrayList<>();
        int[] map = bits(50);
        for (int i = 0; i < 40; i++) {
            maps.add(map);
            add(CODE + 4 * i, map);
            map = map.clone();
            map[0] ^= 1 << (i % 5);
        }
        int table = write(CODE + 160);
        int[] sites = new int[40];
        for (int i = 0; i < 40; i++) {
            sites[i] = CODE + 4 * i;
        }
        assertDecodes(table, sites, maps, "long delta run");
        assertEquals(40, word(table, 3));
        int run = 0;
        for (int i = 0; i < 40; i++) {
            int code = word(table, 5 + i) >>> 20;
            run = (code & 3) == 2 ? run + 1 : 0;
            assertTrue("delta run at entry " + i, run <= SafepointMapWriter.MAX_DELTA_RUN);
        }
    }

    @Test
    public void coveredLengthReachesPastTheLastCallSite() {
        add(CODE, bits(1));
        add(CODE + 40, bits(2));
        assertEquals(100, word(write(CODE + 100), 2));
        SafepointMapWriter ending = new SafepointMapWriter();
        ending.add(CODE, new int[] {1}, 1);
        ending.add(CODE + 40, new int[] {2}, 1);
        assertEquals(44, word(ending.write(image.sink, null, CODE + 40), 2));
    }

    @Test
    public void badCallSitesAreRefused() {
        add(CODE + 8, bits(1));
        assertThrows(IllegalArgumentException.class, () -> add(CODE + 8, bits(2)));
        assertThrows(IllegalArgumentException.class, () -> add(CODE + 4, bits(2)));
        assertThrows(IllegalArgumentException.class, () -> add(CODE + 10, bits(2)));
        assertThrows(IllegalArgumentException.class, () -> add(CODE + 12, new int[] {0x80000000}));
        add(CODE + 4 * 0x100000 + 8, bits(2));
        assertThrows(ImageFullError.class, () -> write(CODE + 4 * 0x100000 + 16));
        assertThrows(IllegalStateException.class, () -> new SafepointMapWriter().write(image.sink, null, CODE));
    }

    /** Random maps at random call sites, mostly small steps from the map before, as compiled code has them. */
    private static List<int[]> randomMaps(Random random, int count) {
        List<int[]> maps = new ArrayList<>();
        int[] map = new int[0];
        for (int i = 0; i < count; i++) {
            int choice = random.nextInt(10);
            int[] next = Arrays.copyOf(map, 3);
            if (choice < 3) {
                int position = random.nextInt(70);
                int pattern = random.nextInt(32);
                for (int j = 0; j < 5; j++) {
                    if ((pattern >> j & 1) != 0 && position + j < 93) {
                        next[(position + j) / 31] ^= 1 << (position + j) % 31;
                    }
                }
            } else if (choice < 6) {
                next = new int[] {random.nextInt(1024), 0, 0};
            } else if (choice < 8) {
                for (int w = 0; w < 3; w++) {
                    next[w] = random.nextInt(3) == 0 ? random.nextInt() & SafepointMapDecoder.MAP_BITS : 0;
                }
            }
            map = SafepointMaps.trimmed(next, 3);
            maps.add(map);
        }
        return maps;
    }

    private static int[] randomSites(Random random, int count) {
        int[] sites = new int[count];
        int address = CODE + 4 * random.nextInt(4);
        for (int i = 0; i < count; i++) {
            sites[i] = address;
            address += 4 * (1 + random.nextInt(random.nextInt(4) == 0 ? 40 : 4));
        }
        return sites;
    }

    /** Every call site, and every word between call sites, decodes to the map of the call site below. */
    private void assertDecodes(int table, int[] sites, List<int[]> maps, String label) {
        int site = 0;
        for (int address = sites[0]; address <= sites[sites.length - 1] + 12; address += 4) {
            while (site + 1 < sites.length && sites[site + 1] <= address) {
                site++;
            }
            assertArrayEquals(label + " at " + Integer.toHexString(address), maps.get(site),
                    decoded(decoder, table, address));
        }
    }

    @Test
    public void randomMapsSurviveTheWriterAndTheSinkBuilder() {
        for (int seed = 1; seed <= 40; seed++) {
            Random random = new Random(seed);
            int count = 1 + random.nextInt(seed < 30 ? 60 : 600);
            int[] sites = randomSites(random, count);
            List<int[]> maps = randomMaps(random, count);

            SafepointMapWriter written = new SafepointMapWriter();
            for (int i = 0; i < count; i++) {
                written.add(sites[i], maps.get(i), maps.get(i).length);
            }
            int table = written.write(image.sink, null, sites[count - 1] + 16);
            decoder.reserve(table);
            assertDecodes(table, sites, maps, "writer, seed " + seed);

            CodeSink built = new CodeSink() {
                @Override
                public int allocData(Object owner, int size) {
                    return image.memory.allocate(image.data, size, 4);
                }

                @Override
                public int allocCode(Object owner, int size, int minimumSize) {
                    return image.memory.allocate(image.code, size, 8);
                }
            };
            for (int i = 0; i < count; i++) {
                int[] map = maps.get(i);
                if (map.length <= 1 && (map.length == 0 || map[0] < 1024)) {
                    built.addShortSafepoint(sites[i], map.length == 0 ? 0 : map[0]);
                } else {
                    built.addSafepoint(sites[i], map, map.length);
                }
            }
            SafepointMapBuilder builder = built.mapBuilder;
            table = builder.build(built, null);
            decoder.reserve(table);
            assertDecodes(table, sites, maps, "sink builder, seed " + seed);
        }
    }
}
