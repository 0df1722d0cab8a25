package com.torv.util;

import java.util.Vector;

/**
 * String pairs kept in insertion order, looked up by a linear search for
 * the first equal key. Writers hold the table's monitor; readers rely on
 * the vectors' own locking.
 */
public class OrderedTable {
    private final Vector keys = new Vector(10, 0);
    private final Vector values = new Vector(10, 0);

    /** Appends the pair without looking for the key. */
    public synchronized void add(String key, String value) {
        keys.addElement(key);
        values.addElement(value);
    }

    /**
     * Replaces the value of the first key equal to key and returns the old
     * value, or appends the pair and returns null.
     */
    public synchronized String put(String key, String value) {
        int index = keys.indexOf(key);
        if (index < 0) {
            keys.addElement(key);
            values.addElement(value);
            return null;
        }
        String old = (String) values.elementAt(index);
        values.setElementAt(value, index);
        return old;
    }

    /** Replaces the value at a position and returns the old one. */
    public synchronized String setValueAt(int index, String value) {
        String old = (String) values.elementAt(index);
        values.setElementAt(value, index);
        return old;
    }

    /** The value of the first key equal to key, or null. */
    public String get(String key) {
        if (key == null) {
            throw new NullPointerException();
        }
        int index = keys.indexOf(key);
        return index < 0 ? null : (String) values.elementAt(index);
    }

    public String keyAt(int index) {
        return (String) keys.elementAt(index);
    }

    public String valueAt(int index) {
        return (String) values.elementAt(index);
    }

    public int size() {
        return keys.size();
    }
}
