package com.torv.loader.image;

import static com.torv.loader.image.SuiteFixture.at;
import static com.torv.loader.image.SuiteFixture.number;
import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import com.torv.loader.code.CodeSink;
import com.torv.loader.code.CodeSpace;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.layout.SafepointMapDecoder;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import org.junit.After;
import org.junit.Before;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

/**
 * Images written, read by the Python tool and loaded back: every relocation
 * family settled for wherever the pages land, and every changed, cut or
 * foreign image refused with its blocks given back.
 */
public class ImageReaderTest {
    private static final int BASE = PagedCodeSink.VIRTUAL_BASE;
    private static final String PATH = "/appdb/suite3/suite.obj";
    private static final String TRAILER_TEXT = "t".repeat(4097);

    @Rule
    public TemporaryFolder folder = new TemporaryFolder();

    private SuiteFixture suite;
    private final List<CodeSpace> spaces = new ArrayList<>();
    private Path file;
    /** Virtual addresses of the words the suite's code holds, set while it is written. */
    private int caller;
    private int callee;
    private int far;
    private int classA;
    private int classB;
    private int iface;

    @Before
    public void setUp() throws Exception {
        suite = new SuiteFixture();
        file = folder.getRoot().toPath().resolve("suite.obj");
        writeSuite(file, PATH, 0);
    }

    @After
    public void tearDown() {
        for (CodeSpace s : spaces) {
            s.release();
        }
        CodeSink.setCurrent(suite.services.image.sink);
    }

    /**
     * Three classes (one implementing an interface), a method that calls one
     * two pages on within the same group and one in a later group, branches
     * to a runtime entry, and uses a string twice, a class, statics and a
     * string carried in the trailer, with safepoints on its calls.
     */
    private void writeSuite(Path to, String path, int parameter) throws IOException {
        FileImageSink sink = new FileImageSink(HostFiles.output(to), HostFiles.ZLIB, SuiteFixture.KEY, path, parameter);
        iface = suite.newClass("app.Shape", 0, sink);
        Memory.storeWord(iface + ObjectLayout.CLASS_FLAGS,
                Memory.loadWord(iface + ObjectLayout.CLASS_FLAGS) | ObjectLayout.ACC_INTERFACE);
        classA = suite.newClass("app.A", 0, sink);
        int interfaces = suite.services.image.memory.allocate(suite.services.image.data, 20, 8);
        Memory.storeWord(interfaces, Memory.loadWord(suite.services.image.cls("[Ljava.lang.Object;")
                + ObjectLayout.CLASS_TYPE_BLOCK));
        Memory.storeWord(interfaces + ObjectLayout.ARRAY_LENGTH, 1);
        Memory.storeWord(interfaces + ObjectLayout.ARRAY_ELEMENTS, iface);
        Memory.storeWord(classA + ObjectLayout.CLASS_INTERFACES, interfaces);
        classB = suite.newClass("app.B", classA, sink);
        sink.allocPrimitiveStatics(classA, 24);
        sink.allocReferenceStatics(classB, 2);
        sink.prepareStatics();

        // The calls and words the loader must settle, each written while its page is held, as the compiler does.
        int hello = suite.services.image.memory.addressOf(new String("hello"));
        callee = SuiteFixture.method(sink, 128, -1);
        sink.writeCodeAddress(callee + 4, callee + 8, false);
        sink.writeReference(callee, hello);
        SuiteFixture.method(sink, 8192, -1);
        caller = SuiteFixture.method(sink, 256, -1);
        sink.writeBranch(caller, SuiteFixture.branch(caller, callee, 0x1D), false);
        sink.addShortSafepoint(caller + 4, 0x1);
        sink.writeBranch(caller + 12, SuiteFixture.branch(caller + 12, SuiteFixture.RUNTIME_ENTRY, 0x1D), true);
        sink.addShortSafepoint(caller + 16, 0x2);
        sink.writeCodeAddress(caller + 20, callee + 8, false);
        sink.writeReference(caller + 24, hello);
        sink.writeReference(caller + 28, hello);
        sink.writeReference(caller + 32, classB);
        sink.writeStaticAddress(caller + 36, 0x55400010);
        sink.writeStaticAddress(caller + 40, 0x55000004);
        sink.writeStaticAddress(caller + 44, 0x55800040);
        sink.writeReference(caller + 48, suite.services.image.memory.addressOf(new String(TRAILER_TEXT)));
        for (int i = 0; i < 9; i++) {
            SuiteFixture.method(sink, 8192, -1);
        }
        far = SuiteFixture.method(sink, 64, -1);
        sink.writeBranch(far, SuiteFixture.branch(far, caller, 0x01), false);
        sink.writeReference(far + 4, hello);
        sink.finishSuite();
    }

    private CodeSpace space() {
        CodeSpace s = new CodeSpace();
        spaces.add(s);
        return s;
    }

    private CompiledImageReader load(Path from, String path, byte[] key) throws IOException {
        HostFiles.Input in = new HostFiles.Input(from);
        try {
            return new CompiledImageReader(space(), in, HostFiles.ZLIB, key, path, 0);
        } finally {
            in.close();
        }
    }

    @Test
    public void theToolReadsTheImageAndItsCode() throws Exception {
        Map<String, Object> image = SuiteFixture.toolRead(file, PATH);
        assertEquals("ok", at(image, "mac"));
        assertEquals("13 pages of code, one of objects", 14, number(image, "trailer", "total_pages"));
        assertEquals("pages 0-3, 4-7 and the last six", 3, ((List<?>) at(image, "groups")).size());
        assertEquals(TRAILER_TEXT, at(image, "trailer", "strings", 0, "text"));
        assertEquals(HostSuiteBuild.MONITORS + 8, number(image, "trailer", "monitors"));
        assertEquals(24, number(image, "trailer", "primitive_statics"));
        assertEquals(8, number(image, "trailer", "reference_statics"));
        assertEquals(3, number(image, "trailer", "states"));
    }

    @Test
    public void everyFamilyIsSettledWhereverThePagesLand() throws Exception {
        for (int before : new int[] {0, 7}) {
            CodeSpace taken = space();
            for (int i = 0; i < before; i++) {
                taken.allocateOne(8192);
            }
            HostFiles.Input in = new HostFiles.Input(file);
            suite.services.synced.clear();
            CompiledImageReader reader = new CompiledImageReader(space(), in, HostFiles.ZLIB, SuiteFixture.KEY, PATH, 0);
            assertEquals("each byte read once", Files.size(file), in.bytesRead);
            in.close();
            check(reader);
            for (CodeSpace s : spaces) {
                s.release();
            }
            spaces.clear();
        }
    }

    private void check(CompiledImageReader reader) {
        int code = reader.translate(caller);
        assertEquals(reader.translate(callee), branchTarget(code, Memory.loadWord(code)));
        assertEquals("condition and link kept", 0xEB000000, Memory.loadWord(code) & 0xFF000000);
        int farCode = reader.translate(far);
        assertEquals("a branch from a later group", code, branchTarget(farCode, Memory.loadWord(farCode)));
        assertEquals(0x0B000000, Memory.loadWord(farCode) & 0xFF000000);
        assertEquals(Memory.loadWord(code + 24), Memory.loadWord(farCode + 4));
        assertEquals("a chain in pages 0 and 2 of one group", reader.translate(callee + 8),
                Memory.loadWord(reader.translate(callee + 4)));
        assertEquals("a runtime entry, reached from the real page", SuiteFixture.RUNTIME_ENTRY,
                branchTarget(code + 12, Memory.loadWord(code + 12)));
        assertEquals(reader.translate(callee + 8), Memory.loadWord(code + 20));
        int hello = Memory.loadWord(code + 24);
        assertEquals(hello, Memory.loadWord(code + 28));
        assertEquals(hello, Memory.loadWord(reader.translate(callee)));
        assertEquals("hello", ImageLinkerTest.emittedString(hello));
        int b = Memory.loadWord(code + 32);
        assertEquals(b, ClassRegistry.getClassById(ClassRegistry.numberOf(classB)));
        assertEquals("app.B", ImageLinkerTest.emittedName(b));
        int a = Memory.loadWord(b + ObjectLayout.CLASS_SUPERCLASS);
        int interfaces = Memory.loadWord(a + ObjectLayout.CLASS_INTERFACES);
        assertEquals(1, Memory.loadWord(interfaces + ObjectLayout.ARRAY_LENGTH));
        assertEquals("app.Shape", ImageLinkerTest.emittedName(Memory.loadWord(interfaces + ObjectLayout.ARRAY_ELEMENTS)));
        Object[] keep = suite.services.installedKeep;
        int primitive = Memory.addressOf(keep[keep.length - 3]) + ObjectLayout.ARRAY_ELEMENTS;
        int reference = Memory.addressOf(keep[keep.length - 2]) + ObjectLayout.ARRAY_ELEMENTS;
        assertEquals(primitive + 16, Memory.loadWord(code + 36));
        assertEquals(reference + 4, Memory.loadWord(code + 40));
        assertEquals(0x00600040, Memory.loadWord(code + 44));
        int long_ = Memory.loadWord(code + 48);
        assertEquals("a string carried in the trailer", TRAILER_TEXT, ImageLinkerTest.emittedString(long_));
        assertEquals(Memory.addressOf(keep[0]) + ObjectLayout.ARRAY_ELEMENTS,
                Memory.loadWord(long_ + ObjectLayout.STRING_OFFSET));
        assertEquals("one page has safepoints", 1, suite.services.installedMaps.length);
        int map = suite.services.installedMaps[0];
        assertEquals(code + 4, Memory.loadWord(map + SafepointMapDecoder.CODE_START));
        assertEquals(2, Memory.loadWord(map + SafepointMapDecoder.ENTRY_COUNT));
        assertEquals(8, suite.services.installedMonitors);
        assertEquals("every page written is synced", 14, suite.services.synced.size());
    }

    private static int branchTarget(int at, int instruction) {
        return RelocatingCodeSink.branchTarget(at, instruction);
    }

    // --- refused images ----------------------------------------------------------

    /** One way to spoil the image; null for one that must load. */
    private interface Spoil {
        void apply(byte[] image) throws IOException;
    }

    private void refused(String what, int code, byte[] bytes, String path, byte[] key) throws IOException {
        refused(what, code, bytes, path, key, false);
    }

    /** Refused by the reader, with its blocks given back; and, when asked, by the Python tool as well. */
    private void refused(String what, int code, byte[] bytes, String path, byte[] key, boolean byTool)
            throws IOException {
        Path spoiled = folder.getRoot().toPath().resolve("spoiled.obj");
        Files.write(spoiled, bytes);
        if (byTool) {
            try {
                assertTrue(what + ": the tool refuses it too", SuiteFixture.toolRefuses(spoiled, path, key));
            } catch (InterruptedException e) {
                throw new AssertionError(e);
            }
        }
        int used = CodeSpace.usedBlocks();
        suite.services.installedMonitors = -1;
        try {
            load(spoiled, path, key);
            fail(what + " was loaded");
        } catch (ImageFormatException e) {
            assertEquals(what + ": " + e.getMessage(), code, e.code);
            assertTrue(what, e.getMessage() != null && !e.getMessage().isEmpty());
        }
        assertEquals(what + ": blocks given back", used, CodeSpace.usedBlocks());
        assertEquals(what + ": nothing installed", -1, suite.services.installedMonitors);
    }

    @Test
    public void anotherBuildsImageIsRefusedBeforeAnythingIsTaken() throws Exception {
        suite.services.stamp = HostSuiteBuild.OTHER_STAMP;
        int made = suite.services.arraysMade;
        refused("another stamp", ImageFormatException.OTHER_BUILD, Files.readAllBytes(file), PATH, SuiteFixture.KEY);
        assertEquals("no array made", made, suite.services.arraysMade);
    }

    @Test
    public void anotherParameterIsRefused() throws Exception {
        Path other = folder.getRoot().toPath().resolve("p1.obj");
        writeSuite(other, PATH, 1);
        refused("parameter 1", ImageFormatException.OTHER_PARAMETER, Files.readAllBytes(other), PATH, SuiteFixture.KEY);
    }

    @Test
    public void changedCutAndForeignImagesAreDamaged() throws Exception {
        byte[] good = Files.readAllBytes(file);
        int trailerAt = ImageFormat.getInt(good, 24);
        int damaged = ImageFormatException.DAMAGED;
        for (int at : new int[] {17, 25, 40, trailerAt / 2, trailerAt - 1, trailerAt + 1, good.length - 40,
                good.length - 1}) {
            byte[] b = good.clone();
            b[at] ^= 0x10;
            refused("byte " + at + " changed", damaged, b, PATH, SuiteFixture.KEY, true);
        }
        refused("code removed", damaged, Arrays.copyOf(good, good.length - 32), PATH, SuiteFixture.KEY, true);
        refused("bytes appended", damaged, Arrays.copyOf(good, good.length + 5), PATH, SuiteFixture.KEY, true);
        int[] cuts = {0, 10, 27, 29, 60, trailerAt / 2, trailerAt - 1, trailerAt + 3, trailerAt + 40, good.length - 1};
        for (int cut : cuts) {
            refused("cut at " + cut, damaged, Arrays.copyOf(good, cut), PATH, SuiteFixture.KEY, true);
        }
        refused("another suite's image", damaged, good, "/appdb/suite4/suite.obj", SuiteFixture.KEY, true);
        byte[] otherKey = SuiteFixture.KEY.clone();
        otherKey[5] ^= 1;
        refused("another device's key", damaged, good, PATH, otherKey, true);
        byte[] wrongMagic = good.clone();
        wrongMagic[0] = 0;
        refused("not an image", ImageFormatException.WRONG_MAGIC, wrongMagic, PATH, SuiteFixture.KEY, true);
    }

    @Test
    public void sixHundredRefusedLoadsLeaveRoomForAGoodOne() throws Exception {
        byte[] good = Files.readAllBytes(file);
        byte[] changed = good.clone();
        changed[good.length / 2] ^= 1;
        byte[] cut = Arrays.copyOf(good, good.length - 100);
        for (int i = 0; i < 600; i++) {
            refused("load " + i, ImageFormatException.DAMAGED, i % 2 == 0 ? changed : cut, PATH, SuiteFixture.KEY);
        }
        suite.services.synced.clear();
        check(load(file, PATH, SuiteFixture.KEY));
    }

    @Test
    public void theHeaderWordsAreCheckedInOrder() throws Exception {
        byte[] good = Files.readAllBytes(file);
        byte[] b = good.clone();
        ImageFormat.putInt(b, 8, 0x12345678);
        refused("another header address", ImageFormatException.OTHER_BUILD, b, PATH, SuiteFixture.KEY);
        b = good.clone();
        ImageFormat.putInt(b, 24, good.length);
        refused("a trailer offset past the end", ImageFormatException.DAMAGED, b, PATH, SuiteFixture.KEY);
        assertArrayEquals("the file is only read", good, Files.readAllBytes(file));
    }
}
