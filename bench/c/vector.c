/* The Java kernel's Vector as a C array of pointers to int boxes: capacity
 * 10, doubled when full, inserts and removes by memmove, the freed last slot
 * cleared; the same pseudo-random places and checksum. */
#include <stdlib.h>
#include <string.h>

#include "kernels.h"

enum { APPENDS = 20000, MOVES = 2000, SCANS = 20 };

struct vector {
  int32_t **data;
  int count;
  int capacity;
};

static uint32_t seed;

static int below(int bound) {
  seed = seed * 1103515245u + 12345u;
  return (int)((seed >> 1) % (uint32_t)bound);
}

static void ensure(struct vector *v, int min) {
  if (min <= v->capacity) return;
  int capacity = v->capacity * 2;
  if (capacity < min) capacity = min;
  v->data = realloc(v->data, (size_t)capacity * sizeof *v->data);
  v->capacity = capacity;
}

static void insert_at(struct vector *v, int32_t *item, int index) {
  ensure(v, v->count + 1);
  memmove(&v->data[index + 1], &v->data[index], (size_t)(v->count - index) * sizeof *v->data);
  v->data[index] = item;
  v->count++;
}

static void remove_at(struct vector *v, int index) {
  memmove(&v->data[index], &v->data[index + 1], (size_t)(v->count - index - 1) * sizeof *v->data);
  v->data[--v->count] = NULL;
}

uint32_t vector_run(void) {
  seed = 1;
  int32_t *boxes = malloc((APPENDS + MOVES) * sizeof *boxes);
  for (int i = 0; i < APPENDS + MOVES; i++) boxes[i] = i;
  struct vector v = {malloc(10 * sizeof(int32_t *)), 0, 10};
  for (int i = 0; i < APPENDS; i++) insert_at(&v, &boxes[i], v.count);
  for (int i = 0; i < MOVES; i++) insert_at(&v, &boxes[APPENDS + i], below(v.count + 1));
  for (int i = 0; i < MOVES; i++) remove_at(&v, below(v.count));
  uint32_t checksum = (uint32_t)v.count;
  for (int scan = 0; scan < SCANS; scan++) {
    for (int i = 0; i < v.count; i++) checksum = checksum * 31 + (uint32_t)*v.data[i];
  }
  free(v.data);
  free(boxes);
  return checksum;
}
