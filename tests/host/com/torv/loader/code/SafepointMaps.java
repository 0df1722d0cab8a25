package com.torv.loader.code;

import com.torv.loader.link.TestImage;
import com.torv.vm.layout.SafepointMapDecoder;
import java.util.Arrays;

/** Helpers of the safepoint map tests: hand-made tables and whole decoded maps. */
public final class SafepointMaps {
    private SafepointMaps() {
    }

    /** Writes a table at the next free place of the image's data region; returns its address. */
    public static int table(TestImage image, int codeStart, int codeLength, int bitmapWords, int[] entries, int[] extension) {
        int table = image.memory.allocate(image.data, 4 * (5 + entries.length + extension.length), 4);
        int[] header = {codeStart, 0, codeLength, entries.length, bitmapWords};
        int at = table;
        for (int[] part : new int[][] {header, entries, extension}) {
            for (int word : part) {
                image.memory.storeWord(at, word);
                at += 4;
            }
        }
        return table;
    }

    public static int entry(int code, int wordOffset) {
        return code << 20 | wordOffset;
    }

    public static int full(int bits) {
        return bits << 2;
    }

    public static int delta(int position, int pattern) {
        return position << 6 | pattern << 1;
    }

    public static int extension(int index) {
        return index << 1 | 1;
    }

    /**
     * The map of a return address as the callers read it: words until one
     * without bit 31, then trailing zero words dropped. Also checks that the
     * word after the last reads 0.
     */
    public static int[] decoded(SafepointMapDecoder decoder, int table, int returnAddress) {
        int[] words = new int[64];
        int k = 0;
        int word;
        do {
            word = decoder.word(table, returnAddress, k);
            words[k++] = word & SafepointMapDecoder.MAP_BITS;
        } while (word < 0);
        if (decoder.word(table, returnAddress, k) != 0) {
            throw new AssertionError("word beyond the last is not 0");
        }
        return trimmed(words, k);
    }

    public static int[] trimmed(int[] words, int count) {
        while (count > 0 && words[count - 1] == 0) {
            count--;
        }
        return Arrays.copyOf(words, count);
    }

    /** A map with the given bits set. */
    public static int[] bits(int... numbers) {
        int[] words = new int[8];
        for (int n : numbers) {
            words[n / 31] |= 1 << (n % 31);
        }
        return trimmed(words, words.length);
    }
}
