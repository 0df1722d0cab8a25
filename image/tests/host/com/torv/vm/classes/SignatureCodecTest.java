package com.torv.vm.classes;

import com.torv.loader.code.CodeSink;
import com.torv.loader.link.TestImage;
import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.Before;
import org.junit.Test;

public class SignatureCodecTest {
    private TestImage image;
    private final SignatureCodec codec = new SignatureCodec();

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

    /** Everything next() yields up to and including the first end mark. */
    private List<Integer> decode(int id) {
        SignatureCodec decoder = new SignatureCodec();
        decoder.start(id);
        List<Integer> types = new ArrayList<>();
        int type;
        do {
            type = decoder.next();
            types.add(type);
        } while (type != SignatureCodec.END && types.size() < 1000);
        assertEquals("stays at the end", SignatureCodec.END, decoder.next());
        return types;
    }

    private byte[] tableBytes(int id) {
        SymbolTable table = SymbolTable.signatures();
        byte[] dest = new byte[table.getBytes(id, null)];
        table.getBytes(id, dest);
        return dest;
    }

    private int n(String name) {
        return image.number(name);
    }

    @Test
    public void shortSignaturesAreCarriedInTheId() {
        Object[][] cases = {
            {"()V", 0xF00D, List.of(0)},
            {"(Ljava.lang.Object;)Z", 0xFE40, List.of(n("java.lang.Object"), 4)},
            {"(II)I", 0xFAAA, List.of(10, 10, 10)},
            {"()I", 0xF0EA, List.of(10)},
            {"(I)V", 0xF0DA, List.of(10, 0)},
            {"(Ljava.lang.String;)V", 0xF0D1, List.of(n("java.lang.String"), 0)},
            {"(JD)F", 0xF67B, List.of(11, 7, 6)},
            {"([I[B)[C", 0xFC32, List.of(n("[I"), n("[B"), n("[C"))},
            {"(SC)Ljava.lang.Object;", 0xF059, List.of(9, 5, n("java.lang.Object"))},
        };
        for (Object[] c : cases) {
            String descriptor = (String) c[0];
            int id = codec.encode(descriptor);
            assertEquals(descriptor, (short) (int) (Integer) c[1], id);
            List<Integer> expected = new ArrayList<>();
            for (Object type : (List<?>) c[2]) {
                expected.add((Integer) type);
            }
            expected.add(SignatureCodec.END);
            assertEquals(descriptor, expected, decode(id));
            assertEquals(descriptor, SignatureCodec.text(id));
        }
    }

    @Test
    public void longerSignaturesGoToTheSignatureTable() {
        Object[][] cases = {
            {"(IIII)V", bytes(0xAA, 0xAA, 0x0D), List.of(10, 10, 10, 10, 0)},
            {"(III)V", bytes(0xAA, 0xDA), List.of(10, 10, 10, 0)},
            {"(IIII)I", bytes(0xAA, 0xAA, 0xEA), List.of(10, 10, 10, 10, 10)},
            {"(Ljava.lang.Integer;)V", bytes(0x0F, 0xA2, 0x0D), List.of(n("java.lang.Integer"), 0)},
            {"([Ljava.lang.String;[[I)[Z", bytes(0x0F, 0x42, 0xFF, 0xFF, 0xFF, 0x0F, 0xE1, 0x0E),
                List.of(n("[Ljava.lang.String;"), -1, n("[Z"))},
        };
        for (Object[] c : cases) {
            String descriptor = (String) c[0];
            int id = codec.encode(descriptor);
            assertNotEquals(descriptor, 0xF000, id & 0xF000);
            assertArrayEquals(descriptor, (byte[]) c[1], tableBytes(id));
            List<Integer> expected = new ArrayList<>();
            for (Object type : (List<?>) c[2]) {
                expected.add((Integer) type);
            }
            expected.add(SignatureCodec.END);
            assertEquals(descriptor, expected, decode(id));
            assertEquals(descriptor, SignatureCodec.text(id));
            assertEquals("encoded once", id, codec.encode(descriptor));
        }
    }

    @Test
    public void loadedClassesTakeTheSixNibbleEscape() {
        // Each descriptor registers its class on the first lookup: the placeholder
        // com.example.Foo is -1, the array of it -2 (made after its element).
        int id = codec.encode("(Lcom.example.Foo;)V");
        assertEquals(-1, ClassRegistry.numberOf(ClassRegistry.findClass("com.example.Foo", true)));
        assertArrayEquals(bytes(0xFF, 0xFF, 0xFF, 0x0D), tableBytes(id));
        assertEquals(List.of(-1, 0, SignatureCodec.END), decode(id));
        assertEquals("(Lcom.example.Foo;)V", SignatureCodec.text(id));

        int array = codec.encode("([Lcom.example.Foo;)V");
        assertArrayEquals(bytes(0xFF, 0xFF, 0xEF, 0x0D), tableBytes(array));
        assertEquals(List.of(-2, 0, SignatureCodec.END), decode(array));
        assertEquals("([Lcom.example.Foo;)V", SignatureCodec.text(array));
        assertTrue("a run-time signature id is negative", array < 0);
    }

    @Test
    public void imageClassNumbersSwitchToTheLongFormAt0xF00() {
        String[] extra = new String[0xF00 - 16 - TestImage.STANDARD_CLASSES.length + 1];
        for (int i = 0; i < extra.length; i++) {
            extra[i] = "t.C" + i;
        }
        image = new TestImage(extra);
        String below = extra[extra.length - 2];
        String at = extra[extra.length - 1];
        assertEquals(0xEFF, n(below));
        assertEquals(0xF00, n(at));
        int shortForm = codec.encode("(L" + below + ";)V");
        assertArrayEquals(bytes(0xEF, 0xFF, 0x0D), tableBytes(shortForm));
        int longForm = codec.encode("(L" + at + ";)V");
        assertArrayEquals(bytes(0xFF, 0xF0, 0x00, 0x0D), tableBytes(longForm));
        assertEquals(List.of(0xEFF, 0, SignatureCodec.END), decode(shortForm));
        assertEquals(List.of(0xF00, 0, SignatureCodec.END), decode(longForm));
    }

    @Test
    public void aClassThatCannotBeLookedUpBecomesBadClass() {
        CodeSink.setCurrent(new CodeSink() {
            @Override
            public int lookupClass(String name) {
                if (name.startsWith("bad.")) {
                    throw new NoClassDefFoundError(name);
                }
                return super.lookupClass(name);
            }

            @Override
            public int allocCode(Object owner, int size, int minimumSize) {
                return image.sink.allocCode(owner, size, minimumSize);
            }

            @Override
            public int allocData(Object owner, int size) {
                return image.sink.allocData(owner, size);
            }
        });
        int id = codec.encode("(Lbad.Missing;I)V");
        assertArrayEquals(bytes(0xFF, 0x08, 0x00, 0xDA), tableBytes(id));
        assertEquals(List.of(SignatureCodec.BAD_CLASS, 10, 0, SignatureCodec.END), decode(id));
        assertEquals("(Lcom.torv.BAD_CLASS;I)V", SignatureCodec.text(id));
    }

    @Test
    public void aClassNumberThatNamesNoClassRendersAsUnknown() {
        int id = codec.encode("(Lcom.example.Gone;)V");
        ClassRegistry.clearLoadedClasses();
        assertEquals("(Lcom.torv.UNKNOWN_CLASS;)V", SignatureCodec.text(id));
    }

    @Test
    public void malformedDescriptorsAreFormatErrors() {
        String[] bad = {
            "", "V", "(", "(I", "(I)", "(Ljava.lang.Object)V", "(L;)V", "(I)VV", "([)V", "()[", "([V)V", "([[)V",
        };
        for (String descriptor : bad) {
            Error error = assertThrows(descriptor, Error.class, () -> codec.encode(descriptor));
            assertTrue(descriptor + ": " + error.getMessage(), error.getMessage().startsWith("class format error"));
        }
    }

    @Test
    public void theBufferHoldsTheLargestDescriptor() {
        char[] types = new char[255];
        Arrays.fill(types, 'J');
        StringBuilder longest = new StringBuilder("(");
        for (int i = 0; i < 255; i++) {
            longest.append("Lcom.example.Foo;");
        }
        String descriptor = longest.append(")Lcom.example.Foo;").toString();
        int id = codec.encode(descriptor);
        assertEquals(769, tableBytes(id).length);
        List<Integer> decoded = decode(id);
        assertEquals(257, decoded.size());
        assertEquals(Integer.valueOf(-1), decoded.get(255));
        assertEquals(descriptor, SignatureCodec.text(id));

        String tooLong = "(Lcom.example.Foo;" + descriptor.substring(1);
        Error error = assertThrows(Error.class, () -> codec.encode(tooLong));
        assertTrue(error.getMessage(), error.getMessage().startsWith("class format error"));
        assertEquals("(" + new String(types) + ")V", SignatureCodec.text(codec.encode("(" + new String(types) + ")V")));
    }

    @Test
    public void storedSignaturesKeepTheirIdsInTheImage() {
        String[] descriptors = {"(IIII)V", "(Ljava.lang.Integer;)V", "(II)I"};
        image.storeSymbols(new String[0], new String[0], descriptors);
        int id = codec.encode("(IIII)V");
        assertTrue("stored id " + id, id > 0 && id < 0x8000);
        assertEquals("(IIII)V", SignatureCodec.text(id));
        assertEquals(List.of(n("java.lang.Integer"), 0, SignatureCodec.END), decode(codec.encode(descriptors[1])));
        assertTrue(codec.encode("(IIIII)V") < 0);
    }

    @Test
    public void startRejectsAnIdWithoutSignature() {
        assertThrows(IllegalArgumentException.class, () -> codec.start(0));
        assertThrows(IllegalArgumentException.class, () -> codec.start(0x8101));
    }

    @Test
    public void descriptorCharactersMapToTypeCodes() {
        String characters = "ZCFDBSIJL[V)";
        int[] codes = {4, 5, 6, 7, 8, 9, 10, 11, 2, 2, 0, 0};
        for (int i = 0; i < codes.length; i++) {
            assertEquals(String.valueOf(characters.charAt(i)), codes[i], SignatureCodec.typeCode(characters.charAt(i)));
        }
    }
}
