/* The Java kernel's table with int keys and values, laid out as
 * java.util.Hashtable is: a power-of-two array of chains, the bucket of a
 * hash the top bits of hash * 0x6AC593A3, doubling when a new key arrives
 * at a load of 3/4, starting at 16 buckets. An int key hashes to itself. */
#include <stdlib.h>

#include "kernels.h"

enum { KEYS = 20000, ROUNDS = 20 };

struct entry {
  int32_t hash;
  int32_t key;
  int32_t value;
  struct entry *next;
};

struct table {
  struct entry **buckets;
  int length;
  int count;
  int threshold;
  int shift;
};

static void table_init(struct table *t) {
  t->length = 16;
  t->buckets = calloc((size_t)t->length, sizeof *t->buckets);
  t->count = 0;
  t->threshold = (3 * 16) >> 2;
  t->shift = 32 - 4;
}

static int index_of(int32_t hash, int shift) { return (int)(((uint32_t)hash * 0x6AC593A3u) >> shift); }

static struct entry *table_get(const struct table *t, int32_t key) {
  for (struct entry *e = t->buckets[index_of(key, t->shift)]; e != NULL; e = e->next) {
    if (e->hash == key && e->key == key) return e;
  }
  return NULL;
}

/* Twice the buckets; the old ones from the last, each chain from its head,
 * every entry linked at the head of its new bucket. */
static void rehash(struct table *t) {
  int length = t->length * 2;
  int shift = t->shift - 1;
  struct entry **buckets = calloc((size_t)length, sizeof *buckets);
  for (int i = t->length - 1; i >= 0; i--) {
    struct entry *e = t->buckets[i];
    while (e != NULL) {
      struct entry *next = e->next;
      int index = index_of(e->hash, shift);
      e->next = buckets[index];
      buckets[index] = e;
      e = next;
    }
  }
  free(t->buckets);
  t->buckets = buckets;
  t->length = length;
  t->shift = shift;
  t->threshold = (3 * length) >> 2;
}

static void table_put(struct table *t, int32_t key, int32_t value) {
  int index = index_of(key, t->shift);
  for (struct entry *e = t->buckets[index]; e != NULL; e = e->next) {
    if (e->hash == key && e->key == key) {
      e->value = value;
      return;
    }
  }
  if (t->count >= t->threshold) {
    rehash(t);
    index = index_of(key, t->shift);
  }
  struct entry *e = malloc(sizeof *e);
  e->hash = key;
  e->key = key;
  e->value = value;
  e->next = t->buckets[index];
  t->buckets[index] = e;
  t->count++;
}

/* Unlinks the key's entry and returns it (the caller frees it), or NULL. */
static struct entry *table_remove(struct table *t, int32_t key) {
  struct entry **link = &t->buckets[index_of(key, t->shift)];
  for (struct entry *e = *link; e != NULL; link = &e->next, e = e->next) {
    if (e->hash == key && e->key == key) {
      *link = e->next;
      t->count--;
      return e;
    }
  }
  return NULL;
}
static int32_t key(int i) { return (int32_t)((uint32_t)i * 40503u ^ 0x5bd1e995u); }

uint32_t hashtable_run(void) {
  struct table t;
  table_init(&t);
  for (int i = 0; i < KEYS; i++) table_put(&t, key(i), i);
  uint32_t checksum = (uint32_t)t.count;
  for (int round = 0; round < ROUNDS; round++) {
    for (int i = 0; i < KEYS; i++) {
      checksum += (uint32_t)table_get(&t, key(i))->value;
      if (table_get(&t, key(i + KEYS)) != NULL) return (uint32_t)-1;
    }
  }
  for (int i = 0; i < KEYS; i += 3) {
    struct entry *e = table_remove(&t, key(i));
    checksum += (uint32_t)e->value;
    free(e);
  }
  checksum = checksum * 31 + (uint32_t)t.count;
  for (int i = 0; i < t.length; i++) {
    struct entry *e = t.buckets[i];
    while (e != NULL) {
      struct entry *next = e->next;
      free(e);
      e = next;
    }
  }
  free(t.buckets);
  return checksum;
}
