package java.util;

/**
 * The elements of a Vector from the first on. It takes no lock and reads
 * the vector's count and array at every call, so it follows changes the
 * vector makes while it is in use.
 */
final class VectorEnumerator implements Enumeration {
    private final Vector vector;
    private int index;

    VectorEnumerator(Vector vector) {
        this.vector = vector;
    }

    public boolean hasMoreElements() {
        return index < vector.elementCount;
    }

    public Object nextElement() {
        if (index >= vector.elementCount) {
            throw new NoSuchElementException();
        }
        return vector.elementData[index++];
    }
}
