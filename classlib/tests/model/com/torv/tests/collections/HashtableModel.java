package com.torv.tests.collections;

import java.util.ArrayList;
import java.util.LinkedList;
import java.util.List;

/**
 * The class library's hash table as its layout is defined, written plainly
 * on the JDK: a power-of-two list of buckets, each a list with its head
 * first; the bucket of h is (h * 0x6AC593A3) >>> (32 - log2(length)); a put
 * of a new key when the count has reached three quarters of the length
 * doubles the table first, walking the old buckets from the last and each
 * chain from its head. Keys are equal when their texts are.
 */
final class HashtableModel {
    record Key(String text, int hash) {
    }

    private record Entry(Key key, String value) {
    }

    private List<LinkedList<Entry>> buckets;
    private int count;
    private int threshold;
    private int bits;

    /** A table sized for capacity keys; a negative capacity stands for the no-argument constructor (16). */
    HashtableModel(int capacity) {
        int c = capacity < 0 ? 16 : capacity;
        threshold = 3 * c / 4;
        bits = 1;
        while ((1L << bits) < c) {
            bits++;
        }
        buckets = emptyBuckets(1 << bits);
    }

    private static List<LinkedList<Entry>> emptyBuckets(int n) {
        List<LinkedList<Entry>> list = new ArrayList<>(n);
        for (int i = 0; i < n; i++) {
            list.add(new LinkedList<>());
        }
        return list;
    }

    private int bucket(int hash) {
        return (hash * 0x6AC593A3) >>> (32 - bits);
    }

    void put(Key key, String value) {
        LinkedList<Entry> chain = buckets.get(bucket(key.hash()));
        for (int i = 0; i < chain.size(); i++) {
            if (chain.get(i).key().text().equals(key.text())) {
                chain.set(i, new Entry(chain.get(i).key(), value));
                return;
            }
        }
        if (count >= threshold) {
            List<LinkedList<Entry>> old = buckets;
            bits++;
            buckets = emptyBuckets(old.size() * 2);
            threshold = 3 * buckets.size() / 4;
            for (int i = old.size() - 1; i >= 0; i--) {
                for (Entry e : old.get(i)) {
                    buckets.get(bucket(e.key().hash())).addFirst(e);
                }
            }
            put(key, value);
            return;
        }
        chain.addFirst(new Entry(key, value));
        count++;
    }

    void remove(Key key) {
        buckets.get(bucket(key.hash())).removeIf(e -> e.key().text().equals(key.text()));
        count = 0;
        for (List<Entry> chain : buckets) {
            count += chain.size();
        }
    }

    /** The keys in enumeration order: buckets from the last to the first, each chain from its head. */
    List<Key> enumerationOrder() {
        List<Key> keys = new ArrayList<>();
        for (int i = buckets.size() - 1; i >= 0; i--) {
            for (Entry e : buckets.get(i)) {
                keys.add(e.key());
            }
        }
        return keys;
    }

    /** The text form: buckets from the first to the last, each chain from its head. */
    String text() {
        StringBuilder s = new StringBuilder("{");
        for (List<Entry> chain : buckets) {
            for (Entry e : chain) {
                if (s.length() > 1) {
                    s.append(", ");
                }
                s.append(e.key().text()).append('=').append(e.value());
            }
        }
        return s.append('}').toString();
    }
}
