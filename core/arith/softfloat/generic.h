/*
 * The generic multiply and divide, one body for both widths: the float
 * helpers use them, and the tests keep the double forms as the reference
 * that the double-only routines (div.c, mul.c) must match bit for bit.
 */
#ifndef TORV_CORE_ARITH_SOFTFLOAT_GENERIC_H
#define TORV_CORE_ARITH_SOFTFLOAT_GENERIC_H

#include "internal.h"

/* x * y when an operand is a NaN, an infinity or a zero: the result goes to
   *result and the answer is 1; 0 for two finite non-zero operands. */
SF_INLINE int sf_mul_special(const sf_format *f, uint64_t x, uint64_t y, uint64_t *result) {
  uint32_t sign = sf_sign(f, x) ^ sf_sign(f, y);
  if (sf_is_nan(f, x) || sf_is_nan(f, y)) {
    *result = sf_canonical_nan(f);
  } else if (sf_is_special(f, x) || sf_is_special(f, y)) {
    /* 0 * infinity is invalid */
    *result = sf_is_zero(f, x) || sf_is_zero(f, y) ? sf_canonical_nan(f) : sf_infinity(f, sign);
  } else if (sf_is_zero(f, x) || sf_is_zero(f, y)) {
    *result = sf_zero(f, sign);
  } else {
    return 0;
  }
  return 1;
}

/* x / y for the same operands, in the same way. */
SF_INLINE int sf_div_special(const sf_format *f, uint64_t x, uint64_t y, uint64_t *result) {
  uint32_t sign = sf_sign(f, x) ^ sf_sign(f, y);
  if (sf_is_nan(f, x) || sf_is_nan(f, y)) {
    *result = sf_canonical_nan(f);
  } else if (sf_is_special(f, x)) {
    *result = sf_is_special(f, y) ? sf_canonical_nan(f) : sf_infinity(f, sign); /* inf / inf */
  } else if (sf_is_special(f, y)) {
    *result = sf_zero(f, sign);
  } else if (sf_is_zero(f, y)) {
    *result = sf_is_zero(f, x) ? sf_canonical_nan(f) : sf_infinity(f, sign);
  } else if (sf_is_zero(f, x)) {
    *result = sf_zero(f, sign);
  } else {
    return 0;
  }
  return 1;
}

SF_INLINE uint64_t sf_mul(const sf_format *f, uint64_t x, uint64_t y) {
  uint64_t special;
  if (sf_mul_special(f, x, y, &special)) return special;

  uint32_t sign = sf_sign(f, x) ^ sf_sign(f, y);
  int32_t ex, ey;
  uint64_t sx, sy, high, low;
  sf_unpack(f, x, &ex, &sx);
  sf_unpack(f, y, &ey, &sy);
  /* Both significands lie in [2^62, 2^63), so the product lies in
     [2^124, 2^126): its high word keeps 61 or 62 bits, and the low word
     only matters as the sticky bit. */
  sf_mul_64x64(sx, sy, &high, &low);
  high |= low != 0;
  /* value = high * 2^64 * 2^(ex + ey - 2 bias - 124)
           = high * 2^(e - bias - 62) with e = ex + ey - bias + 2 */
  return sf_normalise_round_pack(f, sign, ex + ey - sf_bias(f) + 2, high);
}

/* The quotient comes from restoring shift-and-subtract on the significands:
   one quotient bit per step, the remainder giving the sticky bit. */
SF_INLINE uint64_t sf_div(const sf_format *f, uint64_t x, uint64_t y) {
  uint64_t special;
  if (sf_div_special(f, x, y, &special)) return special;

  uint32_t sign = sf_sign(f, x) ^ sf_sign(f, y);
  int32_t ex, ey;
  uint64_t sx, sy;
  sf_unpack(f, x, &ex, &sx);
  sf_unpack(f, y, &ey, &sy);

  /* sx / sy lies in (1/2, 2). Taking n = frac_bits + 3 quotient bits, the
     first of weight 1, leaves at least one bit below the rounding half even
     when the quotient is below 1; the remainder supplies the sticky bit.
     Invariant: rem < 2 * sy < 2^64. */
  const uint32_t steps = f->frac_bits + 3;
  uint64_t rem = sx, quotient = 0;
  for (uint32_t i = 0; i < steps; i++) {
    quotient <<= 1;
    if (rem >= sy) {
      rem -= sy;
      quotient |= 1;
    }
    rem <<= 1;
  }
  /* quotient = floor(sx / sy * 2^(n-1)); moved up to bit 62 or 61 it reads
     value = sig * 2^(e - bias - 62) with e = ex - ey + bias. */
  uint64_t sig = (quotient << (63 - steps)) | (rem != 0);
  return sf_normalise_round_pack(f, sign, ex - ey + sf_bias(f), sig);
}

#endif /* TORV_CORE_ARITH_SOFTFLOAT_GENERIC_H */
