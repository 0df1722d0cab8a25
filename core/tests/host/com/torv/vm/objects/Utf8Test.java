package com.torv.vm.objects;

import com.torv.vm.HostMemory;
import static org.junit.Assert.assertEquals;

import com.torv.tools.imagebuilder.SimulatedMemory;
import org.junit.Test;

/**
 * Decoding of native modified UTF-8 text: both ends of a text (its NUL, a
 * byte length), sequences cut off by either, and bounded destinations. The
 * text lies at the end of its region, so a read past the end fails. Host only.
 */
public class Utf8Test {
    private static final int TEXT_END = 0x00010000;

    private final SimulatedMemory memory = new SimulatedMemory();

    public Utf8Test() {
        memory.map("text", TEXT_END - 0x100, 0x100);
        HostMemory.install(memory);
    }

    /** The bytes placed so that the last one is the region's last byte. */
    private int text(int... bytes) {
        int at = TEXT_END - bytes.length;
        for (int i = 0; i < bytes.length; i++) {
            memory.storeByte(at + i, bytes[i]);
        }
        return at;
    }

    private static String decoded(int utf, int limit, boolean slashToDot, int capacity) {
        char[] chars = new char[capacity];
        return new String(chars, 0, Utf8.decode(utf, limit, slashToDot, chars));
    }

    @Test
    public void terminatedTextEndsAtItsNul() {
        Object[][] cases = {
            // bytes (NUL-terminated), characters
            {new int[] {'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0}, "a\u00E9\u20AC"},
            {new int[] {0xC0, 0x80, 'x', 0}, "\0x"},
            {new int[] {0}, ""},
            // A sequence cut off by the NUL is dropped, and nothing after the NUL is read.
            {new int[] {'a', 0xC3, 0}, "a"},
            {new int[] {'a', 0xE2, 0x82, 0}, "a"},
            {new int[] {'a', 0xE2, 0, 0x82}, "a"},
            // Continuation bytes are not checked.
            {new int[] {0xC3, 'A', 0}, "\u00C1"},
        };
        for (Object[] c : cases) {
            int utf = text((int[]) c[0]);
            String expected = (String) c[1];
            assertEquals(expected, expected.length(), Utf8.length(utf));
            assertEquals(expected, decoded(utf, Utf8.TERMINATED, false, 8));
        }
    }

    @Test
    public void textOfALengthTakesNulBytesAndDropsACutSequence() {
        int utf = text('a', 0, 0xC3, 0xA9, 0xE2, 0x82, 0xAC);
        Object[][] cases = {
            {7, "a\0\u00E9\u20AC"}, {6, "a\0\u00E9"}, {5, "a\0\u00E9"}, {4, "a\0\u00E9"}, {3, "a\0"}, {1, "a"}, {0, ""},
        };
        for (Object[] c : cases) {
            int limit = ((Integer) c[0]).intValue();
            String expected = (String) c[1];
            assertEquals("limit " + limit, expected.length(), Utf8.count(utf, limit));
            assertEquals("limit " + limit, expected, decoded(utf, limit, false, 8));
        }
    }

    @Test
    public void decodingStopsAtTheDestinationsEnd() {
        int utf = text('a', 'b', 'c', 'd', 0);
        char[] two = new char[2];
        assertEquals(2, Utf8.decode(utf, two));
        assertEquals("ab", new String(two));
    }

    @Test
    public void slashesBecomeDotsOnRequest() {
        int utf = text('j', '/', 'l', '/', 'X', 0);
        assertEquals("j.l.X", decoded(utf, Utf8.TERMINATED, true, 8));
        assertEquals("j/l/X", decoded(utf, Utf8.TERMINATED, false, 8));
    }
}
