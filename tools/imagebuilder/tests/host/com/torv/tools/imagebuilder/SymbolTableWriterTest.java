package com.torv.tools.imagebuilder;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import com.torv.loader.link.TestImage;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import org.junit.Before;
import org.junit.Test;

public class SymbolTableWriterTest {
    private TestImage image;
    private SimulatedMemory memory;
    private final SymbolTableWriter writer = new SymbolTableWriter("method names");

    @Before
    public void setUp() {
        image = new TestImage();
        memory = image.memory;
    }

    private static byte[] ascii(String text) {
        return text.getBytes(StandardCharsets.US_ASCII);
    }

    private int add(byte[] name) {
        return writer.lookup(name, name.length, true);
    }

    /** Names that all fall into one stored bucket (their hashes differ above bit 11). */
    private static byte[][] sameBucket(int bucket, int count) {
        byte[][] names = new byte[count][];
        for (int i = 0; i < count; i++) {
            names[i] = TestImage.nameWithHash(bucket | (i + 1) << 12);
        }
        return names;
    }

    @Test
    public void namesGetStoredIdsInArrivalOrder() {
        byte[][] names = sameBucket(0x123, 7);
        for (int k = 1; k <= 7; k++) {
            assertEquals(0x123 << 3 | k, add(names[k - 1]));
        }
        assertEquals("the same name again", 0x123 << 3 | 2, add(names[1]));
        assertEquals(0x123 << 3 | 5, writer.lookup(names[4], names[4].length, false));
        assertEquals(("run".hashCode() & 4095) << 3 | 1, writer.lookup("run", true));
        assertEquals(0, writer.lookup("absent", false));
        assertEquals(8, writer.size());
        assertEquals("run", writer.getString(("run".hashCode() & 4095) << 3 | 1));
        assertEquals(-1, writer.getBytes(0x123 << 3, null));
        assertEquals(-1, writer.getBytes(0x124 << 3 | 1, null));
    }

    @Test
    public void theEighthNameOfABucketFailsTheBuild() {
        byte[][] names = sameBucket(0x7FF, 8);
        for (int k = 0; k < 7; k++) {
            add(names[k]);
        }
        IllegalStateException full = assertThrows(IllegalStateException.class, () -> add(names[7]));
        String message = full.getMessage();
        assertTrue(message, message.startsWith("method names: bucket 2047 already holds 7 names"));
        for (byte[] name : names) {
            assertTrue(message, message.contains("\"" + new String(name, StandardCharsets.US_ASCII) + "\""));
        }
        assertEquals(0, writer.lookup(names[7], names[7].length, false));
        assertEquals(0x7FF << 3 | 7, writer.lookup(names[6], names[6].length, false));
        IllegalStateException layout = assertThrows(IllegalStateException.class,
                () -> writer.layout(memory, image.image));
        assertEquals(message, layout.getMessage());
    }

    @Test
    public void layoutWritesTheStoredForm() {
        byte[][] names = sameBucket(5, 2);
        add(names[0]);
        add(names[1]);
        byte[] longName = new byte[200];
        Arrays.fill(longName, (byte) 'q');
        int longId = add(longName);
        int table = writer.layout(memory, image.image);

        assertEquals(3, memory.loadWord(table));
        int bucket = memory.loadWord(table + 4 + 4 * 5);
        assertEquals(0x87, memory.loadByte(bucket));
        for (int i = 0; i < 7; i++) {
            assertEquals(names[0][i] & 0xFF, memory.loadByte(bucket + 1 + i));
        }
        assertEquals(0x87, memory.loadByte(bucket + 8));
        assertEquals("end of bucket", 0, memory.loadByte(bucket + 16));
        int longBucket = memory.loadWord(table + 4 + 4 * (longId >> 3));
        assertEquals(0x01, memory.loadByte(longBucket));
        assertEquals(0xC8, memory.loadByte(longBucket + 1));
        for (int empty : new int[] {0, 6, 4095}) {
            assertEquals(0, memory.loadByte(memory.loadWord(table + 4 + 4 * empty)));
        }
    }

    @Test
    public void aTableOverTheLayoutGivesTheSameIds() {
        String[] words = {"<init>", "<clinit>", "run", "toString", "hashCode", "equals", "\u0000odd\u00E9", ""};
        int[] ids = new int[words.length];
        for (int i = 0; i < words.length; i++) {
            ids[i] = writer.lookup(words[i], true);
        }
        byte[][] crowded = sameBucket(0x321, 7);
        int[] crowdedIds = new int[crowded.length];
        for (int i = 0; i < crowded.length; i++) {
            crowdedIds[i] = add(crowded[i]);
        }
        SymbolTable stored = new SymbolTable(writer.layout(memory, image.image));
        for (int i = 0; i < words.length; i++) {
            assertEquals(words[i], ids[i], stored.lookup(words[i], false));
            assertEquals(words[i], stored.getString(ids[i]));
            assertEquals("frozen writer", ids[i], writer.lookup(words[i], true));
        }
        for (int i = 0; i < crowded.length; i++) {
            assertEquals(crowdedIds[i], stored.lookup(crowded[i], crowded[i].length, false));
        }
        assertEquals(0, stored.lookup("absent", false));
        IllegalStateException late = assertThrows(IllegalStateException.class, () -> writer.lookup("late", true));
        assertTrue(late.getMessage(), late.getMessage().contains("\"late\" after the table was laid out"));
        assertThrows(IllegalStateException.class, () -> writer.layout(memory, image.image));
    }

    @Test
    public void signaturesCompactedDuringTheBuildKeepTheirIds() {
        SymbolTableWriter signatures = new SymbolTableWriter("signatures");
        SymbolTable.setTables(writer, new SymbolTableWriter("field names"), signatures);
        SignatureCodec codec = new SignatureCodec();
        String[] descriptors = {"(IIII)V", "(Ljava.lang.Integer;J)Ljava.lang.Thread;", "([[I[[I)V"};
        int[] ids = new int[descriptors.length];
        for (int i = 0; i < descriptors.length; i++) {
            ids[i] = codec.encode(descriptors[i]);
            assertTrue("stored id " + ids[i], ids[i] > 0 && ids[i] < 0x8000);
            assertEquals(descriptors[i], SignatureCodec.text(ids[i]));
        }
        assertEquals(descriptors.length, signatures.size());
        SymbolTable.initTables(0, 0, signatures.layout(memory, image.image));
        for (int i = 0; i < descriptors.length; i++) {
            assertEquals(ids[i], codec.encode(descriptors[i]));
            assertEquals(descriptors[i], SignatureCodec.text(ids[i]));
        }
    }

    @Test
    public void binaryNamesAreShownInHex() {
        SymbolTableWriter signatures = new SymbolTableWriter("signatures");
        byte[][] names = new byte[8][];
        int found = 0;
        for (int a = 0x80; found < names.length; a++) {
            for (int b = 0; b < 256 && found < names.length; b++) {
                int c = (0x10 - 961 * a - 31 * b) & 0xFF;
                if (((961 * a + 31 * b + c) & 4095) == 0x10) {
                    names[found++] = new byte[] {(byte) a, (byte) b, (byte) c};
                }
            }
        }
        for (int i = 0; i < 7; i++) {
            assertEquals(0x10 << 3 | (i + 1), signatures.lookup(names[i], 3, true));
        }
        IllegalStateException full = assertThrows(IllegalStateException.class,
                () -> signatures.lookup(names[7], 3, true));
        String first = String.format("<%02x %02x %02x>", names[0][0] & 0xFF, names[0][1] & 0xFF, names[0][2] & 0xFF);
        assertTrue(full.getMessage(), full.getMessage().startsWith("signatures: bucket 16 already holds 7 names ("
                + first));
    }
}
