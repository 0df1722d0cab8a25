package com.torv.vm.classes;

import com.torv.loader.link.TestImage;
import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import org.junit.Before;
import org.junit.Test;

public class SymbolTableTest {
    private TestImage image;

    @Before
    public void setUp() {
        image = new TestImage();
    }

    private static byte[] bytes(int... values) {
        byte[] bytes = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            bytes[i] = (byte) values[i];
        }
        return bytes;
    }

    private static byte[] ascii(String text) {
        return text.getBytes(StandardCharsets.US_ASCII);
    }

    private static String repeat(char c, int count) {
        char[] chars = new char[count];
        Arrays.fill(chars, c);
        return new String(chars);
    }

    /** The id a run-time addition must get: bucket from the hash rule, k from the bucket's fill. */
    private static int runtimeId(byte[] name, int k) {
        return 0x8000 | SymbolTable.runtimeBucket(SymbolTable.hash(name, name.length)) << 8 | k;
    }

    @Test
    public void lengthPrefixesAreSevenBitGroupsWithTheLastMarked() {
        Object[][] cases = {
            {0, bytes(0x80)},
            {5, bytes(0x85)},
            {127, bytes(0xFF)},
            {128, bytes(0x01, 0x80)},
            {200, bytes(0x01, 0xC8)},
            {16383, bytes(0x7F, 0xFF)},
            {16384, bytes(0x01, 0x00, 0x80)},
        };
        for (Object[] c : cases) {
            int length = (Integer) c[0];
            byte[] expected = (byte[]) c[1];
            byte[] dest = new byte[8];
            assertEquals("size of " + length, expected.length, SymbolTable.lengthPrefixSize(length));
            assertEquals(expected.length, SymbolTable.putLength(dest, 0, length));
            assertArrayEquals("prefix of " + length, expected, Arrays.copyOf(dest, expected.length));
        }
    }

    @Test
    public void hashTakesBytesUnsigned() {
        assertEquals(200, SymbolTable.hash(bytes(0xC8), 1));
        assertEquals(31 * 'a' + 'b', SymbolTable.hash(ascii("abc"), 2));
        assertEquals("java.lang.Object".hashCode(), SymbolTable.hash(ascii("java.lang.Object"), 16));
    }

    @Test
    public void runtimeBucketsSkip112To127AndAlwaysEnd() {
        int[][] cases = {
            {0, 0}, {0x6F, 0x6F}, {0x70, 0x38}, {0x7F, 0x3F}, {0xF0, 0x3C},
            {0xFFFFFF7F, 0x3F}, {0x7FFFFFFF, 0x3F},
            // Bits 4-31 all set: the shifts would never leave 127; the low nibble picks the bucket.
            {-16, 0}, {-9, 7}, {-1, 15},
        };
        for (int[] c : cases) {
            assertEquals("bucket of " + Integer.toHexString(c[0]), c[1], SymbolTable.runtimeBucket(c[0]));
        }
        java.util.Random random = new java.util.Random(1);
        for (int i = 0; i < 100000; i++) {
            int bucket = SymbolTable.runtimeBucket(random.nextInt() | (i & 1) * 0x70);
            assertTrue(bucket >= 0 && bucket < 112);
        }
    }

    @Test
    public void runtimeIdsNeverHaveTheTopNibbleF() {
        SymbolTable table = SymbolTable.methodNames();
        int[] fill = new int[128];
        for (int hash : new int[] {-16, -15, -9, -2, -1, 0x7F, 0x70, 0xFFFFFF7F, 0xFFFFFFEF, 0x7FFFFFFF}) {
            byte[] name = TestImage.nameWithHash(hash);
            int id = table.lookup(name, name.length, true);
            assertEquals(runtimeId(name, ++fill[SymbolTable.runtimeBucket(hash)]), id);
            assertNotEquals("id of hash " + hash, 0xF000, id & 0xF000);
            assertEquals(new String(name, StandardCharsets.US_ASCII), table.getString(id));
        }
    }

    @Test
    public void addedNamesGetRuntimeIdsInBucketOrder() {
        SymbolTable table = SymbolTable.fieldNames();
        byte[] first = TestImage.nameWithHash(0x1234_0005);
        byte[] second = TestImage.nameWithHash(0x0777_0085);
        assertEquals(0, table.lookup(first, first.length, false));
        assertEquals(0x8501, table.lookup(first, first.length, true));
        assertEquals(0x8502, table.lookup(second, second.length, true));
        assertEquals("the same name again", 0x8501, table.lookup(first, first.length, true));
        assertEquals(0x8502, table.lookup(new String(second, StandardCharsets.US_ASCII), false));
        byte[] other = ascii("counter");
        assertEquals(runtimeId(other, 1), table.lookup("counter", true));
        assertEquals("counter", table.getString(runtimeId(other, 1)));
    }

    @Test
    public void lookupUsesOnlyTheGivenLength() {
        SymbolTable table = SymbolTable.methodNames();
        byte[] buffer = ascii("run()junk");
        int id = table.lookup(buffer, 3, true);
        assertEquals(id, table.lookup("run", false));
        assertEquals(3, table.getBytes(id, null));
        assertEquals(0, table.lookup(buffer, 4, false));
    }

    @Test
    public void aFullRuntimeBucketRaisesAnErrorAndLosesNothing() {
        SymbolTable table = SymbolTable.methodNames();
        for (int k = 1; k <= 255; k++) {
            byte[] name = TestImage.nameWithHash(5 + 128 * k);
            assertEquals(0x8500 | k, table.lookup(name, name.length, true));
        }
        byte[] extra = TestImage.nameWithHash(5);
        Error full = assertThrows(Error.class, () -> table.lookup(extra, extra.length, true));
        assertTrue(full.getMessage(), full.getMessage().contains("bucket 5 is full"));
        assertEquals(0, table.lookup(extra, extra.length, false));
        byte[] last = TestImage.nameWithHash(5 + 128 * 255);
        assertEquals(0x85FF, table.lookup(last, last.length, false));
        assertEquals(new String(last, StandardCharsets.US_ASCII), table.getString(0x85FF));
        byte[] elsewhere = TestImage.nameWithHash(6);
        assertEquals(0x8601, table.lookup(elsewhere, elsewhere.length, true));
    }

    @Test
    public void namesAddedWhileAClassFailedAreTakenBackAndTheBucketFillsNoFurther() {
        SymbolTable methods = SymbolTable.methodNames();
        SymbolTable fields = SymbolTable.fieldNames();
        byte[] kept = TestImage.nameWithHash(5);
        assertEquals(0x8501, methods.lookup(kept, kept.length, true));
        SymbolTable.openJournal();
        for (int k = 2; k <= 255; k++) {
            byte[] name = TestImage.nameWithHash(5 + 128 * k);
            assertEquals(0x8500 | k, methods.lookup(name, name.length, true));
        }
        byte[] field = TestImage.nameWithHash(7);
        assertEquals(0x8701, fields.lookup(field, field.length, true));
        SymbolTable.rollBackJournal();
        assertEquals("a name from before stays", 0x8501, methods.lookup(kept, kept.length, false));
        byte[] taken = TestImage.nameWithHash(5 + 128 * 2);
        assertEquals("a name taken back is gone", 0, methods.lookup(taken, taken.length, false));
        assertEquals(0, fields.lookup(field, field.length, false));
        byte[] next = TestImage.nameWithHash(5 + 128 * 300);
        assertEquals("the bucket has room again", 0x8502, methods.lookup(next, next.length, true));
        SymbolTable.openJournal();
        byte[] good = TestImage.nameWithHash(6);
        assertEquals(0x8601, methods.lookup(good, good.length, true));
        SymbolTable.closeJournal();
        SymbolTable.rollBackJournal();
        assertEquals("what a good class added stays", 0x8601, methods.lookup(good, good.length, false));
    }

    @Test
    public void storedNamesAreFoundAndNeverAddedAgain() {
        image.storeSymbols(new String[] {"<init>", "run", "toString"}, new String[] {"count"}, new String[0]);
        SymbolTable methods = SymbolTable.methodNames();
        int init = methods.lookup("<init>", false);
        assertEquals(("<init>".hashCode() & 4095) << 3 | 1, init);
        assertEquals(init, methods.lookup("<init>", true));
        assertEquals(init, methods.lookup(ascii("<init>"), 6, true));
        assertEquals("<init>", methods.getString(init));
        assertEquals(0, methods.lookup("count", false));
        assertTrue(SymbolTable.fieldNames().lookup("count", false) < 0x8000);
        // Nothing went into the run-time part: the first new name of the bucket still gets k = 1.
        byte[] neighbour = TestImage.nameWithHash("<init>".hashCode());
        assertEquals(runtimeId(neighbour, 1), methods.lookup(neighbour, neighbour.length, true));
        assertEquals(init, methods.lookup("<init>", false));
    }

    @Test
    public void aNameIsTheSameSymbolAsItsModifiedUtf8Bytes() {
        // Stored and added names: plain ASCII, the edges 0x7F and 0x80, NUL (two bytes), a three-byte char
        // at the end, and names longer than the scratch array first holds.
        String[] stored = {"get\u007F", "caf\u00E9", repeat('s', 70) + "\u0800"};
        String[] added = {"a\u0000b", "\u0080", "x\uFFFF", repeat('a', 65), repeat('b', 200) + "\u00E9"};
        image.storeSymbols(stored, new String[0], new String[0]);
        SymbolTable methods = SymbolTable.methodNames();
        for (String name : stored) {
            byte[] encoded = ModifiedUtf8.toBytes(name);
            int id = methods.lookup(name, false);
            assertTrue(name, id != 0 && id < 0x8000);
            assertEquals(name, id, methods.lookup(encoded, encoded.length, false));
        }
        for (String name : added) {
            byte[] encoded = ModifiedUtf8.toBytes(name);
            assertEquals(name, 0, methods.lookup(name, false));
            int id = methods.lookup(name, true);
            assertTrue(name, id >= 0x8000);
            assertEquals(name, id, methods.lookup(encoded, encoded.length, false));
            assertEquals(name, id, methods.lookup(name, false));
            assertEquals(name, name, methods.getString(id));
        }
    }

    @Test
    public void nativeLookupSearchesTheStoredPartOnly() {
        image.storeSymbols(new String[] {"start", "getName"}, new String[0], new String[0]);
        SymbolTable methods = SymbolTable.methodNames();
        int added = methods.lookup("later", true);
        assertTrue(added >= 0x8000);
        assertEquals(methods.lookup("getName", false), methods.lookupNative(image.nativeString(ascii("getName"))));
        assertEquals(0, methods.lookupNative(image.nativeString(ascii("getNam"))));
        assertEquals(0, methods.lookupNative(image.nativeString(ascii("later"))));
        assertEquals(0, methods.lookupNative(0));
        assertEquals(0, SymbolTable.fieldNames().lookupNative(image.nativeString(ascii("start"))));
    }

    @Test
    public void getBytesCopiesOnlyIntoALongEnoughDestination() {
        image.storeSymbols(new String[] {"wait"}, new String[0], new String[0]);
        SymbolTable methods = SymbolTable.methodNames();
        int stored = methods.lookup("wait", false);
        int added = methods.lookup("notifyAll", true);
        Object[][] cases = {{stored, "wait"}, {added, "notifyAll"}};
        for (Object[] c : cases) {
            int id = (Integer) c[0];
            byte[] expected = ascii((String) c[1]);
            byte[] shortDest = bytes(9, 9, 9);
            assertEquals(expected.length, methods.getBytes(id, shortDest));
            assertArrayEquals("untouched", bytes(9, 9, 9), shortDest);
            assertEquals(expected.length, methods.getBytes(id, null));
            byte[] dest = new byte[expected.length + 2];
            assertEquals(expected.length, methods.getBytes(id, dest));
            assertArrayEquals(expected, Arrays.copyOf(dest, expected.length));
            assertEquals("sign-extended id", expected.length, methods.getBytes((short) id, null));
        }
    }

    @Test
    public void unknownIdsGiveMinusOneAndNull() {
        image.storeSymbols(new String[] {"wait"}, new String[0], new String[0]);
        SymbolTable methods = SymbolTable.methodNames();
        int stored = methods.lookup("wait", false);
        int added = methods.lookup("notify", true);
        int[] unknown = {
            0, stored & ~7, stored + 1, stored ^ 8, added & ~0xFF, added + 1, added ^ 0x100, 0xF00D, 0xFFFF,
        };
        for (int id : unknown) {
            assertEquals("id " + Integer.toHexString(id), -1, methods.getBytes(id, new byte[16]));
            assertNull(methods.getString(id));
        }
        assertEquals(-1, new SymbolTable(0).getBytes(8 | 1, null));
    }

    @Test
    public void longNamesTakeTwoLengthBytesInBothParts() {
        String name = repeat('x', 200);
        image.storeSymbols(new String[] {name}, new String[0], new String[0]);
        int stored = SymbolTable.methodNames().lookup(name, false);
        int address = image.memory.loadWord(image.methodTable + 4 + 4 * (stored >> 3));
        assertEquals(0x01, image.memory.loadByte(address));
        assertEquals(0xC8, image.memory.loadByte(address + 1));
        assertEquals(name, SymbolTable.methodNames().getString(stored));
        for (int length : new int[] {127, 128, 200, 300, 20000}) {
            String added = repeat('y', length);
            int id = SymbolTable.fieldNames().lookup(added, true);
            assertEquals(length, SymbolTable.fieldNames().getBytes(id, null));
            assertEquals(added, SymbolTable.fieldNames().getString(id));
            assertEquals(id, SymbolTable.fieldNames().lookup(added, false));
        }
    }

    @Test
    public void clearingDropsOnlyTheRuntimePart() {
        image.storeSymbols(new String[] {"main"}, new String[0], new String[0]);
        SymbolTable methods = SymbolTable.methodNames();
        int stored = methods.lookup("main", false);
        int added = methods.lookup("startApp", true);
        methods.clearRuntimeSymbols();
        assertNull(methods.getString(added));
        assertEquals(0, methods.lookup("startApp", false));
        assertEquals("main", methods.getString(stored));
        assertEquals(added, methods.lookup("startApp", true));
    }

    @Test
    public void modifiedUtf8RoundTrips() {
        Object[][] cases = {
            {"", bytes()},
            {"abc", bytes('a', 'b', 'c')},
            {"\u0000", bytes(0xC0, 0x80)},
            {"a\u0000b", bytes('a', 0xC0, 0x80, 'b')},
            {"\u00E9", bytes(0xC3, 0xA9)},
            {"\u07FF", bytes(0xDF, 0xBF)},
            {"\u0800", bytes(0xE0, 0xA0, 0x80)},
            {"\u20AC", bytes(0xE2, 0x82, 0xAC)},
            {"\uFFFF", bytes(0xEF, 0xBF, 0xBF)},
            {"\uD83D\uDE00", bytes(0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80)},
        };
        SymbolTable table = SymbolTable.fieldNames();
        for (Object[] c : cases) {
            String text = (String) c[0];
            byte[] encoded = (byte[]) c[1];
            assertArrayEquals("encoding of " + text, encoded, ModifiedUtf8.toBytes(text));
            assertEquals(text, ModifiedUtf8.decode(encoded, 0, encoded.length));
            int id = table.lookup(text, true);
            assertEquals(id, table.lookup(encoded, encoded.length, false));
            assertEquals(text, table.getString(id));
        }
    }

    @Test
    public void decodingStopsAtBadOrCutOffSequencesInsideItsRange() {
        Object[][] cases = {
            {bytes(0xF0, 0x9F, 0x98, 0x80), 4, "\uD83D\uDE00"},
            {bytes('a', 0xFF, 'b'), 3, "a"},
            {bytes('a', 0x80, 'b'), 3, "a"},
            {bytes('a', 0xC3, 'b'), 3, "a"},
            {bytes('a', 0xF4, 0x90, 0x80, 0x80), 5, "a"},
            // The range ends inside a sequence whose remaining bytes lie past it.
            {bytes('a', 0xE2, 0x82, 0xAC), 3, "a"},
            {bytes('a', 0xC3, 0xA9), 2, "a"},
        };
        for (Object[] c : cases) {
            assertEquals((String) c[2], ModifiedUtf8.decode((byte[]) c[0], 0, (Integer) c[1]));
        }
        assertEquals("\u20AC", ModifiedUtf8.decode(bytes('a', 0xE2, 0x82, 0xAC, 'z'), 1, 3));
    }

    @Test
    public void aStoredTableMustHaveShiftThree() {
        int table = image.memory.allocate(image.image, 8, 4);
        image.memory.storeWord(table, 4);
        Error bad = assertThrows(Error.class, () -> new SymbolTable(table));
        assertTrue(bad.getMessage(), bad.getMessage().contains("shift 4"));
    }

    @Test
    public void tablesMustBeInstalledBeforeUse() {
        SymbolTable.setTables(null, null, null);
        assertThrows(IllegalStateException.class, SymbolTable::methodNames);
        SymbolTable.initTables(0, 0, 0);
        assertEquals(0, SymbolTable.signatures().lookup("x", false));
    }
}
