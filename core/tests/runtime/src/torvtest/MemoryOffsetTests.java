package torvtest;

import com.torv.test.Checks;
import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;

/**
 * The raw-memory facade at an address plus or minus a constant, which the
 * compiler folds into the transfer's offset where the offset fits (words
 * and bytes up to 4095, halfwords and signed bytes up to 255) and adds
 * first where it does not: each access of both kinds, against the same
 * words read and written as an int array. Also the forms that must keep
 * their add: a store whose value is computed, and a post-increment, whose
 * iinc comes right before the call. Runs inside the runtime only (the
 * facade is the image's own).
 */
public final class MemoryOffsetTests {
    private static final int WORDS = 1100;
    private static int staticBase;

    public static int run() {
        Checks c = new Checks("memory offsets");
        int[] words = new int[WORDS];
        for (int i = 0; i < WORDS; i++) {
            words[i] = i * 0x01030507 ^ 0x5a3c9601;
        }
        int[] expected = copy(words);
        int[] got = new int[24];
        got[0] = loadWordAtTop(words);
        got[1] = loadWordBeyond(words);
        got[2] = loadWordBack(words);
        got[3] = loadCharAtTop(words);
        got[4] = loadCharBeyond(words);
        got[5] = loadShortBack(words);
        got[6] = loadByteAtTop(words);
        got[7] = loadUnsignedByteAtTop(words);
        got[8] = loadFromStatic(words);
        got[9] = loadTwoBytesAfterIncrement(words);
        got[10] = loadThroughLoadedAddress(words);
        got[11] = constantFirst(words);
        storeConstant(words);
        storeLocal(words, 0x76543210);
        storeBeyond(words, -7);
        storeComputed(words, 1000);
        storeHalfAtTop(words, 0xBEEF);
        storeHalfBeyond(words, 0xCAFE);
        storeByteBack(words, 0x99);
        storeByteBeyond(words, 0x42);
        got[12] = words[2];
        got[13] = words[1023];
        got[14] = words[1024];
        got[15] = words[5];
        got[16] = words[63];
        got[17] = words[64];
        got[18] = words[1];
        got[19] = words[1025];

        c.equal(expected[1023], got[0], "loadWord at +4092 (folded)");
        c.equal(expected[1024], got[1], "loadWord at +4096 (added)");
        c.equal(expected[2], got[2], "loadWord at -4088 from a later address");
        c.equal(half(expected, 254), got[3], "loadChar at +254 (folded)");
        c.equal(half(expected, 256), got[4], "loadChar at +256 (added)");
        c.equal((short) half(expected, 6), got[5], "loadShort at -254");
        c.equal((byte) byteAt(expected, 255), got[6], "loadByte at +255");
        c.equal(byteAt(expected, 4095), got[7], "loadUnsignedByte at +4095");
        c.equal(expected[3], got[8], "loadWord at +12 from a static base");
        c.equal(byteAt(expected, 9) + 256 * byteAt(expected, 10), got[9], "loads after a post-increment");
        c.equal(expected[1], got[10], "loadWord at +4 from a loaded address");
        c.equal(expected[4], got[11], "loadWord at 16 + base");
        c.equal(0x12345678, got[12], "storeWord of a constant at +8");
        c.equal(0x76543210, got[13], "storeWord of a local at +4092 (folded)");
        c.equal(-7, got[14], "storeWord of a local at +4096 (added)");
        c.equal(3000, got[15], "storeWord of a computed value at +20");
        c.equal(expected[63] & 0x0000FFFF | 0xBEEF0000, got[16], "storeHalf at +254 (folded)");
        c.equal(expected[64] & 0xFFFF0000 | 0xCAFE, got[17], "storeHalf at +256 (added)");
        c.equal(expected[1] & 0xFFFFFF00 | 0x99, got[18], "storeByte at -4095 from a later address");
        c.equal(expected[1025] & 0xFFFFFF00 | 0x42, got[19], "storeByte at +4100 (added)");
        return c.finish();
    }

    private static int[] copy(int[] words) {
        int[] copy = new int[words.length];
        System.arraycopy(words, 0, copy, 0, words.length);
        return copy;
    }

    private static int byteAt(int[] words, int offset) {
        return words[offset >> 2] >>> 8 * (offset & 3) & 0xFF;
    }

    private static int half(int[] words, int offset) {
        return byteAt(words, offset) | byteAt(words, offset + 1) << 8;
    }

    /**
     * The address of w's first element. A raw address holds only until the
     * next point where a collection can move w, so each helper takes it
     * afresh and uses it before any call or loop.
     */
    private static int elements(int[] w) {
        return Memory.addressOf(w) + ObjectLayout.ARRAY_ELEMENTS;
    }

    private static int loadWordAtTop(int[] w) {
        int base = elements(w);
        return Memory.loadWord(base + 4092);
    }

    private static int loadWordBeyond(int[] w) {
        int base = elements(w);
        return Memory.loadWord(base + 4096);
    }

    private static int loadWordBack(int[] w) {
        int p = elements(w) + 4096;
        return Memory.loadWord(p - 4088);
    }

    private static int loadCharAtTop(int[] w) {
        int base = elements(w);
        return Memory.loadChar(base + 254);
    }

    private static int loadCharBeyond(int[] w) {
        int base = elements(w);
        return Memory.loadChar(base + 256);
    }

    private static int loadShortBack(int[] w) {
        int p = elements(w) + 260;
        return Memory.loadShort(p - 254);
    }

    private static int loadByteAtTop(int[] w) {
        int base = elements(w);
        return Memory.loadByte(base + 255);
    }

    private static int loadUnsignedByteAtTop(int[] w) {
        int base = elements(w);
        return Memory.loadUnsignedByte(base + 4095);
    }

    private static int loadFromStatic(int[] w) {
        staticBase = elements(w);
        return Memory.loadWord(staticBase + 12);
    }

    private static int loadTwoBytesAfterIncrement(int[] w) {
        int p = elements(w) + 9;
        int low = Memory.loadUnsignedByte(p++);
        return low + 256 * Memory.loadUnsignedByte(p);
    }

    private static int loadThroughLoadedAddress(int[] w) {
        int base = elements(w);
        Memory.storeWord(base + 4096 + 16, base);
        return Memory.loadWord(Memory.loadWord(base + 4096 + 16) + 4);
    }

    private static int constantFirst(int[] w) {
        int base = elements(w);
        return Memory.loadWord(16 + base);
    }

    private static void storeConstant(int[] w) {
        int base = elements(w);
        Memory.storeWord(base + 8, 0x12345678);
    }

    private static void storeLocal(int[] w, int v) {
        int base = elements(w);
        Memory.storeWord(base + 4092, v);
    }

    private static void storeBeyond(int[] w, int v) {
        int base = elements(w);
        Memory.storeWord(base + 4096, v);
    }

    private static void storeComputed(int[] w, int v) {
        int base = elements(w);
        Memory.storeWord(base + 20, v * 3);
    }

    private static void storeHalfAtTop(int[] w, int v) {
        int base = elements(w);
        Memory.storeHalf(base + 254, v);
    }

    private static void storeHalfBeyond(int[] w, int v) {
        int base = elements(w);
        Memory.storeHalf(base + 256, v);
    }

    private static void storeByteBack(int[] w, int v) {
        int p = elements(w) + 4099;
        Memory.storeByte(p - 4095, v);
    }

    private static void storeByteBeyond(int[] w, int v) {
        int base = elements(w);
        Memory.storeByte(base + 4100, v);
    }

    private MemoryOffsetTests() {
    }
}
