package com.torv.loader.image;

import static com.torv.loader.image.SuiteFixture.at;
import static com.torv.loader.image.SuiteFixture.number;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;

import com.torv.loader.code.CodeSink;
import com.torv.tools.imagebuilder.SimulatedMemory;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import org.junit.After;
import org.junit.Before;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class ImageLinkerTest {
    private static final String PATH = "/appdb/suite2/suite.obj";

    @Rule
    public TemporaryFolder folder = new TemporaryFolder();

    private SuiteFixture suite;
    private MemoryCodeSink memorySink;

    @Before
    public void setUp() {
        suite = new SuiteFixture();
    }

    @After
    public void tearDown() {
        if (memorySink != null) {
            memorySink.codeSpace().release();
        }
        CodeSink.setCurrent(suite.services.image.sink);
    }

    private int string(String s) {
        return suite.services.image.memory.addressOf(new String(s));
    }

    @Test
    public void stringsOfMoreThanAPageOfCharsTravelInTheTrailer() throws Exception {
        Path file = folder.getRoot().toPath().resolve("s.obj");
        FileImageSink sink = new FileImageSink(HostFiles.output(file), HostFiles.ZLIB, SuiteFixture.KEY, PATH, 0);
        String fits = "a".repeat(4096);
        String travels = "b".repeat(4097);
        int code = SuiteFixture.method(sink, 64, -1);
        sink.writeReference(code, string(fits));
        sink.writeReference(code + 4, string(travels));
        sink.finishSuite();
        Map<String, Object> image = SuiteFixture.toolRead(file, PATH);
        List<Object> strings = at(image, "trailer", "strings");
        assertEquals(1, strings.size());
        assertEquals(travels, at(strings, 0, "text"));
        int charsSymbol = number(strings, 0, "symbol");
        assertEquals("never defined on the writing side", 0L, (long) (Long) at(image, "trailer", "symbols", charsSymbol - 1));
    }

    @Test
    public void aBucketsStringsAreChainedNewestFirst() {
        memorySink = new MemoryCodeSink();
        // "Aa" and "BB" have the same hash; "C" another bucket.
        int first = string("Aa");
        int second = string("BB");
        int other = string("C");
        int code = SuiteFixture.method(memorySink, 64, -1);
        memorySink.writeReference(code, first);
        memorySink.writeReference(code + 4, second);
        memorySink.writeReference(code + 8, other);
        memorySink.finish();
        int real = memorySink.translate(code);
        int emittedFirst = Memory.loadWord(real);
        int emittedSecond = Memory.loadWord(real + 4);
        int bucket = "Aa".hashCode() & (suite.services.internTableLength() - 1);
        assertEquals("the head is the string emitted last", emittedSecond, suite.services.installedHeads[bucket]);
        assertEquals(emittedFirst, Memory.loadWord(emittedSecond + ObjectLayout.STRING_NEXT));
        assertEquals(0, Memory.loadWord(emittedFirst + ObjectLayout.STRING_NEXT));
        assertEquals(Memory.loadWord(real + 8), suite.services.installedHeads["C".hashCode() & 63]);
        int header = Memory.loadWord(emittedFirst + ObjectLayout.HEADER_WORD);
        assertEquals("an image object's mark", ObjectLayout.MARK_IMAGE, header & 3);
        assertEquals("monitor slots follow the built-in ones", 2 * 100 + 1,
                Memory.loadWord(emittedFirst + ObjectLayout.LOCK_WORD));
        assertEquals(3, suite.services.installedMonitors);
    }

    @Test
    public void threeClassesInstallWithNextNumberMinusFour() {
        memorySink = new MemoryCodeSink();
        int a = suite.newClass("app.A", 0, memorySink);
        int b = suite.newClass("app.B", a, memorySink);
        suite.newClass("app.C", b, memorySink);
        memorySink.finish();
        assertEquals(-4, nextNumber());
        int emittedB = ClassRegistry.getClassById(-2);
        assertNotEquals("the emitted record, not the loader's", b, emittedB);
        assertEquals("app.B", emittedName(emittedB));
        assertEquals(ClassRegistry.getClassById(-1), Memory.loadWord(emittedB + ObjectLayout.CLASS_SUPERCLASS));
        assertEquals(ObjectLayout.CLASS_RECORD_SIZE, 84);
        for (int offset = ObjectLayout.CLASS_ENTRY_COUNTS; offset < 84; offset += 4) {
            assertEquals("word " + offset / 4, 0, Memory.loadWord(emittedB + offset));
        }
        assertEquals(memorySink.translate(Memory.loadWord(b + ObjectLayout.CLASS_TYPE_BLOCK)),
                Memory.loadWord(emittedB + ObjectLayout.CLASS_TYPE_BLOCK));
        assertEquals("a trap stays a trap", SuiteFixture.ERROR_TRAP,
                Memory.loadWord(emittedB + ObjectLayout.CLASS_STATIC_INITIALIZER));
        assertEquals(elements(memorySink.linker().initStates()) + 1, Memory.loadWord(emittedB + ObjectLayout.CLASS_INIT_STATE));
    }

    @Test
    public void fortyClassesFindTheirNumbersAndMinusThirtyTwoStaysUnused() {
        memorySink = new MemoryCodeSink();
        int[] records = new int[40];
        for (int i = 0; i < 40; i++) {
            records[i] = suite.newClass("app.K" + i, 0, memorySink);
        }
        memorySink.finish();
        for (int i = 0; i < 40; i++) {
            int number = ClassRegistry.numberOf(records[i]);
            int found = ClassRegistry.getClassById(number);
            assertEquals("class " + number, "app.K" + i, emittedName(found));
            assertEquals(number, ClassRegistry.numberOf(found));
        }
        assertEquals(0, ClassRegistry.getClassById(-32));
        assertEquals("a class made now (an array class, say) gets a number no class has", -42, nextNumber());
    }

    @Test
    public void aClassRegisteredTwiceHasOneSymbolAndOneRecord() {
        memorySink = new MemoryCodeSink();
        int a = suite.newClass("app.Twice", 0, memorySink);
        int before = memorySink.linker().objectCount();
        memorySink.registerClass(a);
        int code = SuiteFixture.method(memorySink, 16, -1);
        memorySink.writeReference(code, a);
        memorySink.writeReference(code + 4, a);
        assertEquals(before, memorySink.linker().objectCount());
        assertEquals(memorySink.linker().symbolFor(a), memorySink.linker().symbolFor(a));
        memorySink.finish();
        int real = memorySink.translate(code);
        assertEquals(Memory.loadWord(real), Memory.loadWord(real + 4));
        assertEquals(Memory.loadWord(real), ClassRegistry.getClassById(-1));
    }

    private static int elements(Object array) {
        return Memory.addressOf(array) + ObjectLayout.ARRAY_ELEMENTS;
    }

    private int nextNumber() {
        SimulatedMemory m = suite.services.image.memory;
        int record = m.allocate(suite.services.image.data, ObjectLayout.CLASS_RECORD_SIZE, 8);
        ClassRegistry.register(record, "next.Class");
        return ClassRegistry.numberOf(record);
    }

    /** The name of an emitted class record: its String object lives in simulated memory only. */
    static String emittedName(int record) {
        return emittedString(Memory.loadWord(record + ObjectLayout.CLASS_NAME));
    }

    static String emittedString(int string) {
        int count = Memory.loadWord(string + ObjectLayout.STRING_COUNT);
        int chars = Memory.loadWord(string + ObjectLayout.STRING_OFFSET);
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < count; i++) {
            b.append((char) Memory.loadChar(chars + 2 * i));
        }
        return b.toString();
    }
}
