/* Quicksort of 200 000 pseudo-random ints, several rounds over one array. */
#include <stdlib.h>

#include "kernels.h"

/* Fills an array from a linear congruential generator, sorts it in place, checks the order and
   mixes the smallest, middle and largest values into the checksum. The seed runs on between
   rounds, so each round sorts new data. */
enum { SIZE = 200000, ROUNDS = 4 };

/* Hoare partition around the middle element; recursion on both sides. */
static void sort(int32_t *a, int low, int high) {
  if (low >= high) return;
  int32_t pivot = a[(int)((unsigned)(low + high) >> 1)];
  int i = low;
  int j = high;
  while (i <= j) {
    while (a[i] < pivot) i++;
    while (a[j] > pivot) j--;
    /* Equal elements are swapped too, so both indexes move past them and the loop ends with j
       below i, leaving two smaller ranges. */
    if (i <= j) {
      int32_t t = a[i];
      a[i] = a[j];
      a[j] = t;
      i++;
      j--;
    }
  }
  sort(a, low, j);
  sort(a, i, high);
}

uint32_t quicksort_run(void) {
  int32_t *a = malloc(SIZE * sizeof *a);
  uint32_t seed = 42;
  uint32_t checksum = 0;
  for (int round = 0; round < ROUNDS; round++) {
    for (int i = 0; i < SIZE; i++) {
      seed = seed * 1103515245u + 12345u;
      a[i] = (int32_t)(seed >> 1);
    }
    sort(a, 0, SIZE - 1);
    for (int i = 1; i < SIZE; i++) {
      if (a[i - 1] > a[i]) {
        free(a);
        return (uint32_t)-1;
      }
    }
    checksum = checksum * 31 + (uint32_t)a[0] + (uint32_t)a[SIZE / 2] + (uint32_t)a[SIZE - 1];
  }
  free(a);
  return checksum;
}
