package com.torv.test;

/** Exercises the CLDC pipeline: loops, switches and handlers need StackMap frames. */
public final class Branches {
    static int sum(int[] values) {
        int total = 0;
        for (int i = 0; i < values.length; i++) {
            total += values[i];
        }
        return total;
    }

    static int classify(int key) {
        switch (key) {
            case 1: return 10;
            case 2: return 20;
            case 1000: return 30;
            default: return key < 0 ? -1 : 0;
        }
    }

    static int guarded(Object o) {
        try {
            return o.hashCode();
        } catch (Throwable t) {
            return 0;
        } finally {
            sum(new int[0]);
        }
    }

    private Branches() {
    }
}
