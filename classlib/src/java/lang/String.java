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
 * change, so several of them may share one array. Every character is read
 * through read(), which knows both forms; code that needs an array copies.
 *
 * Canonical instances live in two intern tables: the image's (fixed, built
 * with the image) and the runtime's, a String[64] whose chains grow at their
 * head. Both are found by hashCode AND (length - 1).
 */
public final class String {
    /** Byte offset of element 0 in an array object. */
    private static final int ARRAY_BASE = 16;
    private static final int RUNTIME_BUCKETS = 64;

    private char[] value;
    private int offset;
    private int count;
    private String next;
    /** Set on the canonical instance of an intern table. */
    private boolean interned;
    /** Set by the image builder on every image string; never read here. */
    private byte imageMark;

    /** The image's intern table. */
    private static String[] imageTable;
    /**
     * Strings interned at run time; replaced as a whole when the class loader
     * resets it. Package access for tests of the insert race only.
     */
    static String[] runtimeTable;
    /** The default encoding is ISO-8859-1: one byte per character, without a converter. */
    private static boolean latin1;
    private static final String LATIN1_NAME = "ISO88591";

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

    /** Decodes length bytes from offset in the default encoding. */
    public String(byte[] bytes, int offset, int length) {
        checkBytes(bytes, offset, length);
        if (latin1) {
            setLatin1(bytes, offset, length);
        } else {
            setDecoded(com.torv.io.CharConv.getDefaultConverter().bytesToChars(bytes, offset, length));
        }
    }

    public String(byte[] bytes) {
        this(bytes, 0, bytes.length);
    }

    /** Decodes length bytes from offset in the named encoding. */
    public String(byte[] bytes, int offset, int length, String enc) throws java.io.UnsupportedEncodingException {
        checkBytes(bytes, offset, length);
        String name = com.torv.io.CharConv.normalizeName(enc);
        if (name.equals(LATIN1_NAME)) {
            setLatin1(bytes, offset, length);
        } else {
            setDecoded(com.torv.io.CharConv.getConverter(name).bytesToChars(bytes, offset, length));
        }
    }

    public String(byte[] bytes, String enc) throws java.io.UnsupportedEncodingException {
        this(bytes, 0, bytes.length, enc);
    }

    private static void checkBytes(byte[] bytes, int offset, int length) {
        if (offset < 0 || length < 0 || offset > bytes.length - length) {
            throw new StringIndexOutOfBoundsException();
        }
    }

    /** Each byte as the character U+0000 to U+00FF of the same value. */
    private void setLatin1(byte[] bytes, int offset, int length) {
        char[] chars = new char[length];
        com.torv.io.CharConvLatin1.widen(bytes, offset, length, chars, 0);
        setDecoded(chars);
    }

    /** Takes over an array that a converter made for this string alone. */
    private void setDecoded(char[] chars) {
        this.value = chars;
        this.offset = ARRAY_BASE;
        this.count = chars.length;
    }

    /** Shares the buffer's characters; the buffer copies before it changes them. */
    public String(StringBuffer buffer) {
        this(buffer.toString());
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

    /** Boot: takes the image's intern table and creates the runtime's. */
    static void initialize() {
        imageTable = imageInternTable();
        createInternTable();
        String encoding = System.getProperty("microedition.encoding");
        latin1 = encoding == null || com.torv.io.CharConv.normalizeName(encoding).equals(LATIN1_NAME);
    }

    /** A fresh, empty runtime intern table; earlier run-time canonical instances drop out of it. */
    static void createInternTable() {
        runtimeTable = new String[RUNTIME_BUCKETS];
        com.torv.vm.objects.InternTable.setTables(imageTable, runtimeTable);
    }

    /** Character index without a bounds check. */
    private char read(int index) {
        char[] chars = value;
        if (chars != null) {
            return chars[((offset - ARRAY_BASE) >> 1) + index];
        }
        return loadChar(offset + 2 * index);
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
        if (value != null) {
            System.arraycopy(value, ((offset - ARRAY_BASE) >> 1) + srcBegin, dst, dstBegin, length);
        } else if (length > 0) {
            // The characters lie outside the heap's arrays (in the image, or
            // in the code of a loaded suite): one block copy instead of a
            // load and a checked store per character.
            com.torv.vm.objects.ArrayCopy.copyCharsFrom(offset + 2 * srcBegin, dst, dstBegin, length);
        }
    }

    public char[] toCharArray() {
        char[] chars = new char[count];
        getChars(0, count, chars, 0);
        return chars;
    }

    /** The characters in the default encoding; under ISO-8859-1 anything above U+00FF becomes '?'. */
    public byte[] getBytes() {
        if (latin1) {
            return latin1Bytes();
        }
        return encode(com.torv.io.CharConv.getDefaultConverter());
    }

    /** The characters in the named encoding. */
    public byte[] getBytes(String enc) throws java.io.UnsupportedEncodingException {
        String name = com.torv.io.CharConv.normalizeName(enc);
        if (name.equals(LATIN1_NAME)) {
            return latin1Bytes();
        }
        return encode(com.torv.io.CharConv.getConverter(name));
    }

    private byte[] latin1Bytes() {
        byte[] bytes = new byte[count];
        for (int i = 0; i < count; i++) {
            char c = read(i);
            bytes[i] = (byte) (c < 0x100 ? c : '?');
        }
        return bytes;
    }

    /** Through a converter, which needs the characters in an array: the own one, or a copy for an image string. */
    private byte[] encode(com.torv.io.CharConv converter) {
        if (value != null) {
            return converter.charsToBytes(value, (offset - ARRAY_BASE) >> 1, count, false);
        }
        return converter.charsToBytes(toCharArray(), 0, count, false);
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
        return other.count == count && sameChars(other);
    }

    /** Character-wise equality with another string of the same count. */
    private boolean sameChars(String other) {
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
        // The count read once through length(): the loop counted up to a
        // length in a local reads each character with no bounds check.
        int n = length();
        for (int i = 0; i < n; i++) {
            h = 31 * h + read(i);
        }
        return h;
    }

    /** The difference of the first differing characters, else of the lengths. */
    public int compareTo(String anotherString) {
        if (this == anotherString) {
            return 0;
        }
        int shorter = count < anotherString.count ? count : anotherString.count;
        for (int i = 0; i < shorter; i++) {
            int difference = read(i) - anotherString.read(i);
            if (difference != 0) {
                return difference;
            }
        }
        return count - anotherString.count;
    }

    public boolean equalsIgnoreCase(String anotherString) {
        if (anotherString == null || anotherString.count != count) {
            return false;
        }
        return regionMatches(true, 0, anotherString, 0, count);
    }

    public boolean regionMatches(int toffset, String other, int ooffset, int len) {
        return regionMatches(false, toffset, other, ooffset, len);
    }

    /**
     * True when len characters from toffset match those of other from
     * ooffset; an empty or negative length always matches. Ignoring case,
     * two characters match when equal or equal in upper case.
     */
    public boolean regionMatches(boolean ignoreCase, int toffset, String other, int ooffset, int len) {
        if (len <= 0) {
            return true;
        }
        if (toffset < 0 || ooffset < 0 || toffset > count - len || ooffset > other.count - len) {
            return false;
        }
        for (int i = 0; i < len; i++) {
            char a = read(toffset + i);
            char b = other.read(ooffset + i);
            if (a != b && (!ignoreCase || Character.toUpperCase(a) != Character.toUpperCase(b))) {
                return false;
            }
        }
        return true;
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

    /** This string when str is empty, else both in a new array. */
    public String concat(String str) {
        if (str.count == 0) {
            return this;
        }
        char[] chars = new char[count + str.count];
        getChars(0, count, chars, 0);
        str.getChars(0, str.count, chars, count);
        return new String(0, chars.length, chars);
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

    /** Without the characters up to U+0020 at both ends; this string when there are none. */
    public String trim() {
        int begin = 0;
        int end = count;
        while (begin < end && read(begin) <= ' ') {
            begin++;
        }
        while (end > begin && read(end - 1) <= ' ') {
            end--;
        }
        return substring(begin, end);
    }

    /** This string when no character is lower case or uncased, else a mapped copy. */
    public String toUpperCase() {
        return convertCase(true);
    }

    /** This string when no character is upper case or uncased, else a mapped copy. */
    public String toLowerCase() {
        return convertCase(false);
    }

    /**
     * Keeps this string when every character already has the target case;
     * otherwise copies the part before the first other character as a block
     * and maps the rest. Digits and blanks have neither case, so they force
     * a copy.
     */
    private String convertCase(boolean upper) {
        int first = 0;
        while (first < count) {
            char c = read(first);
            if (upper ? !Character.isUpperCase(c) : !Character.isLowerCase(c)) {
                break;
            }
            first++;
        }
        if (first == count) {
            return this;
        }
        char[] chars = new char[count];
        getChars(0, first, chars, 0);
        for (int i = first; i < count; i++) {
            char c = read(i);
            chars[i] = upper ? Character.toUpperCase(c) : Character.toLowerCase(c);
        }
        return new String(0, count, chars);
    }

    public String toString() {
        return this;
    }

    /** The canonical instance with these characters, from the image's or the runtime's intern table. */
    public String intern() {
        return intern(true);
    }

    /**
     * The canonical instance with these characters. When there is none yet,
     * create makes one and links it into the runtime table; without create
     * the answer is null.
     *
     * Green threads can switch at every loop and call below, so the scan of
     * the runtime chain and the insert are joined by link(), which inserts
     * only when the chain's head is still the one the scan started from;
     * otherwise another thread changed the chain and the scan runs again.
     */
    String intern(boolean create) {
        if (interned) {
            return this;
        }
        int h = hashCode();
        String[] image = imageTable;
        String found = find(image[h & (image.length - 1)]);
        if (found != null) {
            return found;
        }
        String canonical = null;
        while (true) {
            String[] table = runtimeTable;
            int bucket = h & (table.length - 1);
            String head = table[bucket];
            found = find(head);
            if (found != null || !create) {
                return found;
            }
            if (canonical == null) {
                canonical = canonicalInstance();
            }
            if (link(table, bucket, head, canonical)) {
                return canonical;
            }
        }
    }

    /** The string with these characters on the chain from head, or null. */
    private String find(String head) {
        for (String s = head; s != null; s = s.next) {
            if (s.count == count && sameChars(s)) {
                return s;
            }
        }
        return null;
    }

    /**
     * This string when it can never move, else a pinned copy sharing its
     * characters: code and natives keep the addresses of canonical strings.
     * Nothing between the pin request and the allocation can switch threads
     * or allocate, so the request applies to this copy.
     */
    private String canonicalInstance() {
        if (com.torv.vm.heap.Heap.isImmovable(this)) {
            return this;
        }
        com.torv.vm.heap.Heap.pinNextAllocation();
        return new String(this);
    }

    /**
     * Links canonical at the head of table[bucket] when that table is still
     * the runtime table and the bucket still starts with expectedHead; false
     * otherwise. The body has no call and no backward branch, so no other
     * green thread runs between the test and the stores: two threads can
     * never both insert the same text.
     */
    static boolean link(String[] table, int bucket, String expectedHead, String canonical) {
        if (table != runtimeTable || table[bucket] != expectedHead) {
            return false;
        }
        canonical.next = expectedHead;
        canonical.interned = true;
        table[bucket] = canonical;
        return true;
    }

    /** String.valueOf(a) followed by String.valueOf(b). */
    static String concatObjects(Object a, Object b) {
        return new StringBuffer().append(a).append(b).toString();
    }

    public static String valueOf(Object obj) {
        return obj == null ? "null" : obj.toString();
    }

    public static String valueOf(char[] data) {
        return new String(data);
    }

    public static String valueOf(char[] data, int offset, int count) {
        return new String(data, offset, count);
    }

    public static String valueOf(float f) {
        return Float.toString(f);
    }

    public static String valueOf(double d) {
        return Double.toString(d);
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

    public static String valueOf(long l) {
        return Long.toString(l, 10);
    }

    /** The image's intern table (a String[] whose length is a power of two). */
    private static native String[] imageInternTable();

    /** The character at an absolute, even address inside the image's character pool. */
    private static native char loadChar(int address);


}
