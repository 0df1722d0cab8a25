/*
 * The generic addition, multiply and divide, one body for both widths: the
 * float helpers use them, and the tests keep the double forms as the
 * reference that the double routines (add.c, div.c, mul.c) must match bit
 * for bit.
 *
 * Subtraction flips the sign of y and joins addition, except when y is a
 * NaN: a NaN operand is then returned unchanged by both (rule 4).
 */
#ifndef TORV_CORE_ARITH_SOFTFLOAT_GENERIC_H
#define TORV_CORE_ARITH_SOFTFLOAT_GENERIC_H

#include "internal.h"

/* Both operands infinite or NaN (rule 4). */
SF_INLINE uint64_t sf_add_special(const sf_format *f, uint64_t x, uint64_t y) {
  if (f->add_keeps_first_nan) {
    if (sf_is_nan(f, x)) return x;
    if (sf_is_nan(f, y)) return y;
  } else if (sf_is_nan(f, x) || sf_is_nan(f, y)) {
    return sf_canonical_nan(f);
  }
  return x == y ? x : sf_canonical_nan(f); /* same infinity, or inf - inf */
}

/* x + y for finite non-zero operands. With both_normal (a constant) the
   caller knows that neither is subnormal, and the tests for that fold away. */
SF_INLINE uint64_t sf_add_nonzero(const sf_format *f, uint64_t x, uint64_t y, int both_normal) {
  /* Order by magnitude, so that the result takes the sign of x. */
  uint64_t mx = sf_magnitude(f, x), my = sf_magnitude(f, y);
  if (mx < my) {
    uint64_t t = x;
    x = y;
    y = t;
    t = mx;
    mx = my;
    my = t;
  }
  uint32_t sign = sf_sign(f, x);
  uint32_t subtract = sign ^ sf_sign(f, y);
  if (subtract && mx == my) return sf_zero(f, 0); /* exact cancellation is +0 */

  /* Significands with the integer bit at bit 61, one bit of headroom for the
     carry; subnormals keep exponent 1 and no integer bit. */
  int32_t ex = sf_exp_field(f, x), ey = sf_exp_field(f, y);
  uint64_t sx = sf_frac(f, x), sy = sf_frac(f, y);
  if (both_normal || ex != 0) sx |= sf_implicit_bit(f); else ex = 1;
  if (both_normal || ey != 0) sy |= sf_implicit_bit(f); else ey = 1;
  sx <<= 61 - f->frac_bits;
  sy <<= 61 - f->frac_bits;

  /* Align y with x. Only a shift of two or more can set the sticky bit, and
     then the difference loses at most two leading bits, so the sticky bit
     stays far below the rounding point; a far smaller y (shifted by 55 bits
     or more for double, 26 for float) just rounds away. */
  sy = sf_shift_right_jam(sy, (uint32_t)(ex - ey));
  /* Integer bit at 61 means exponent ex; the working form counts from 62. */
  if (subtract) return sf_normalise_round_pack(f, sign, ex + 1, sx - sy);
  /* A sum with its leading one at bit 62 or 61 is normalised already or
     moves up one place without loss, as sf_normalise_round_pack would do
     it; only two subnormals give less. */
  uint64_t sum = sx + sy;
  if (sum >> 62) return sf_round_pack(f, sign, ex + 1, sum);
  if (sum >> 61) return sf_round_pack(f, sign, ex, sum << 1);
  return sf_normalise_round_pack(f, sign, ex + 1, sum);
}

SF_INLINE uint64_t sf_add(const sf_format *f, uint64_t x, uint64_t y) {
  if (sf_is_special(f, x) || sf_is_special(f, y)) {
    if (!sf_is_special(f, y)) return x; /* the other operand is finite */
    if (!sf_is_special(f, x)) return y;
    return sf_add_special(f, x, y);
  }
  if (sf_is_zero(f, y)) {
    /* Both zero: -0 only for (-0) + (-0); x - x ends below as +0. */
    return sf_is_zero(f, x) ? (x & y) : x;
  }
  if (sf_is_zero(f, x)) return y;
  return sf_add_nonzero(f, x, y, 0);
}

SF_INLINE uint64_t sf_sub(const sf_format *f, uint64_t x, uint64_t y) {
  return sf_add(f, x, sf_is_nan(f, y) ? y : y ^ sf_sign_bit(f));
}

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
