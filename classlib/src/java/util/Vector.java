package java.util;

/**
 * A growable array of objects. The methods that change or walk the array
 * hold the vector's monitor; capacity, size, isEmpty, elements, contains,
 * indexOf(Object) and lastIndexOf(Object) take no lock themselves.
 *
 * The locking methods call one another only through the private steps
 * below, never through another locking method: entering a monitor the
 * thread already holds inflates it, and an inflated monitor stays so.
 */
public class Vector {
    protected Object[] elementData;
    protected int elementCount;
    protected int capacityIncrement;

    public Vector(int initialCapacity, int capacityIncrement) {
        if (initialCapacity < 0) {
            throw new IllegalArgumentException();
        }
        this.elementData = new Object[initialCapacity];
        this.capacityIncrement = capacityIncrement;
    }

    public Vector(int initialCapacity) {
        this(initialCapacity, 0);
    }

    public Vector() {
        this(10);
    }

    /** Copies from the last element down to the first, each store checked. */
    public synchronized void copyInto(Object[] anArray) {
        for (int i = elementCount - 1; i >= 0; i--) {
            anArray[i] = elementData[i];
        }
    }

    public synchronized void trimToSize() {
        if (elementCount < elementData.length) {
            Object[] trimmed = new Object[elementCount];
            System.arraycopy(elementData, 0, trimmed, 0, elementCount);
            elementData = trimmed;
        }
    }

    public synchronized void ensureCapacity(int minCapacity) {
        if (minCapacity > elementData.length) {
            grow(minCapacity);
        }
    }

    /**
     * A negative size fails in the array bounds check of the first cleared
     * slot, before anything changes.
     */
    public synchronized void setSize(int newSize) {
        if (newSize > elementData.length) {
            grow(newSize);
        }
        for (int i = newSize; i < elementCount; i++) {
            elementData[i] = null;
        }
        elementCount = newSize;
    }

    public int capacity() {
        return elementData.length;
    }

    public int size() {
        return elementCount;
    }

    public boolean isEmpty() {
        return elementCount == 0;
    }

    public Enumeration elements() {
        return new VectorEnumerator(this);
    }

    public boolean contains(Object elem) {
        return indexOf(elem, 0) >= 0;
    }

    public int indexOf(Object elem) {
        return indexOf(elem, 0);
    }

    /** A negative start fails in the array bounds check. */
    public synchronized int indexOf(Object elem, int index) {
        return find(elem, index);
    }

    public int lastIndexOf(Object elem) {
        return lastIndexOf(elem, elementCount - 1);
    }

    public synchronized int lastIndexOf(Object elem, int index) {
        return findLast(elem, index);
    }

    /** Indexes at or past the count become -1, so the array bounds check rejects them. */
    public synchronized Object elementAt(int index) {
        if (index >= elementCount) {
            index = -1;
        }
        return elementData[index];
    }

    public synchronized Object firstElement() {
        if (elementCount == 0) {
            throw new NoSuchElementException();
        }
        return elementData[0];
    }

    public synchronized Object lastElement() {
        if (elementCount == 0) {
            throw new NoSuchElementException();
        }
        return elementData[elementCount - 1];
    }

    public synchronized void setElementAt(Object obj, int index) {
        if (index >= elementCount) {
            index = -1;
        }
        elementData[index] = obj;
    }

    public synchronized void removeElementAt(int index) {
        removeAt(index);
    }

    /** A negative index fails in System.arraycopy. */
    public synchronized void insertElementAt(Object obj, int index) {
        if (index > elementCount) {
            throw new ArrayIndexOutOfBoundsException();
        }
        if (elementCount + 1 > elementData.length) {
            grow(elementCount + 1);
        }
        System.arraycopy(elementData, index, elementData, index + 1, elementCount - index);
        elementData[index] = obj;
        elementCount++;
    }

    public synchronized void addElement(Object obj) {
        if (elementCount + 1 > elementData.length) {
            grow(elementCount + 1);
        }
        elementData[elementCount++] = obj;
    }

    public synchronized boolean removeElement(Object obj) {
        int i = find(obj, 0);
        if (i < 0) {
            return false;
        }
        removeAt(i);
        return true;
    }

    /** The count drops first, so a reader without the lock never sees a cleared slot as used. */
    public synchronized void removeAllElements() {
        int used = elementCount;
        elementCount = 0;
        for (int i = 0; i < used; i++) {
            elementData[i] = null;
        }
    }

    public synchronized String toString() {
        StringBuffer text = new StringBuffer();
        text.append('[');
        for (int i = 0; i < elementCount; i++) {
            if (i > 0) {
                text.append(", ");
            }
            text.append(String.valueOf(elementData[i]));
        }
        return text.append(']').toString();
    }

    /** The first index from index on holding elem: null by identity, else elem.equals(element). */
    final int find(Object elem, int index) {
        if (elem == null) {
            for (int i = index; i < elementCount; i++) {
                if (elementData[i] == null) {
                    return i;
                }
            }
        } else {
            for (int i = index; i < elementCount; i++) {
                if (elem.equals(elementData[i])) {
                    return i;
                }
            }
        }
        return -1;
    }

    /** The last index at or below index holding elem; -1 below 0. */
    final int findLast(Object elem, int index) {
        if (index >= elementCount) {
            throw new IndexOutOfBoundsException();
        }
        if (elem == null) {
            for (int i = index; i >= 0; i--) {
                if (elementData[i] == null) {
                    return i;
                }
            }
        } else {
            for (int i = index; i >= 0; i--) {
                if (elem.equals(elementData[i])) {
                    return i;
                }
            }
        }
        return -1;
    }

    /** Shifts the tail down over index and clears the freed last slot. */
    final void removeAt(int index) {
        if (index < 0 || index >= elementCount) {
            throw new ArrayIndexOutOfBoundsException();
        }
        int tail = elementCount - index - 1;
        if (tail > 0) {
            System.arraycopy(elementData, index + 1, elementData, index, tail);
        }
        elementData[--elementCount] = null;
    }

    /**
     * Grows the array for at least min elements: by the increment when it is
     * positive, else to twice the capacity, and to min when that is less.
     */
    private void grow(int min) {
        Object[] old = elementData;
        int capacity = capacityIncrement > 0 ? old.length + capacityIncrement : old.length * 2;
        if (capacity < min) {
            capacity = min;
        }
        Object[] grown = new Object[capacity];
        System.arraycopy(old, 0, grown, 0, elementCount);
        elementData = grown;
    }
}
