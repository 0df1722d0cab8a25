/* Number-text conversion, the C twins of NumberText.java: snprintf("%.17g")
 * of the same 20 000 doubles and strtod of the same 20 000 texts. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kernels.h"

/* Draws 64-bit words from an xorshift generator and makes them into doubles to print or decimal
   texts to parse. Each run reseeds the shared state first, so its result does not depend on
   earlier runs. The seed must not be zero, since zero only yields zero. */
#define COUNT 20000

static uint64_t state;

static uint64_t next(void) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

uint32_t dtoa_run(void) {
  state = 0x2545F4914F6CDD1DULL;
  uint32_t checksum = 0;
  int length = 0;
  char text[32];
  for (int i = 0; i < COUNT; i++) {
    uint64_t bits = next();
    /* An exponent field of all ones means infinity or NaN; such draws are skipped and stay out of
       the checksum. */
    if ((bits & 0x7FF0000000000000ULL) == 0x7FF0000000000000ULL) continue;
    double v;
    memcpy(&v, &bits, sizeof v);
    length += snprintf(text, sizeof text, "%.17g", v);
    checksum = checksum * 31 + (uint32_t)bits;
  }
  return checksum + (length > 0 ? 0 : 1);
}

uint32_t strtod_run(void) {
  state = 0x2545F4914F6CDD1DULL;
  char text[32];
  uint64_t checksum = 0;
  for (int i = 0; i < COUNT; i++) {
    uint64_t r = next();
    int pos = 0;
    text[pos++] = (char)('1' + (int)((r >> 60) % 9));
    text[pos++] = '.';
    uint64_t digits = (r & 0x0FFFFFFFFFFFFFFFULL) % 10000000000000000ULL;
    for (uint64_t unit = 1000000000000000ULL; unit > 0; unit /= 10) text[pos++] = (char)('0' + (int)(digits / unit % 10));
    text[pos++] = 'e';
    /* A second draw gives an exponent from -320 to 308, so some texts fall in the subnormal range
       or overflow to infinity. */
    int exponent = (int)((next() >> 33) % 629) - 320;
    if (exponent < 0) {
      text[pos++] = '-';
      exponent = -exponent;
    }
    if (exponent >= 100) text[pos++] = (char)('0' + exponent / 100);
    /* The % 10 keeps inner zeros: 307 gives 3, 0, 7. */
    if (exponent >= 10) text[pos++] = (char)('0' + exponent / 10 % 10);
    text[pos++] = (char)('0' + exponent % 10);
    text[pos] = 0;
    double v = strtod(text, NULL);
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    checksum = checksum * 31 + bits;
  }
  return (uint32_t)checksum ^ (uint32_t)(checksum >> 32);
}
