/* Builds texts from words, numbers and characters in a growable buffer of
 * 16-bit characters, grown as StringBuffer grows, and hashes each text: once
 * as String.hashCode does, then in several more passes from other seeds. */
#include <stdlib.h>
#include <string.h>

#include "kernels.h"

enum { ROUNDS = 16, RECORDS = 2000, SCANS = 16 };

static const char *const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};

struct text {
  uint16_t *chars;
  int count;
  int capacity;
};

/* Twice the old capacity plus two, or minimum when that is not larger. */
static void grow(struct text *t, int minimum) {
  int capacity = (t->capacity + 1) * 2;
  if (capacity < minimum) capacity = minimum;
  uint16_t *chars = malloc((size_t)capacity * sizeof *chars);
  memcpy(chars, t->chars, (size_t)t->count * sizeof *chars);
  free(t->chars);
  t->chars = chars;
  t->capacity = capacity;
}

static void append_char(struct text *t, uint16_t c) {
  if (t->count >= t->capacity) grow(t, t->count + 1);
  t->chars[t->count++] = c;
}

static void append_ascii(struct text *t, const char *s, int length) {
  if (t->count + length > t->capacity) grow(t, t->count + length);
  for (int i = 0; i < length; i++) t->chars[t->count + i] = (unsigned char)s[i];
  t->count += length;
}

/* Decimal digits of i, '-' for negatives, from the negated value as
 * Integer.toString does so that INT_MIN needs no special case. */
static void append_int(struct text *t, int32_t i) {
  char digits[12];
  int pos = sizeof digits;
  int negative = i < 0;
  int32_t n = negative ? i : -i;
  do {
    digits[--pos] = (char)('0' - n % 10);
    n /= 10;
  } while (n != 0);
  if (negative) digits[--pos] = '-';
  append_ascii(t, digits + pos, (int)sizeof digits - pos);
}

static uint32_t hash(uint32_t h, const uint16_t *chars, int count) {
  for (int i = 0; i < count; i++) h = 31 * h + chars[i];
  return h;
}

uint32_t strings_run(void) {
  uint32_t checksum = 0;
  for (int round = 0; round < ROUNDS; round++) {
    struct text t = {malloc(16 * sizeof(uint16_t)), 0, 16};
    for (int i = 0; i < RECORDS; i++) {
      const char *word = words[(i + round) & 7];
      append_ascii(&t, word, (int)strlen(word));
      append_char(&t, '=');
      append_int(&t, i * round - 1000);
      append_char(&t, ';');
    }
    checksum = checksum * 31 + hash(0, t.chars, t.count);
    checksum += (uint32_t)t.count;
    for (int scan = 0; scan < SCANS; scan++) checksum ^= hash((uint32_t)scan, t.chars, t.count);
    free(t.chars);
  }
  return checksum;
}
