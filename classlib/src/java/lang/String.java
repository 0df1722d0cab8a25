package java.lang;

/** Immutable UTF-16 text. Skeleton: behaviour arrives with the class library. */
public final class String {
    private char[] value;
    private int offset;
    private int count;

    public int length() {
        return count;
    }
}
