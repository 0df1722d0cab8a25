/* The C side of the UTF-8 benchmark: the same 1 MB of text as
 * Utf8Bench.java, decoded by a validating loop with the same rules (shortest
 * forms, C0 80, surrogate pairs above U+FFFF, U+FFFD for a bad sequence)
 * into a buffer of UTF-16 units, timed over the same number of passes;
 * prints "c_ms N chars N checksum N", the checksum being Java's hashCode of
 * the chars. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>

#define SIZE (1 << 20)

static uint8_t text[SIZE];
static uint16_t chars[SIZE];

static long long now_ms(void) {
  struct timeval tv;
  gettimeofday(&tv, NULL);
  return (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000;
}

static void make_text(void) {
  uint32_t seed = 12345;
  int at = 0;
  for (;;) {
    seed = seed * 1103515245u + 12345u;
    uint32_t r = seed >> 8;
    uint32_t kind = r & 3, v = r >> 2, cp;
    int len;
    if (kind == 0) {
      cp = v & 0x7F;
      len = 1;
    } else if (kind == 1) {
      cp = 0x80 + v % 0x780;
      len = 2;
    } else if (kind == 2) {
      cp = 0x800 + v % 0xD000;
      if (cp >= 0xD800) cp += 0x800;
      len = 3;
    } else {
      cp = 0x10000 + v % 0x100000;
      len = 4;
    }
    if (at + len > SIZE) break;
    if (len == 1) {
      text[at] = (uint8_t)cp;
    } else if (len == 2) {
      text[at] = (uint8_t)(0xC0 | cp >> 6);
      text[at + 1] = (uint8_t)(0x80 | (cp & 0x3F));
    } else if (len == 3) {
      text[at] = (uint8_t)(0xE0 | cp >> 12);
      text[at + 1] = (uint8_t)(0x80 | (cp >> 6 & 0x3F));
      text[at + 2] = (uint8_t)(0x80 | (cp & 0x3F));
    } else {
      text[at] = (uint8_t)(0xF0 | cp >> 18);
      text[at + 1] = (uint8_t)(0x80 | (cp >> 12 & 0x3F));
      text[at + 2] = (uint8_t)(0x80 | (cp >> 6 & 0x3F));
      text[at + 3] = (uint8_t)(0x80 | (cp & 0x3F));
    }
    at += len;
  }
  while (at < SIZE) text[at++] = ' ';
}

static int decode(const uint8_t* b, int n, uint16_t* out) {
  int p = 0, at = 0;
  while (p < n) {
    uint32_t b0 = b[p];
    if (b0 < 0x80) {
      out[at++] = (uint16_t)b0;
      p++;
      continue;
    }
    int len;
    uint32_t cp, min;
    if (b0 < 0xC0) {
      out[at++] = 0xFFFD;
      p++;
      continue;
    } else if (b0 < 0xE0) {
      len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 < 0xF0) {
      len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 < 0xF8) {
      len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
      out[at++] = 0xFFFD;
      p++;
      continue;
    }
    int i = 1;
    for (; i < len; i++) {
      if (p + i >= n || (b[p + i] & 0xC0) != 0x80) break;
      cp = cp << 6 | (b[p + i] & 0x3F);
    }
    if (i < len || (cp < min && !(cp == 0 && len == 2)) || cp > 0x10FFFF) {
      out[at++] = 0xFFFD;
      p += i;
      continue;
    }
    p += len;
    if (cp < 0x10000) {
      out[at++] = (uint16_t)cp;
    } else {
      cp -= 0x10000;
      out[at++] = (uint16_t)(0xD800 | cp >> 10);
      out[at++] = (uint16_t)(0xDC00 | (cp & 0x3FF));
    }
  }
  return at;
}

int main(int argc, char** argv) {
  int passes = argc > 1 ? atoi(argv[1]) : 5;
  make_text();
  int n = 0;
  long long start = now_ms();
  for (int p = 0; p < passes; p++) n = decode(text, SIZE, chars);
  long long ms = now_ms() - start;
  uint32_t h = 0;
  for (int i = 0; i < n; i++) h = 31 * h + chars[i];
  printf("c_ms %lld chars %d checksum %d\n", ms, n, (int)h);
  return 0;
}
