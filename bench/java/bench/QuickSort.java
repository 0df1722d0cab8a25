package bench;

/** Quicksort of 200 000 pseudo-random ints, several rounds over one array. */
final class QuickSort {
    static final int SIZE = 200000;
    static final int ROUNDS = 4;

    static int run() {
        int[] a = new int[SIZE];
        int seed = 42;
        int checksum = 0;
        for (int round = 0; round < ROUNDS; round++) {
            for (int i = 0; i < SIZE; i++) {
                seed = seed * 1103515245 + 12345;
                a[i] = seed >>> 1;
            }
            sort(a, 0, SIZE - 1);
            for (int i = 1; i < SIZE; i++) {
                if (a[i - 1] > a[i]) {
                    return -1;
                }
            }
            checksum = checksum * 31 + a[0] + a[SIZE / 2] + a[SIZE - 1];
        }
        return checksum;
    }

    /** Hoare partition around the middle element; recursion on both sides. */
    static void sort(int[] a, int low, int high) {
        if (low >= high) {
            return;
        }
        int pivot = a[(low + high) >>> 1];
        int i = low;
        int j = high;
        while (i <= j) {
            while (a[i] < pivot) {
                i++;
            }
            while (a[j] > pivot) {
                j--;
            }
            if (i <= j) {
                int t = a[i];
                a[i] = a[j];
                a[j] = t;
                i++;
                j--;
            }
        }
        sort(a, low, j);
        sort(a, i, high);
    }
}
