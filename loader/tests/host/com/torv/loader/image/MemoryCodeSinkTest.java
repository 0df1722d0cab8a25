package com.torv.loader.image;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import com.torv.loader.code.CodeSink;
import com.torv.loader.code.CodeSpace;
import com.torv.loader.code.ImageFullError;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.layout.SafepointMapDecoder;
import java.util.HashSet;
import java.util.Set;
import org.junit.After;
import org.junit.Before;
import org.junit.Test;

public class MemoryCodeSinkTest {
    private static final int BASE = PagedCodeSink.VIRTUAL_BASE;
    private SuiteFixture suite;
    private MemoryCodeSink sink;

    @Before
    public void setUp() {
        suite = new SuiteFixture();
        sink = new MemoryCodeSink();
    }

    @After
    public void tearDown() {
        sink.codeSpace().release();
        CodeSink.setCurrent(suite.services.image.sink);
    }

    @Test
    public void aCodeRequestSettlesForTheFreeRestOfAPageOnlyDownToItsMinimum() {
        SuiteFixture.method(sink, 8192 - 3000, -1);
        int block = sink.allocCode(null, 6000, 2000);
        assertEquals("the 3000 bytes left in the page", BASE + 8192 - 3000, block);
        assertEquals(BASE + 8192, sink.blockEnd());
        sink.endBlock(null, block);
        int fresh = sink.allocCode(null, 6000, 4000);
        assertEquals("a new page", BASE + 8192, fresh);
        assertEquals(fresh + 6000, sink.blockEnd());
    }

    @Test
    public void aBlockLargerThanAPageGrowsDownFromTheBaseIntoItsOwnBlock() {
        int large = sink.allocCode(null, 20000, 20000);
        assertEquals(BASE - 20000, large);
        int real = sink.translate(large);
        assertNotNull("a code-space block of its own", CodeSpace.arrayOf(real));
        assertEquals(20000, Memory.loadWord(real - ObjectLayout.ARRAY_ELEMENTS + ObjectLayout.ARRAY_LENGTH));
        assertEquals(real + 19996, sink.translate(large + 19996));
        sink.writeWord(large + 8, 0x12345678);
        assertEquals(0x12345678, Memory.loadWord(real + 8));
        sink.endBlock(null, large + 20000);
        int second = sink.allocData(null, 9000);
        assertEquals("the next one lies below the first", BASE - 29000, second);
        assertEquals(0, sink.translate(BASE - 29001));
    }

    @Test
    public void aPagesFillNeverGoesDown() {
        int block = sink.allocCode(null, 100, 100);
        sink.endBlock(null, block + 100);
        sink.allocCode(null, 100, 100);
        Error e = assertThrows(Error.class, () -> sink.endBlock(null, block + 40));
        assertTrue(e.getMessage(), e.getMessage().startsWith("code block usage must never decrease.\n - before: 100"));
    }

    @Test
    public void staticAddressesBecomeAddressesInsideTheStaticsArrays() {
        int primitive = sink.allocPrimitiveStatics(0, 20);
        int reference = sink.allocReferenceStatics(0, 3);
        sink.allocInitStates(2);
        assertEquals(0x55400000, primitive);
        assertEquals(0x55000000, reference);
        assertSame(sink.linker(), sink.prepareStatics());
        int at = sink.allocData(null, 20);
        sink.writeStaticAddress(at, 0x55400010);
        sink.writeStaticAddress(at + 4, 0x55000008);
        sink.writeStaticAddress(at + 8, 0x55C00001);
        sink.writeStaticAddress(at + 12, 0x55800040);
        sink.writeStaticAddress(at + 16, 0x00123456);
        int real = sink.translate(at);
        assertEquals("byte 16 of the primitive statics", elements(sink.linker().primitiveStatics()) + 16,
                Memory.loadWord(real));
        assertEquals(elements(sink.linker().referenceStatics()) + 8, Memory.loadWord(real + 4));
        assertEquals(elements(sink.linker().initStates()) + 1, Memory.loadWord(real + 8));
        assertEquals("a slot of the built-in statics area, settled too", 0x00600040, Memory.loadWord(real + 12));
        assertEquals(0x00123456, Memory.loadWord(real + 16));
        assertThrows(ImageFullError.class, () -> sink.allocPrimitiveStatics(0, PagedCodeSink.REGION_SIZE));
    }

    private static int elements(Object array) {
        return Memory.addressOf(array) + ObjectLayout.ARRAY_ELEMENTS;
    }

    @Test
    public void branchesAndCodeAddressesAreStoredForTheirRealPlaces() {
        int a = SuiteFixture.method(sink, 64, -1);
        int b = sink.allocData(null, 16);
        sink.writeBranch(a, SuiteFixture.branch(a, b, 0x1D), false);
        sink.writeBranch(a + 4, SuiteFixture.branch(a + 4, SuiteFixture.RUNTIME_ENTRY, 0x1C), true);
        sink.writeCodeAddress(a + 8, b + 4, false);
        sink.writeCodeAddress(a + 12, 0x00881234, true);
        int real = sink.translate(a);
        assertEquals(0xEB000000 | (((sink.translate(b) - real - 8) >> 2) & 0xFFFFFF), Memory.loadWord(real));
        assertEquals(SuiteFixture.branch(real + 4, SuiteFixture.RUNTIME_ENTRY, 0x1C), Memory.loadWord(real + 4));
        assertEquals(sink.translate(b + 4), Memory.loadWord(real + 8));
        assertEquals(0x00881234, Memory.loadWord(real + 12));
        // Taken as absolute, the virtual target lies a gigabyte away from the real word.
        ImageFullError far = assertThrows(ImageFullError.class,
                () -> sink.writeBranch(a + 16, SuiteFixture.branch(a + 16, a + 20, 0x1C), true));
        assertEquals("Offset of branch instruction too large", far.getMessage());
    }

    @Test
    public void finishingSettlesSymbolsWritesMapsAndInstallsTheSuite() {
        int cls = suite.newClass("app.Main", 0, sink);
        int code = SuiteFixture.method(sink, 64, -1);
        sink.addShortSafepoint(code + 8, 0x3);
        sink.addShortSafepoint(code + 20, 0x5);
        int string = suite.services.image.memory.addressOf(new String("hello"));
        sink.writeReference(code + 24, string);
        sink.writeReference(code + 28, string);
        sink.writeReference(code + 32, cls);
        sink.writeReference(code + 36, suite.services.image.cls("java.lang.String"));
        int codeFill = sink.pageFill[0];
        sink.finish();
        int real = sink.translate(code);
        int s = Memory.loadWord(real + 24);
        assertEquals("one string object for both words", s, Memory.loadWord(real + 28));
        assertEquals(5, Memory.loadWord(s + ObjectLayout.STRING_COUNT));
        int chars = Memory.loadWord(s + ObjectLayout.STRING_OFFSET);
        assertEquals('h' | 'e' << 16, Memory.loadWord(chars));
        int record = Memory.loadWord(real + 32);
        assertEquals(record, ClassRegistry.getClassById(-1));
        assertEquals(-2, nextNumber());
        assertEquals("image classes stay as they are", suite.services.image.cls("java.lang.String"),
                Memory.loadWord(real + 36));
        assertEquals(1, suite.services.installedMaps.length);
        int map = suite.services.installedMaps[0];
        assertEquals(real + 8, Memory.loadWord(map + SafepointMapDecoder.CODE_START));
        assertEquals("the page's map covers the page's code", sink.translate(BASE) + codeFill,
                Memory.loadWord(map + SafepointMapDecoder.CODE_START) + Memory.loadWord(map + SafepointMapDecoder.CODE_LENGTH));
        assertSame(sink.codeSpace(), suite.services.installedSpace);
        assertNotEquals(0, suite.services.installedHeads["hello".hashCode() & 63]);
    }

    @Test
    public void finishingSyncsTheInstructionCacheOverEveryPageAndLargeBlockBeforeTheSuiteIsLive() {
        suite.newClass("app.Main", 0, sink);
        SuiteFixture.method(sink, 64, -1);
        int large = SuiteFixture.method(sink, 20000, 20000);
        SuiteFixture.method(sink, 8000, -1);
        suite.services.synced.clear();
        sink.finish();
        Set<String> synced = new HashSet<>();
        for (int[] range : suite.services.synced) {
            synced.add(Integer.toHexString(range[0]) + "+" + range[1]);
        }
        for (int page = 0; page < sink.pageCount; page++) {
            String range = Integer.toHexString(sink.translate(BASE + 8192 * page)) + "+" + sink.pageFill[page];
            assertTrue("page " + page + " synced: " + synced, synced.contains(range));
        }
        assertTrue("the large block synced: " + synced,
                synced.contains(Integer.toHexString(sink.translate(large)) + "+20000"));
        assertEquals(sink.pageCount + 1, suite.services.synced.size());
        assertEquals("all of it before the suite was made live", sink.pageCount + 1, suite.services.syncedAtInstall);
    }

    /** The number the registry gives the next loaded class. */
    private int nextNumber() {
        int record = suite.services.image.memory.allocate(suite.services.image.data, ObjectLayout.CLASS_RECORD_SIZE, 8);
        ClassRegistry.register(record, "next.Class");
        return ClassRegistry.numberOf(record);
    }
}
