package java.lang;

/**
 * Growable text. toString hands out strings over the buffer's own array
 * without copying; shared counts the leading characters that such strings
 * can see, and a change inside that part first moves the buffer to a fresh
 * array. Appends write only at or after count, which no string sees, so they
 * never copy for that reason. No method takes a lock.
 */
public final class StringBuffer {
    private char[] value;
    /** Characters in use. */
    private int count;
    /** Leading characters of value visible through strings made by toString; 0 when none. */
    private int shared;

    public StringBuffer() {
        this(16);
    }

    /** A negative capacity fails in the array allocation with NegativeArraySizeException. */
    public StringBuffer(int length) {
        value = new char[length];
    }

    public StringBuffer(String str) {
        this(str.length() + 16);
        append(str);
    }

    public int length() {
        return count;
    }

    public int capacity() {
        return value.length;
    }

    public void ensureCapacity(int minimumCapacity) {
        if (minimumCapacity > value.length) {
            grow(minimumCapacity);
        }
    }

    public char charAt(int index) {
        checkIndex(index);
        return value[index];
    }

    public void setCharAt(int index, char ch) {
        checkIndex(index);
        if (index < shared) {
            unshare();
        }
        value[index] = ch;
    }

    /** Copies the characters srcBegin (inclusive) to srcEnd (exclusive) into dst from dstBegin. */
    public void getChars(int srcBegin, int srcEnd, char[] dst, int dstBegin) {
        if (srcBegin < 0 || srcBegin > srcEnd || srcEnd > count || dstBegin < 0
                || dstBegin > dst.length - (srcEnd - srcBegin)) {
            throw new StringIndexOutOfBoundsException();
        }
        System.arraycopy(value, srcBegin, dst, dstBegin, srcEnd - srcBegin);
    }

    /** Truncates, or extends with U+0000 characters. */
    public void setLength(int newLength) {
        if (newLength < 0) {
            throw new StringIndexOutOfBoundsException();
        }
        if (newLength <= count) {
            count = newLength;
            if (newLength < shared) {
                unshare();
            }
            return;
        }
        if (newLength > value.length) {
            grow(newLength);
        }
        for (int i = count; i < newLength; i++) {
            value[i] = 0;
        }
        count = newLength;
    }

    /** Appends "null" for null. */
    public StringBuffer append(String str) {
        if (str == null) {
            str = "null";
        }
        int length = str.length();
        if (count + length > value.length) {
            grow(count + length);
        }
        str.getChars(0, length, value, count);
        count += length;
        return this;
    }

    public StringBuffer append(char[] str) {
        return append(str, 0, str.length);
    }

    public StringBuffer append(char[] str, int offset, int len) {
        if (count + len > value.length) {
            grow(count + len);
        }
        System.arraycopy(str, offset, value, count, len);
        count += len;
        return this;
    }

    public StringBuffer append(char c) {
        if (count >= value.length) {
            grow(count + 1);
        }
        value[count++] = c;
        return this;
    }

    public StringBuffer append(float f) {
        return append(String.valueOf(f));
    }

    public StringBuffer append(double d) {
        return append(String.valueOf(d));
    }

    public StringBuffer append(Object obj) {
        return append(String.valueOf(obj));
    }

    public StringBuffer append(boolean b) {
        return append(String.valueOf(b));
    }

    /** The text of String.valueOf(i), written straight into the array. */
    public StringBuffer append(int i) {
        int n = i < 0 ? i : -i;
        int end = count + Integer.decimalLength(n) + (i < 0 ? 1 : 0);
        if (end > value.length) {
            grow(end);
        }
        Integer.putDecimal(n, value, end);
        if (i < 0) {
            value[count] = '-';
        }
        count = end;
        return this;
    }

    public StringBuffer append(long l) {
        return append(String.valueOf(l));
    }

    /** Inserts "null" for null. */
    public StringBuffer insert(int offset, String str) {
        if (str == null) {
            str = "null";
        }
        int length = str.length();
        openGap(offset, length);
        str.getChars(0, length, value, offset);
        return this;
    }

    public StringBuffer insert(int offset, char[] str) {
        int length = str.length;
        openGap(offset, length);
        System.arraycopy(str, 0, value, offset, length);
        return this;
    }

    public StringBuffer insert(int offset, char c) {
        openGap(offset, 1);
        value[offset] = c;
        return this;
    }

    public StringBuffer insert(int offset, float f) {
        return insert(offset, String.valueOf(f));
    }

    public StringBuffer insert(int offset, double d) {
        return insert(offset, String.valueOf(d));
    }

    public StringBuffer insert(int offset, Object obj) {
        return insert(offset, String.valueOf(obj));
    }

    public StringBuffer insert(int offset, boolean b) {
        return insert(offset, String.valueOf(b));
    }

    public StringBuffer insert(int offset, int i) {
        return insert(offset, String.valueOf(i));
    }

    public StringBuffer insert(int offset, long l) {
        return insert(offset, String.valueOf(l));
    }

    /** Removes start (inclusive) to end (exclusive); end is clamped to the length. */
    public StringBuffer delete(int start, int end) {
        if (end > count) {
            end = count;
        }
        if (start < 0 || start > end) {
            throw new StringIndexOutOfBoundsException();
        }
        if (start == end) {
            return this;
        }
        int tail = count - end;
        prepareChange(start, count - (end - start));
        System.arraycopy(value, end, value, start, tail);
        return this;
    }

    public StringBuffer deleteCharAt(int index) {
        checkIndex(index);
        int tail = count - index - 1;
        prepareChange(index, count - 1);
        System.arraycopy(value, index + 1, value, index, tail);
        return this;
    }

    public StringBuffer reverse() {
        prepareChange(0, count);
        for (int i = 0, j = count - 1; i < j; i++, j--) {
            char c = value[i];
            value[i] = value[j];
            value[j] = c;
        }
        return this;
    }

    /** A string over this buffer's characters; later changes to the buffer do not show in it. */
    public String toString() {
        if (count > shared) {
            shared = count;
        }
        return new String(0, count, value);
    }

    private void checkIndex(int index) {
        if (index < 0 || index >= count) {
            throw new StringIndexOutOfBoundsException();
        }
    }

    /** Makes room for length characters at offset (0..count), moving the tail up. */
    private void openGap(int offset, int length) {
        if (offset < 0 || offset > count) {
            throw new StringIndexOutOfBoundsException();
        }
        int tail = count - offset;
        prepareChange(offset, count + length);
        System.arraycopy(value, offset, value, offset + length, tail);
    }

    /**
     * Before a change from index onward that leaves newCount characters:
     * grows when the array is too small, else moves off an array that
     * strings see at index or later; then sets the count.
     */
    private void prepareChange(int index, int newCount) {
        if (newCount > value.length) {
            grow(newCount);
        } else if (shared > index) {
            unshare();
        }
        count = newCount;
    }

    /**
     * Moves to a larger array of at least minimum characters: twice the old
     * capacity plus two, or minimum when that is not larger. The old array
     * stays with the strings made from it.
     */
    private void grow(int minimum) {
        int capacity = (value.length + 1) * 2;
        if (capacity < minimum) {
            capacity = minimum;
        }
        moveTo(new char[capacity]);
    }

    /**
     * Moves to a fresh array of the same capacity before a change inside the
     * shared part. The strings over the old array see only its first shared
     * characters, so the rest of it goes back to the heap.
     */
    private void unshare() {
        char[] old = value;
        int visible = shared;
        moveTo(new char[old.length]);
        if (visible < old.length) {
            com.torv.vm.heap.Heap.shrinkArray(old, visible);
        }
    }

    private void moveTo(char[] chars) {
        System.arraycopy(value, 0, chars, 0, count);
        value = chars;
        shared = 0;
    }

}
