/*
 * SoftFloat.ddiv, fdiv: x / y.
 *
 * The quotient comes from restoring shift-and-subtract on the significands
 * (the target has no divide instruction, and a library divide would be a
 * call): one quotient bit per step, the remainder giving the sticky bit.
 */
#include "internal.h"

SF_INLINE uint64_t sf_div(const sf_format *f, uint64_t x, uint64_t y) {
  uint32_t sign = sf_sign(f, x) ^ sf_sign(f, y);
  if (sf_is_nan(f, x) || sf_is_nan(f, y)) return sf_canonical_nan(f);
  if (sf_is_special(f, x)) {
    return sf_is_special(f, y) ? sf_canonical_nan(f) : sf_infinity(f, sign); /* inf / inf */
  }
  if (sf_is_special(f, y)) return sf_zero(f, sign);
  if (sf_is_zero(f, y)) return sf_is_zero(f, x) ? sf_canonical_nan(f) : sf_infinity(f, sign);
  if (sf_is_zero(f, x)) return sf_zero(f, sign);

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

uint64_t SoftFloat_ddiv(uint64_t x, uint64_t y) { return sf_div(&SF_DOUBLE, x, y); }

uint32_t SoftFloat_fdiv(uint32_t x, uint32_t y) { return (uint32_t)sf_div(&SF_FLOAT, x, y); }
