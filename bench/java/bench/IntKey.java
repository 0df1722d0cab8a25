package bench;

/**
 * An int key with value equality. java.lang.Integer has no hashCode or
 * equals of its own yet, so the table cannot be keyed by Integer itself.
 */
final class IntKey {
    final int value;

    IntKey(int value) {
        this.value = value;
    }

    public int hashCode() {
        return value;
    }

    public boolean equals(Object other) {
        return other instanceof IntKey && ((IntKey) other).value == value;
    }
}
