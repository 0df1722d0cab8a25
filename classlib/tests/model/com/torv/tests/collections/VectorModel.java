package com.torv.tests.collections;

/**
 * The capacity rule of the class library's Vector: growing to a minimum m
 * adds the increment when it is positive, else doubles, and takes m when
 * that is still less. Only the counts are modelled.
 */
final class VectorModel {
    private int capacity;
    private final int increment;
    private int size;

    VectorModel(int capacity, int increment) {
        this.capacity = capacity;
        this.increment = increment;
    }

    private void ensure(int min) {
        if (min > capacity) {
            int grown = increment > 0 ? capacity + increment : capacity * 2;
            capacity = Math.max(grown, min);
        }
    }

    /** Applies one operation: add, insert, trim, ensure=K or size=K. */
    void apply(String op) {
        if (op.equals("add") || op.equals("insert") || op.equals("push")) {
            ensure(size + 1);
            size++;
        } else if (op.equals("trim")) {
            capacity = size;
        } else if (op.startsWith("ensure=")) {
            ensure(Integer.parseInt(op.substring(7)));
        } else if (op.startsWith("size=")) {
            int n = Integer.parseInt(op.substring(5));
            ensure(n);
            size = n;
        } else {
            throw new IllegalArgumentException("unknown operation " + op);
        }
    }

    int capacity() {
        return capacity;
    }

    int size() {
        return size;
    }
}
