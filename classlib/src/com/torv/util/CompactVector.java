package com.torv.util;

import java.util.Enumeration;
import java.util.NoSuchElementException;

/**
 * An unsynchronized growable list of objects that is its own enumeration:
 * the cursor walks the list itself, and inserts and removes before it keep
 * it on the same element. Callers set {@link #cursor} to 0 before they
 * enumerate and read {@link #elementCount} as the size. Slots at or past
 * the count hold null.
 */
public class CompactVector implements Enumeration {
    /** Growth step when full; 0 (or less) doubles the capacity. */
    private int capacityIncrement;
    /** Number of elements. */
    public int elementCount;
    private Object[] elementData;
    /** Index of the element the enumeration returns next. */
    public int cursor;

    public CompactVector() {
        this(10, 0);
    }

    public CompactVector(int capacity, int increment) {
        elementData = new Object[capacity < 1 ? 1 : capacity];
        capacityIncrement = increment;
    }

    /** A list over the array itself: every slot counts as an element. */
    public CompactVector(Object[] array) {
        elementData = array;
        elementCount = array.length;
    }

    public void addElement(Object obj) {
        if (elementCount == elementData.length) {
            grow(elementCount + 1);
        }
        elementData[elementCount++] = obj;
    }

    /**
     * Stores obj into the first null slot of the whole array, below the
     * count or past it, else appends it; returns the index used.
     */
    public int addToFreeSlot(Object obj) {
        Object[] data = elementData;
        for (int i = 0; i < data.length; i++) {
            if (data[i] == null) {
                data[i] = obj;
                if (i >= elementCount) {
                    elementCount = i + 1;
                }
                return i;
            }
        }
        addElement(obj);
        return elementCount - 1;
    }

    public void insertElementAt(Object obj, int index) {
        if (index < 0 || index > elementCount) {
            throw new ArrayIndexOutOfBoundsException();
        }
        if (elementCount == elementData.length) {
            grow(elementCount + 1);
        }
        System.arraycopy(elementData, index, elementData, index + 1, elementCount - index);
        elementData[index] = obj;
        elementCount++;
        if (cursor > index) {
            cursor++;
        }
    }

    public void removeElementAt(int index) {
        checkIndex(index);
        int tail = elementCount - index - 1;
        System.arraycopy(elementData, index + 1, elementData, index, tail);
        elementData[--elementCount] = null;
        if (cursor > index) {
            cursor--;
        }
    }

    /** Removes the first element that is obj itself; whether there was one. */
    public boolean removeElement(Object obj) {
        int index = indexOfIdentical(obj, 0);
        if (index < 0) {
            return false;
        }
        removeElementAt(index);
        return true;
    }

    public void removeAllElements() {
        for (int i = 0; i < elementCount; i++) {
            elementData[i] = null;
        }
        elementCount = 0;
    }

    public Object elementAt(int index) {
        checkIndex(index);
        return elementData[index];
    }

    public void setElementAt(Object obj, int index) {
        checkIndex(index);
        elementData[index] = obj;
    }

    public Object firstElement() {
        if (elementCount == 0) {
            throw new NoSuchElementException();
        }
        return elementData[0];
    }

    public Object lastElement() {
        if (elementCount == 0) {
            throw new NoSuchElementException();
        }
        return elementData[elementCount - 1];
    }

    /**
     * The first index from start (0 when negative) whose element obj
     * equals, null found by identity; -1 if none.
     */
    public int indexOf(Object obj, int start) {
        if (obj == null) {
            return indexOfIdentical(null, start);
        }
        for (int i = start < 0 ? 0 : start; i < elementCount; i++) {
            if (obj.equals(elementData[i])) {
                return i;
            }
        }
        return -1;
    }

    /** The first index from start (0 when negative) holding obj itself; -1 if none. */
    public int indexOfIdentical(Object obj, int start) {
        for (int i = start < 0 ? 0 : start; i < elementCount; i++) {
            if (elementData[i] == obj) {
                return i;
            }
        }
        return -1;
    }

    public boolean contains(Object obj) {
        return indexOf(obj, 0) >= 0;
    }

    public boolean isEmpty() {
        return elementCount == 0;
    }

    public int size() {
        return elementCount;
    }

    public void ensureCapacity(int min) {
        if (min > elementData.length) {
            grow(min);
        }
    }

    public void copyInto(Object[] array) {
        if (array.length < elementCount) {
            throw new ArrayIndexOutOfBoundsException();
        }
        System.arraycopy(elementData, 0, array, 0, elementCount);
    }

    /** A new list with this one's capacity, increment and elements. */
    public Object clone() {
        CompactVector copy = new CompactVector(elementData.length, capacityIncrement);
        System.arraycopy(elementData, 0, copy.elementData, 0, elementCount);
        copy.elementCount = elementCount;
        return copy;
    }

    /**
     * Copies the increment, the count and the elements into list (a new
     * one when null), growing it as needed; returns it.
     */
    public CompactVector copyTo(CompactVector list) {
        if (list == null) {
            list = new CompactVector(elementCount, capacityIncrement);
        }
        if (list == this) {
            return list;
        }
        list.capacityIncrement = capacityIncrement;
        list.ensureCapacity(elementCount);
        Object[] target = list.elementData;
        System.arraycopy(elementData, 0, target, 0, elementCount);
        for (int i = elementCount; i < list.elementCount; i++) {
            target[i] = null;
        }
        list.elementCount = elementCount;
        return list;
    }

    public boolean hasMoreElements() {
        return cursor < elementCount;
    }

    public Object nextElement() {
        if (cursor >= elementCount) {
            throw new NoSuchElementException();
        }
        return elementData[cursor++];
    }

    public String toString() {
        StringBuffer text = new StringBuffer("[ ");
        for (int i = 0; i < elementCount; i++) {
            if (i > 0) {
                text.append(", ");
            }
            text.append(elementData[i]);
        }
        return text.append(" ]").toString();
    }

    private void checkIndex(int index) {
        if (index < 0 || index >= elementCount) {
            throw new ArrayIndexOutOfBoundsException();
        }
    }

    /**
     * Grows the array to hold at least min elements: by whole increments,
     * or by doubling without one. An empty array (a list over a 0-length
     * array) doubles from 1, so growth always reaches min.
     */
    private void grow(int min) {
        int capacity = elementData.length;
        int grown;
        if (capacityIncrement > 0) {
            grown = capacity + capacityIncrement * ((min - capacity - 1) / capacityIncrement + 1);
        } else {
            grown = capacity < 1 ? 1 : capacity;
            while (grown < min && grown > 0) {
                grown <<= 1;
            }
        }
        if (grown < min) {
            // The step overflowed: take exactly what was asked.
            grown = min;
        }
        Object[] data = new Object[grown];
        System.arraycopy(elementData, 0, data, 0, elementCount);
        elementData = data;
    }
}
