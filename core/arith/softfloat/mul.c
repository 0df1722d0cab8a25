/*
 * SoftFloat.dmul, fmul: x * y.
 *
 * The double form has its own path on 32-bit halves: four 32 x 32 -> 64
 * multiplies (UMULL, UMLAL) give the 128-bit product of the significands,
 * whose low word only counts as the sticky bit. The float form stays on the
 * generic code of generic.h.
 */
#include "generic.h"

/* sign * a * b * 2^(ex + ey - 2 bias - 126) rounded, for significands a, b
   with their leading one at bit 63. */
SF_INLINE uint64_t sf_mul_double_significands(uint32_t sign, int32_t ex, int32_t ey, uint64_t a,
                                               uint64_t b) {
  /* a, b in [2^63, 2^64): the product p = a * b lies in [2^126, 2^128). */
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

  /* value = high 2^(ex + ey - 2 bias - 62), which is the working form with
     e = ex + ey - bias, the leading one at bit 62; at bit 63 it moves down
     one place, its last bit kept sticky. */
  int32_t exp = ex + ey - sf_bias(&SF_DOUBLE);
  if (high >> 63) {
    high = (high >> 1) | (high & 1);
    exp += 1;
  }
  return sf_round_pack(&SF_DOUBLE, sign, exp, high);
}

uint64_t SoftFloat_dmul(uint64_t x, uint64_t y) {
  uint32_t sign = (uint32_t)((x ^ y) >> 63);
  if (sf_double_is_normal(x) && sf_double_is_normal(y)) {
    /* The fraction moved up to bit 62 and the integer bit set at 63 (which
       also covers the exponent's last bit, left there by the shift). */
    const uint64_t top = (uint64_t)1 << 63;
    return sf_mul_double_significands(sign, sf_exp_field(&SF_DOUBLE, x), sf_exp_field(&SF_DOUBLE, y),
                                      (x << 11) | top, (y << 11) | top);
  }
  uint64_t special;
  if (sf_mul_special(&SF_DOUBLE, x, y, &special)) return special;
  /* A subnormal operand: normalised by sf_unpack_double. The significands
     of 53 bits move up to bit 63: value = sx sy 2^(ex + ey - 2 bias - 104)
     = (sx 2^11) (sy 2^11) 2^(ex + ey - 2 bias - 126). */
  int32_t ex, ey;
  uint64_t sx, sy;
  sf_unpack_double(x, &ex, &sx);
  sf_unpack_double(y, &ey, &sy);
  return sf_mul_double_significands(sign, ex, ey, sx << 11, sy << 11);
}

uint32_t SoftFloat_fmul(uint32_t x, uint32_t y) { return (uint32_t)sf_mul(&SF_FLOAT, x, y); }
