/*
 * SoftFloat.dmul, fmul: x * y.
 *
 * The double form has its own path on 32-bit halves: four 32 x 32 -> 64
 * multiplies (UMULL, UMLAL) give the 128-bit product of the significands,
 * whose low word only counts as the sticky bit. The float form stays on the
 * generic code of generic.h.
 */
#include "generic.h"

uint64_t SoftFloat_dmul(uint64_t x, uint64_t y) {
  uint64_t special;
  if (!(sf_double_is_normal(x) && sf_double_is_normal(y)) &&
      sf_mul_special(&SF_DOUBLE, x, y, &special)) {
    return special;
  }
  uint32_t sign = (uint32_t)((x ^ y) >> 63);
  int32_t ex, ey;
  uint64_t sx, sy;
  sf_unpack_double(x, &ex, &sx);
  sf_unpack_double(y, &ey, &sy);

  /* Significands moved up to bit 63: a, b in [2^63, 2^64), so the product
     p = a * b = sx * sy * 2^22 lies in [2^126, 2^128). */
  uint64_t a = sx << 11, b = sy << 11;
  uint32_t a0 = (uint32_t)a, a1 = (uint32_t)(a >> 32);
  uint32_t b0 = (uint32_t)b, b1 = (uint32_t)(b >> 32);
  /* Column by column; no sum overflows, since (2^32 - 1)^2 + 2 (2^32 - 1)
     = 2^64 - 1. t and u carry the columns of weight 2^32 and 2^64. */
  uint64_t t = (uint64_t)a0 * b0;
  uint32_t low0 = (uint32_t)t;
  t = (t >> 32) + (uint64_t)a1 * b0;
  uint64_t u = (uint64_t)a0 * b1 + (uint32_t)t;
  uint32_t low1 = (uint32_t)u;
  /* The high word of p: exact, below 2^64 since p < 2^128. */
  uint64_t high = (uint64_t)a1 * b1 + (t >> 32) + (u >> 32);
  /* The low word only tells whether p lies strictly between two values of
     high * 2^64: bit 0 of high is far below the rounding point (bit 10 or
     11), so folding it in there rounds exactly as the whole product. */
  high |= (low0 | low1) != 0;

  /* value = sx sy 2^(ex + ey - 2 bias - 104) = high 2^(ex + ey - 2 bias - 62),
     which is the working form with e = ex + ey - bias, the leading one at
     bit 62; at bit 63 it moves down one place, its last bit kept sticky. */
  int32_t exp = ex + ey - sf_bias(&SF_DOUBLE);
  if (high >> 63) {
    high = (high >> 1) | (high & 1);
    exp += 1;
  }
  return sf_round_pack(&SF_DOUBLE, sign, exp, high);
}

uint32_t SoftFloat_fmul(uint32_t x, uint32_t y) { return (uint32_t)sf_mul(&SF_FLOAT, x, y); }
