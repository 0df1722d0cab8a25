/*
 * SoftFloat.ddiv, fdiv: x / y.
 *
 * The double form divides through a reciprocal (the target has no divide
 * instruction, and a library divide would be a call): a 32-bit estimate of
 * 1 / y from a small table and three Newton steps, then the quotient in two
 * pieces of 31 and 23 bits, each estimated with one multiply and then made
 * exact with its remainder. The estimates only have to be close for the
 * corrections to be short; the result is exact however far off they are.
 * It gives the same quotient and sticky bit as the generic restoring
 * division of generic.h, which the float form keeps.
 */
#include "generic.h"

/* floor(2^20 / (17 + i)): the top half of 2^63 / dh at the upper end of the
   interval [(16 + i) 2^27, (17 + i) 2^27) that bits 30-27 of dh pick, so
   that the seed lies below 2^63 / dh for every dh there. */
#define SF_RECIP_SEED(i) ((uint16_t)((1u << 20) / (17u + (i))))
static const uint16_t sf_recip_seed[16] = {
    SF_RECIP_SEED(0),  SF_RECIP_SEED(1),  SF_RECIP_SEED(2),  SF_RECIP_SEED(3),
    SF_RECIP_SEED(4),  SF_RECIP_SEED(5),  SF_RECIP_SEED(6),  SF_RECIP_SEED(7),
    SF_RECIP_SEED(8),  SF_RECIP_SEED(9),  SF_RECIP_SEED(10), SF_RECIP_SEED(11),
    SF_RECIP_SEED(12), SF_RECIP_SEED(13), SF_RECIP_SEED(14), SF_RECIP_SEED(15),
};
#undef SF_RECIP_SEED

/* r <= 2^63 / dh for dh in [2^31, 2^32), r < 2^32, and short of it by
   less than three units.

   The seed lies below 2^63 / dh by at most 1/17 of it. Each Newton step
   r' = r + r e / 2^63 with e = 2^63 - dh r >= 0 leaves
   2^63 / dh - r' = e^2 / (dh 2^63) >= 0: it never overshoots, and it
   squares the relative error (1/17 -> 2^-8.2 -> 2^-16.4 -> 2^-32.7, the
   last below one unit), while its two truncations (of e and of the
   product) lower r' by less than two units. As r stays below 2^63 / dh,
   dh r stays below 2^63 and e > 0; e < 2^59, so e >> 31 fits a word. */
SF_INLINE uint32_t sf_recip32(uint32_t dh) {
  uint32_t r = (uint32_t)sf_recip_seed[(dh >> 27) & 15u] << 16;
#pragma GCC unroll 3
  for (int step = 0; step < 3; step++) {
    uint64_t e = ((uint64_t)1 << 63) - (uint64_t)dh * r;
    r += (uint32_t)(((uint64_t)r * (uint32_t)(e >> 31)) >> 32);
  }
  return r;
}

/* Given an estimate q of floor(n / d) and rem = n - q d (exact, however
   far off q is), steps q until rem lies in [0, d): q is then the floor. */
SF_INLINE void sf_correct_digit(uint32_t *q, int64_t *rem, uint64_t d) {
  while (*rem < 0) {
    *q -= 1;
    *rem += (int64_t)d;
  }
  while (*rem >= (int64_t)d) {
    *q += 1;
    *rem -= (int64_t)d;
  }
}

/* sign * sx / sy * 2^(ex - ey) rounded, for 53-bit significands sx, sy
   with their leading one at bit 52. */
SF_INLINE uint64_t sf_div_double_significands(uint32_t sign, int32_t ex, int32_t ey, uint64_t sx,
                                              uint64_t sy) {
  /* Wanted, as the generic division has it: q = floor(sx 2^54 / sy) and
     whether the division leaves a remainder; sx / sy lies in (1/2, 2), so q
     lies in (2^53, 2^55). sy's top word dh = floor(sy / 2^21) gives
     r ~ 2^63 / dh ~ 2^84 / sy.

     Each remainder below is computed modulo 2^64 (the products and shifts
     drop their high bits), which is exact because its true value is
     smaller than 2^63 in magnitude: the estimates are within ten units of
     the exact digit, so the remainder is within 10 sy < 2^57 of [0, sy).
     sf_correct_digit then makes each piece exact. */
  const uint64_t d = sy;
  uint32_t r = sf_recip32((uint32_t)(sy >> 21));

  /* First piece, 31 bits: q1 = floor(sx 2^31 / d), in (2^30, 2^32).
     (sx / 2^21) r / 2^32 ~ sx 2^31 / d; the estimate errs by the
     truncations of sx and of d's top word (a unit or two each way) and of
     r (under three units below). The correction makes rem = sx 2^31 - q1 d
     lie in [0, d), which is the definition of q1. */
  uint32_t q1 = (uint32_t)(((uint64_t)(uint32_t)(sx >> 21) * r) >> 32);
  int64_t rem = (int64_t)((sx << 31) - d * q1);
  sf_correct_digit(&q1, &rem, d);

  /* Second piece, 23 bits: q2 = floor(rem 2^23 / d), in [0, 2^23), the same
     way from rem < d < 2^53; the estimate is within a unit each way. Then
     sx 2^54 = 2^23 (q1 d + rem) = (q1 2^23 + q2) d + rem', with rem' in
     [0, d): q = q1 2^23 + q2 exactly, and rem' is the remainder. */
  uint32_t q2 = (uint32_t)(((uint64_t)(uint32_t)((uint64_t)rem >> 21) * r) >> 40);
  rem = (int64_t)(((uint64_t)rem << 23) - d * q2);
  sf_correct_digit(&q2, &rem, d);
  uint64_t q = ((uint64_t)q1 << 23) + q2;

  /* As in the generic division: q moved up to bit 61 or 62 with the sticky
     bit below, value = sig 2^(e - bias - 62) with e = ex - ey + bias; a
     quotient below 1 moves up one more place to bring its leading one to
     bit 62. */
  uint64_t sig = (q << 8) | (rem != 0);
  int32_t exp = ex - ey + sf_bias(&SF_DOUBLE);
  if (!(sig >> 62)) {
    sig <<= 1;
    exp -= 1;
  }
  return sf_round_pack(&SF_DOUBLE, sign, exp, sig);
}

uint64_t SoftFloat_ddiv(uint64_t x, uint64_t y) {
  uint32_t sign = (uint32_t)((x ^ y) >> 63);
  if (sf_double_is_normal(x) && sf_double_is_normal(y)) {
    const uint64_t implicit = sf_implicit_bit(&SF_DOUBLE);
    return sf_div_double_significands(sign, sf_exp_field(&SF_DOUBLE, x), sf_exp_field(&SF_DOUBLE, y),
                                      sf_frac(&SF_DOUBLE, x) | implicit, sf_frac(&SF_DOUBLE, y) | implicit);
  }
  uint64_t special;
  if (sf_div_special(&SF_DOUBLE, x, y, &special)) return special;
  int32_t ex, ey; /* a subnormal operand, normalised */
  uint64_t sx, sy;
  sf_unpack_double(x, &ex, &sx);
  sf_unpack_double(y, &ey, &sy);
  return sf_div_double_significands(sign, ex, ey, sx, sy);
}

uint32_t SoftFloat_fdiv(uint32_t x, uint32_t y) { return (uint32_t)sf_div(&SF_FLOAT, x, y); }
