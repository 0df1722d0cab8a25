/*
 * SoftFloat.dadd, dsub, fadd, fsub: the generic addition of generic.h.
 *
 * Two normal doubles, the common case, take a shorter path that skips the
 * tests for zeros, subnormals, infinities and NaNs; it is the generic
 * addition's own arithmetic for such operands, so it gives the same bits.
 */
#include "generic.h"

/* x + y for two normal doubles: sf_add's steps without the tests that
   such operands never need. */
SF_INLINE uint64_t sf_add_normal_doubles(uint64_t x, uint64_t y) {
  const sf_format *f = &SF_DOUBLE;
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

  /* Integer bits at 61, as in sf_add; no subnormal here. */
  int32_t ex = (int32_t)(mx >> 52), ey = (int32_t)(my >> 52);
  uint64_t sx = (sf_frac(f, x) | sf_implicit_bit(f)) << 9;
  uint64_t sy = sf_shift_right_jam((sf_frac(f, y) | sf_implicit_bit(f)) << 9, (uint32_t)(ex - ey));
  if (subtract) return sf_normalise_round_pack(f, sign, ex + 1, sx - sy);
  /* A sum of two values in [2^61, 2^62) and [0, 2^62) lies in [2^61, 2^63):
     its leading one is at bit 62 already, or one place lower and moves up
     without loss, as sf_normalise_round_pack would do it. */
  uint64_t sum = sx + sy;
  if (sum >> 62) return sf_round_pack(f, sign, ex + 1, sum);
  return sf_round_pack(f, sign, ex, sum << 1);
}

uint64_t SoftFloat_dadd(uint64_t x, uint64_t y) {
  if (sf_double_is_normal(x) && sf_double_is_normal(y)) return sf_add_normal_doubles(x, y);
  return sf_add(&SF_DOUBLE, x, y);
}

uint64_t SoftFloat_dsub(uint64_t x, uint64_t y) {
  /* A normal y is no NaN: its sign just flips. */
  if (sf_double_is_normal(x) && sf_double_is_normal(y)) return sf_add_normal_doubles(x, y ^ sf_sign_bit(&SF_DOUBLE));
  return sf_sub(&SF_DOUBLE, x, y);
}

uint32_t SoftFloat_fadd(uint32_t x, uint32_t y) { return (uint32_t)sf_add(&SF_FLOAT, x, y); }

uint32_t SoftFloat_fsub(uint32_t x, uint32_t y) { return (uint32_t)sf_sub(&SF_FLOAT, x, y); }
