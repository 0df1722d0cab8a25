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

    public char charAt(int index) {
        if (index < 0 || index >= count) {
            throw new StringIndexOutOfBoundsException();
        }
        return value[index];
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

    public StringBuffer append(char c) {
        if (count >= value.length) {
            grow(count + 1);
        }
        value[count++] = c;
        return this;
    }

    public StringBuffer append(Object obj) {
        return append(String.valueOf(obj));
    }

    public StringBuffer append(boolean b) {
        return append(String.valueOf(b));
    }

    public StringBuffer append(int i) {
        return append(String.valueOf(i));
    }

    /** A string over this buffer's characters; later changes to the buffer do not show in it. */
    public String toString() {
        if (count > shared) {
            shared = count;
        }
        return new String(0, count, value);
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

    /** Moves to a fresh array of the same capacity before a change inside the shared part. */
    private void unshare() {
        moveTo(new char[value.length]);
    }

    private void moveTo(char[] chars) {
        System.arraycopy(value, 0, chars, 0, count);
        value = chars;
        shared = 0;
    }
}
