/*
 * SoftFloat.dadd, dsub, fadd, fsub.
 *
 * Subtraction flips the sign of y and joins addition, except when y is a
 * NaN: a NaN operand is then returned unchanged by both (rule 4).
 */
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
  if (ex != 0) sx |= sf_implicit_bit(f); else ex = 1;
  if (ey != 0) sy |= sf_implicit_bit(f); else ey = 1;
  sx <<= 61 - f->frac_bits;
  sy <<= 61 - f->frac_bits;

  /* Align y with x. Only a shift of two or more can set the sticky bit, and
     then the difference loses at most two leading bits, so the sticky bit
     stays far below the rounding point; a far smaller y (shifted by 55 bits
     or more for double, 26 for float) just rounds away. */
  sy = sf_shift_right_jam(sy, (uint32_t)(ex - ey));
  uint64_t sum = subtract ? sx - sy : sx + sy;
  /* Integer bit at 61 means exponent ex; the working form counts from 62. */
  return sf_normalise_round_pack(f, sign, ex + 1, sum);
}

SF_INLINE uint64_t sf_sub(const sf_format *f, uint64_t x, uint64_t y) {
  return sf_add(f, x, sf_is_nan(f, y) ? y : y ^ sf_sign_bit(f));
}

uint64_t SoftFloat_dadd(uint64_t x, uint64_t y) { return sf_add(&SF_DOUBLE, x, y); }

uint64_t SoftFloat_dsub(uint64_t x, uint64_t y) { return sf_sub(&SF_DOUBLE, x, y); }

uint32_t SoftFloat_fadd(uint32_t x, uint32_t y) { return (uint32_t)sf_add(&SF_FLOAT, x, y); }

uint32_t SoftFloat_fsub(uint32_t x, uint32_t y) { return (uint32_t)sf_sub(&SF_FLOAT, x, y); }
