/*
 * SoftFloat.drem, frem: the Java remainder x - y * q, with q
 * the quotient truncated toward zero, so the result has the sign of x.
 *
 * The remainder is exact: shift-and-subtract runs over the whole exponent
 * difference (up to about 2100 steps for doubles), never through a divide.
 * The result is a multiple of y's last place and smaller than |y|, so it is
 * representable and the final packing does not round.
 */
#include "internal.h"

SF_INLINE uint64_t sf_rem(const sf_format *f, uint64_t x, uint64_t y) {
  if (sf_is_nan(f, x) || sf_is_nan(f, y)) return sf_canonical_nan(f);
  if (sf_is_special(f, x) || sf_is_zero(f, y)) return sf_canonical_nan(f); /* invalid */
  /* x finite: an infinite y, a zero x or |x| < |y| leave x itself. */
  if (sf_is_special(f, y) || sf_magnitude(f, x) < sf_magnitude(f, y)) return x;
  if (sf_is_zero(f, x)) return x;

  int32_t ex, ey;
  uint64_t sx, sy;
  sf_unpack(f, x, &ex, &sx);
  sf_unpack(f, y, &ey, &sy);
  /* |x| >= |y|, so ex >= ey. One step per bit of the exponent difference;
     invariant: rem < 2 * sy < 2^64 before each compare. */
  uint64_t rem = sx;
  for (int32_t d = ex - ey;; d--) {
    if (rem >= sy) rem -= sy;
    if (d == 0) break;
    rem <<= 1;
  }
  /* rem is at y's scale; rem == 0 gives a zero with the sign of x. */
  return sf_normalise_round_pack(f, sf_sign(f, x), ey, rem);
}

uint64_t SoftFloat_drem(uint64_t x, uint64_t y) { return sf_rem(&SF_DOUBLE, x, y); }

uint32_t SoftFloat_frem(uint32_t x, uint32_t y) { return (uint32_t)sf_rem(&SF_FLOAT, x, y); }
