package java.lang;

/**
 * Immutable UTF-16 text. The runtime, the image builder and compiled code use
 * the fields by fixed offset, so their order and types are the layout:
 *
 * <pre>
 * +12 value (char[] or null)   +16 offset   +20 count   +24 next (intern chain)
 * +28 interned (byte)          +29 image mark (byte)    instance size 30
 * </pre>
 *
 * Character i lies at address(value) + offset + 2i. For a string over an
 * array, offset is the byte distance of the first character from the start of
 * the array object (16 + 2 x its index); a string of the prebuilt image has no
 * array and offset is the absolute address of its characters. Strings never
 * change, so several of them may share one array.
 */
public final class String {
    /** Byte offset of element 0 in an array object. */
    private static final int ARRAY_BASE = 16;

    private char[] value;
    private int offset;
    private int count;
    private String next;
    /** Set on the canonical instance of an intern table. */
    private boolean interned;
    /** Set by the image builder on every image string; never read here. */
    private byte imageMark;

    public String() {
        value = new char[0];
        offset = ARRAY_BASE;
    }

    /** Shares the characters of original. */
    public String(String original) {
        value = original.value;
        offset = original.offset;
        count = original.count;
    }

    public String(char[] value) {
        this(value, 0, value.length);
    }

    /** Copies count characters of value from offset into a new array. */
    public String(char[] value, int offset, int count) {
        if (offset < 0 || count < 0 || offset > value.length - count) {
            throw new StringIndexOutOfBoundsException();
        }
        char[] copy = new char[count];
        System.arraycopy(value, offset, copy, 0, count);
        this.value = copy;
        this.offset = ARRAY_BASE;
        this.count = count;
    }

    /**
     * A string over count characters of value from index start, without
     * copying: the caller hands the array over and never changes that part.
     * With a null array, start is taken as the absolute address of the
     * characters.
     */
    String(int start, int count, char[] value) {
        this.value = value;
        this.offset = value == null ? start : ARRAY_BASE + 2 * start;
        this.count = count;
    }

    /** The count characters of base from index begin, sharing its storage. */
    private String(String base, int begin, int count) {
        this.value = base.value;
        this.offset = base.offset + 2 * begin;
        this.count = count;
    }

    /**
     * Character index without a bounds check. Every character read goes
     * through here, and for now it reads strings over an array only. An
     * image string (value null) must be read from raw memory at offset + 2 x
     * index; that needs the runtime core's memory access, and only this
     * method changes when it arrives.
     */
    private char read(int index) {
        return value[((offset - ARRAY_BASE) >> 1) + index];
    }

    public int length() {
        return count;
    }

    public char charAt(int index) {
        if (index < 0 || index >= count) {
            throw new StringIndexOutOfBoundsException();
        }
        return read(index);
    }

    /** Copies the characters srcBegin (inclusive) to srcEnd (exclusive) into dst from dstBegin. */
    public void getChars(int srcBegin, int srcEnd, char[] dst, int dstBegin) {
        if (srcBegin < 0 || dstBegin < 0 || srcBegin > srcEnd || srcEnd > count) {
            throw new StringIndexOutOfBoundsException();
        }
        int length = srcEnd - srcBegin;
        if (dstBegin > dst.length - length) {
            throw new ArrayIndexOutOfBoundsException();
        }
        for (int i = 0; i < length; i++) {
            dst[dstBegin + i] = read(srcBegin + i);
        }
    }

    public char[] toCharArray() {
        char[] chars = new char[count];
        getChars(0, count, chars, 0);
        return chars;
    }

    /** True for a string with the same characters. */
    public boolean equals(Object anObject) {
        if (this == anObject) {
            return true;
        }
        if (!(anObject instanceof String)) {
            return false;
        }
        String other = (String) anObject;
        if (other.count != count) {
            return false;
        }
        for (int i = 0; i < count; i++) {
            if (read(i) != other.read(i)) {
                return false;
            }
        }
        return true;
    }

    /** h = 31h + c over the characters, from 0; computed on every call. */
    public int hashCode() {
        int h = 0;
        for (int i = 0; i < count; i++) {
            h = 31 * h + read(i);
        }
        return h;
    }

    public boolean startsWith(String prefix, int toffset) {
        if (toffset < 0 || toffset > count - prefix.count) {
            return false;
        }
        for (int i = 0; i < prefix.count; i++) {
            if (read(toffset + i) != prefix.read(i)) {
                return false;
            }
        }
        return true;
    }

    public boolean startsWith(String prefix) {
        return startsWith(prefix, 0);
    }

    public boolean endsWith(String suffix) {
        return startsWith(suffix, count - suffix.count);
    }

    /** First index of ch at or after fromIndex (a negative fromIndex counts as 0), or -1. */
    public int indexOf(int ch, int fromIndex) {
        if (fromIndex < 0) {
            fromIndex = 0;
        }
        for (int i = fromIndex; i < count; i++) {
            if (read(i) == ch) {
                return i;
            }
        }
        return -1;
    }

    public int indexOf(int ch) {
        return indexOf(ch, 0);
    }

    /** Last index of ch at or before fromIndex (clamped to the last character), or -1. */
    public int lastIndexOf(int ch, int fromIndex) {
        if (fromIndex >= count) {
            fromIndex = count - 1;
        }
        for (int i = fromIndex; i >= 0; i--) {
            if (read(i) == ch) {
                return i;
            }
        }
        return -1;
    }

    public int lastIndexOf(int ch) {
        return lastIndexOf(ch, count - 1);
    }

    /**
     * First index of str at or after fromIndex, or -1. From index count or
     * beyond nothing is found, except the empty string inside the empty string.
     */
    public int indexOf(String str, int fromIndex) {
        int length = str.count;
        if (fromIndex >= count) {
            return count == 0 && fromIndex == 0 && length == 0 ? 0 : -1;
        }
        if (fromIndex < 0) {
            fromIndex = 0;
        }
        if (length == 0) {
            return fromIndex;
        }
        char first = str.read(0);
        int last = count - length;
        for (int i = fromIndex; i <= last; i++) {
            if (read(i) == first && startsWith(str, i)) {
                return i;
            }
        }
        return -1;
    }

    public int indexOf(String str) {
        return indexOf(str, 0);
    }

    /** The characters from beginIndex to endIndex (exclusive), sharing this string's storage. */
    public String substring(int beginIndex, int endIndex) {
        if (beginIndex < 0 || endIndex > count || beginIndex > endIndex) {
            throw new StringIndexOutOfBoundsException();
        }
        if (beginIndex == 0 && endIndex == count) {
            return this;
        }
        return new String(this, beginIndex, endIndex - beginIndex);
    }

    public String substring(int beginIndex) {
        return substring(beginIndex, count);
    }

    /** This string when oldChar does not occur, else a copy with every oldChar replaced. */
    public String replace(char oldChar, char newChar) {
        int first = indexOf(oldChar, 0);
        if (first < 0) {
            return this;
        }
        char[] chars = new char[count];
        getChars(0, first, chars, 0);
        for (int i = first; i < count; i++) {
            char c = read(i);
            chars[i] = c == oldChar ? newChar : c;
        }
        return new String(0, count, chars);
    }

    public String toString() {
        return this;
    }

    /** The canonical instance with these characters, from the image's or the runtime's intern table. */
    public native String intern();

    public static String valueOf(Object obj) {
        return obj == null ? "null" : obj.toString();
    }

    public static String valueOf(boolean b) {
        return b ? "true" : "false";
    }

    public static String valueOf(char c) {
        char[] chars = new char[1];
        chars[0] = c;
        return new String(0, 1, chars);
    }

    public static String valueOf(int i) {
        return Integer.toString(i, 10);
    }
}
