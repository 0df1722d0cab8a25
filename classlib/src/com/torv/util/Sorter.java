package com.torv.util;

/**
 * In-place quicksorts. The pivot is the last element of the range; the
 * partition moves a hole between the two scans, so elements equal to the
 * pivot never cross it. Only the smaller side is sorted by recursion and
 * the larger by the loop, which keeps the depth within log2(n) frames
 * whatever the input order (sorted input partitions as unevenly as it can).
 */
public final class Sorter {
    public static void sort(int[] a) {
        sort(a, 0, a.length - 1);
    }

    private static void sort(int[] a, int lo, int hi) {
        while (lo < hi) {
            int pivot = a[hi];
            int i = lo - 1;
            int j = hi;
            while (i < j) {
                i++;
                while (i < j && a[i] <= pivot) {
                    i++;
                }
                if (i == j) {
                    break;
                }
                a[j] = a[i];
                j--;
                while (j > i && a[j] >= pivot) {
                    j--;
                }
                if (j == i) {
                    break;
                }
                a[i] = a[j];
            }
            a[i] = pivot;
            if (i - lo < hi - i) {
                sort(a, lo, i - 1);
                lo = i + 1;
            } else {
                sort(a, i + 1, hi);
                hi = i - 1;
            }
        }
    }

    /**
     * Sorts all elements of v by comparator, an {@link Ordering}
     * (ClassCastException for anything else), reading and writing them
     * through elementAt and setElementAt.
     */
    public static void sortVector(CompactVector v, Object comparator) {
        sort(v, (Ordering) comparator, 0, v.size() - 1);
    }

    private static void sort(CompactVector v, Ordering order, int lo, int hi) {
        while (lo < hi) {
            Object pivot = v.elementAt(hi);
            int i = lo - 1;
            int j = hi;
            while (i < j) {
                i++;
                while (i < j && order.compare(v.elementAt(i), pivot) <= 0) {
                    i++;
                }
                if (i == j) {
                    break;
                }
                v.setElementAt(v.elementAt(i), j);
                j--;
                while (j > i && order.compare(v.elementAt(j), pivot) >= 0) {
                    j--;
                }
                if (j == i) {
                    break;
                }
                v.setElementAt(v.elementAt(j), i);
            }
            v.setElementAt(pivot, i);
            if (i - lo < hi - i) {
                sort(v, order, lo, i - 1);
                lo = i + 1;
            } else {
                sort(v, order, i + 1, hi);
                hi = i - 1;
            }
        }
    }

    private Sorter() {
    }
}
