package com.torv.loader.image;

import static com.torv.loader.image.SuiteFixture.at;
import static com.torv.loader.image.SuiteFixture.number;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import com.torv.loader.code.CodeSink;
import com.torv.loader.code.ImageFullError;
import java.io.FilterOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.Set;
import java.util.List;
import java.util.Map;
import org.junit.After;
import org.junit.Before;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class ImageWriterTest {
    private static final int BASE = PagedCodeSink.VIRTUAL_BASE;
    private static final String PATH = "/appdb/suite1/suite.obj";

    @Rule
    public TemporaryFolder folder = new TemporaryFolder();

    private SuiteFixture suite;
    private Path file;
    private FileImageSink sink;
    /** Compressed bytes the deflater wrote. */
    private long compressed;

    @Before
    public void setUp() throws IOException {
        suite = new SuiteFixture();
        file = folder.getRoot().toPath().resolve("suite.obj");
        Compression counting = new Compression() {
            public OutputStream deflating(OutputStream target) throws IOException {
                return HostFiles.ZLIB.deflating(new FilterOutputStream(target) {
                    @Override
                    public void write(byte[] b, int off, int len) throws IOException {
                        compressed += len;
                        target.write(b, off, len);
                    }

                    @Override
                    public void write(int b) throws IOException {
                        compressed++;
                        target.write(b);
                    }
                });
            }

            public InputStream inflating(InputStream source) throws IOException {
                return HostFiles.ZLIB.inflating(source);
            }
        };
        sink = new FileImageSink(HostFiles.output(file), counting, SuiteFixture.KEY, PATH, 0);
    }

    @After
    public void tearDown() {
        CodeSink.setCurrent(suite.services.image.sink);
    }

    private Map<String, Object> finish() throws Exception {
        sink.finishSuite();
        return SuiteFixture.toolRead(file, PATH);
    }

    @Test
    public void aSuiteOfOnePageIsOneGroupOfOnePage() throws Exception {
        SuiteFixture.method(sink, 200, -1);
        Map<String, Object> image = finish();
        assertEquals(1, number(image, "trailer", "total_pages"));
        List<Object> groups = at(image, "groups");
        assertEquals(1, groups.size());
        assertEquals(1, ((List<?>) at(groups, 0, "pages")).size());
        assertEquals("ok", at(image, "mac"));
    }

    @Test
    public void theTrailerStartsRightAfterTheCompressedBody() throws Exception {
        for (int i = 0; i < 30; i++) {
            SuiteFixture.method(sink, 2000 + 13 * i, -1);
        }
        Map<String, Object> image = finish();
        byte[] bytes = SuiteFixture.bytes(file);
        assertEquals(28 + compressed, ImageFormat.getInt(bytes, 24));
        assertEquals(number(image, "header", "trailer"), ImageFormat.getInt(bytes, 24));
        int[] header = SuiteFixture.ints(bytes, 0, 6);
        assertEquals(ImageFormat.MAGIC, header[0]);
        assertEquals(suite.services.imageStamp(), header[1]);
        assertEquals(suite.services.imageHeaderAddress(), header[2]);
        assertEquals(0, header[3]);
        assertEquals(0x64000000, header[4]);
        assertEquals(8192, header[5]);
    }

    @Test
    public void aLongBlockTakesTheRestOfThePageOnlyDownToItsMinimum() {
        SuiteFixture.method(sink, 8192 - 5000, -1);
        int block = sink.allocCode(null, 9000, 4000);
        assertEquals("the 5000 bytes left", BASE + 8192 - 5000, block);
        assertEquals(BASE + 8192, sink.blockEnd());
        sink.endBlock(null, BASE + 8192 - 3000);
        int fresh = sink.allocCode(null, 9000, 4000);
        assertEquals("3000 bytes are too few: a whole fresh page", BASE + 8192, fresh);
        assertEquals(BASE + 2 * 8192, sink.blockEnd());
        sink.endBlock(null, fresh + 8192);
        assertEquals(0, sink.allocData(null, 8193));
        ImageFullError e = null;
        try {
            sink.allocCode(null, 9000, 9000);
        } catch (ImageFullError expected) {
            e = expected;
        }
        assertTrue("a minimum beyond a page", e != null);
    }

    @Test
    public void aChainWithWordsInPagesThreeAndElevenIsWrittenInTwoGroups() throws Exception {
        int target = BASE + 100;
        List<Integer> words = new ArrayList<>();
        for (int page = 0; page < 12; page++) {
            int start = SuiteFixture.method(sink, 8192, -1);
            assertEquals(BASE + 8192 * page, start);
            if (page == 3 || page == 11) {
                sink.writeCodeAddress(start + 40, target, false);
                sink.writeCodeAddress(start + 400, target + 4, false);
                words.add(start + 40);
                words.add(start + 400);
            }
        }
        Map<String, Object> image = finish();
        List<Object> groups = at(image, "groups");
        assertEquals(3, groups.size());
        List<Set<Integer>> seen = new ArrayList<>();
        for (int g = 0; g < 3; g++) {
            seen.add(new HashSet<>());
            List<Object> chains = at(groups, g, "chains", "in_image");
            for (Object c : chains) {
                assertEquals("the granule of the target", 0, number(c, "key"));
                List<Object> chainWords = at(c, "words");
                for (Object w : chainWords) {
                    int address = number(w, 0);
                    seen.get(g).add(address);
                    int offset = address == words.get(0) || address == words.get(2) ? 100 : 104;
                    assertEquals("the target's offset in its granule", offset, number(w, 1));
                }
            }
        }
        assertEquals("page 3's words in the first group", Set.of(words.get(0), words.get(1)), seen.get(0));
        assertEquals("page 11's in the last", Set.of(words.get(2), words.get(3)), seen.get(2));
        assertEquals(1, ((List<?>) at(groups, 0, "chains", "in_image")).size());
        assertEquals(0, ((List<?>) at(groups, 1, "chains", "in_image")).size());
        assertEquals(1, ((List<?>) at(groups, 2, "chains", "in_image")).size());
    }

    @Test
    public void anAbandonedBlockLeavesNoWordOnAnyChain() throws Exception {
        int string = suite.services.image.memory.addressOf(new String("kept"));
        int first = SuiteFixture.method(sink, 64, -1);
        sink.writeCodeAddress(first + 4, first + 16, false);
        sink.writeReference(first + 8, string);
        sink.writeStaticAddress(first + 12, 0x55400004);
        sink.writeBranch(first + 16, SuiteFixture.branch(first + 16, SuiteFixture.RUNTIME_ENTRY, 0x1C), true);
        // A block the compiler gives up on: its words go, the earlier ones stay chained.
        int open = sink.allocCode(null, 128, -1);
        sink.writeCodeAddress(open, first + 16, false);
        sink.writeReference(open + 4, string);
        sink.writeStaticAddress(open + 8, 0x55400008);
        sink.writeBranch(open + 12, SuiteFixture.branch(open + 12, SuiteFixture.RUNTIME_ENTRY, 0x1C), true);
        int again = sink.allocCode(null, 128, -1);
        assertEquals("the block is placed again where it was", open, again);
        sink.endBlock(null, again + 32);
        Map<String, Object> image = finish();
        Set<Integer> chained = new HashSet<>();
        for (String family : new String[] {"in_image", "symbol", "absolute", "statics"}) {
            for (Object c : (List<?>) at(image, "groups", 0, "chains", family)) {
                for (Object w : (List<?>) at(c, "words")) {
                    chained.add(number(w, 0));
                }
            }
        }
        for (int offset = 4; offset <= 16; offset += 4) {
            assertTrue("word " + offset + " of the kept method", chained.contains(first + offset));
        }
        for (int offset = 0; offset <= 12; offset += 4) {
            assertFalse("word " + offset + " of the abandoned block", chained.contains(open + offset));
        }
    }

    @Test
    public void aStringUsedByTwoMethodsIsOneSymbolOnOneChain() throws Exception {
        int string = suite.services.image.memory.addressOf(new String("shared text"));
        int first = SuiteFixture.method(sink, 64, -1);
        sink.writeReference(first + 8, string);
        int second = SuiteFixture.method(sink, 64, -1);
        sink.writeReference(second + 12, string);
        assertEquals(1, sink.linker().objectCount());
        Map<String, Object> image = finish();
        List<Object> chains = at(image, "groups", 0, "chains", "symbol");
        List<Long> onChain = new ArrayList<>();
        long payload = -1;
        for (Object c : chains) {
            for (Object w : (List<?>) at(c, "words")) {
                long address = (Long) at(w, 0);
                if (address == first + 8 || address == second + 12) {
                    onChain.add(address);
                    assertTrue("one symbol number", payload == -1 || payload == (Long) at(w, 1));
                    payload = (Long) at(w, 1);
                }
            }
        }
        assertEquals(2, onChain.size());
        int symbol = (int) payload;
        int value = (int) (long) (Long) at(image, "trailer", "symbols", symbol - 1);
        byte[] page = pageContent(image, 0);
        int at = value - BASE;
        assertEquals("the symbol's value is the emitted string: its count", 11, leWord(page, at + 20));
        assertEquals("interned", 1, leWord(page, at + 28));
    }

    static byte[] pageContent(Map<String, Object> image, int page) {
        for (Object g : (List<?>) at(image, "groups")) {
            String hex = at(g, "content", Integer.toString(page));
            if (hex != null) {
                byte[] b = new byte[hex.length() / 2];
                for (int i = 0; i < b.length; i++) {
                    b[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
                }
                return b;
            }
        }
        throw new AssertionError("no page " + page);
    }

    static int leWord(byte[] b, int at) {
        return (b[at] & 0xFF) | (b[at + 1] & 0xFF) << 8 | (b[at + 2] & 0xFF) << 16 | b[at + 3] << 24;
    }
}
