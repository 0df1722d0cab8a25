/*
 * Shared pieces of the SoftFloat routines: the two formats, field access,
 * normalisation and the one rounding step that every result goes through.
 *
 * Everything here is always inlined, so each entry point stays a leaf
 * routine that calls nothing. Both widths run the same code on
 * 64-bit significands; the format argument is a constant that folds away.
 *
 * Working form of a finite non-zero value:
 *
 *     value = sig * 2^(exp - bias - 62)
 *
 * Normalised, sig has its leading one at bit 62 (bit 63 stays clear for the
 * carry of an addition), and exp is then the biased exponent that the
 * result would have, possibly outside the field's range (below 1 for a
 * subnormal, at or above the all-ones field for an overflow).
 */
#ifndef TORV_CORE_ARITH_SOFTFLOAT_INTERNAL_H
#define TORV_CORE_ARITH_SOFTFLOAT_INTERNAL_H

#include <stdint.h>

#include "core/arith/softfloat.h"

#define SF_INLINE static inline __attribute__((always_inline))

typedef struct {
  uint32_t frac_bits; /* stored fraction bits: 52 or 23 */
  uint32_t exp_bits;  /* exponent field bits: 11 or 8 */
  /* Addition with both operands infinite or NaN: the float helpers return
     the first NaN operand, the double helpers the canonical NaN (rule 4). */
  uint32_t add_keeps_first_nan;
} sf_format;

static const sf_format SF_DOUBLE = {52, 11, 0};
static const sf_format SF_FLOAT = {23, 8, 1};

/* ---- Format constants ---------------------------------------------------- */

SF_INLINE int32_t sf_exp_max(const sf_format *f) { return (int32_t)((1u << f->exp_bits) - 1u); }

SF_INLINE int32_t sf_bias(const sf_format *f) { return sf_exp_max(f) >> 1; }

SF_INLINE uint64_t sf_sign_bit(const sf_format *f) {
  return (uint64_t)1 << (f->frac_bits + f->exp_bits);
}

SF_INLINE uint64_t sf_implicit_bit(const sf_format *f) { return (uint64_t)1 << f->frac_bits; }

SF_INLINE uint64_t sf_infinity(const sf_format *f, uint32_t sign) {
  return (sign ? sf_sign_bit(f) : 0) | ((uint64_t)sf_exp_max(f) << f->frac_bits);
}

SF_INLINE uint64_t sf_zero(const sf_format *f, uint32_t sign) { return sign ? sf_sign_bit(f) : 0; }

/* The canonical quiet NaN: 0x7FF8000000000000 or 0x7FC00000 (rule 4). */
SF_INLINE uint64_t sf_canonical_nan(const sf_format *f) {
  return sf_infinity(f, 0) | ((uint64_t)1 << (f->frac_bits - 1));
}

/* ---- Field access --------------------------------------------------------- */

SF_INLINE uint32_t sf_sign(const sf_format *f, uint64_t a) {
  return (uint32_t)(a >> (f->frac_bits + f->exp_bits)) & 1u;
}

SF_INLINE uint64_t sf_magnitude(const sf_format *f, uint64_t a) { return a & (sf_sign_bit(f) - 1); }

SF_INLINE int32_t sf_exp_field(const sf_format *f, uint64_t a) {
  return (int32_t)(sf_magnitude(f, a) >> f->frac_bits);
}

SF_INLINE uint64_t sf_frac(const sf_format *f, uint64_t a) { return a & (sf_implicit_bit(f) - 1); }

SF_INLINE int sf_is_zero(const sf_format *f, uint64_t a) { return sf_magnitude(f, a) == 0; }

/* Infinity or NaN: the all-ones exponent field. */
SF_INLINE int sf_is_special(const sf_format *f, uint64_t a) { return sf_exp_field(f, a) == sf_exp_max(f); }

SF_INLINE int sf_is_nan(const sf_format *f, uint64_t a) {
  return sf_magnitude(f, a) > sf_infinity(f, 0);
}

SF_INLINE int sf_is_infinity(const sf_format *f, uint64_t a) {
  return sf_magnitude(f, a) == sf_infinity(f, 0);
}

/* ---- Bit helpers ---------------------------------------------------------- */

/* Leading zeros of a non-zero value (CLZ on ARMv5TE, no library call). */
SF_INLINE uint32_t sf_clz64(uint64_t x) {
  uint32_t high = (uint32_t)(x >> 32);
  return high != 0 ? (uint32_t)__builtin_clz(high) : 32u + (uint32_t)__builtin_clz((uint32_t)x);
}

/* x >> n with every shifted-out one folded into bit 0 (the sticky bit), for
   any n: the result stays exact enough to round correctly afterwards. */
SF_INLINE uint64_t sf_shift_right_jam(uint64_t x, uint32_t n) {
  if (n == 0) return x;
  if (n >= 64) return x != 0;
  return (x >> n) | ((x << (64 - n)) != 0);
}

/* Full 128-bit product from four 32 x 32 -> 64 multiplies (UMULL). */
SF_INLINE void sf_mul_64x64(uint64_t a, uint64_t b, uint64_t *high, uint64_t *low) {
  uint32_t a0 = (uint32_t)a, a1 = (uint32_t)(a >> 32);
  uint32_t b0 = (uint32_t)b, b1 = (uint32_t)(b >> 32);
  uint64_t p00 = (uint64_t)a0 * b0, p01 = (uint64_t)a0 * b1;
  uint64_t p10 = (uint64_t)a1 * b0, p11 = (uint64_t)a1 * b1;
  uint64_t middle = (p00 >> 32) + (uint32_t)p01 + (uint32_t)p10;
  *low = (middle << 32) | (uint32_t)p00;
  *high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

/* ---- Unpacking ------------------------------------------------------------ */

/* A finite non-zero operand in normalised working form. Subnormals get an
   exponent below 1, so the arithmetic never treats them apart. */
SF_INLINE void sf_unpack(const sf_format *f, uint64_t a, int32_t *exp, uint64_t *sig) {
  int32_t e = sf_exp_field(f, a);
  uint64_t m = sf_frac(f, a);
  if (e == 0) {
    e = 1; /* subnormal: same scale as the smallest normal, no integer bit */
  } else {
    m |= sf_implicit_bit(f);
  }
  m <<= 62 - f->frac_bits;
  uint32_t shift = sf_clz64(m) - 1u;
  *sig = m << shift;
  *exp = e - (int32_t)shift;
}

/* ---- Double-only helpers (the specialised multiply and divide) ----------- */

/* A normal double: exponent field 1 to 2046, neither zero, subnormal,
   infinite nor NaN. */
SF_INLINE int sf_double_is_normal(uint64_t a) {
  return (((uint32_t)(a >> 52) & 0x7FFu) - 1u) < 0x7FEu;
}

/* A finite non-zero double as a 53-bit significand, leading one at bit 52,
   and the same exponent as sf_unpack gives: exactly sf_unpack's
   significand shifted right by 10 (its low 10 bits are always zero). */
SF_INLINE void sf_unpack_double(uint64_t a, int32_t *exp, uint64_t *sig) {
  int32_t e = (int32_t)(a >> 52) & 0x7FF;
  uint64_t m = a & (((uint64_t)1 << 52) - 1);
  if (e != 0) {
    *sig = m | ((uint64_t)1 << 52);
    *exp = e;
  } else {
    uint32_t shift = sf_clz64(m) - 11u; /* subnormal: normalise, as sf_unpack */
    *sig = m << shift;
    *exp = 1 - (int32_t)shift;
  }
}

/* ---- Rounding and packing (rules 1-3) ------------------------------------- */

/* Rounds a normalised working value (sig bit 62 set) to the format, to
   nearest with ties to even, with gradual underflow and overflow to a
   signed infinity. */
SF_INLINE uint64_t sf_round_pack(const sf_format *f, uint32_t sign, int32_t exp, uint64_t sig) {
  const uint32_t round_bits = 62 - f->frac_bits; /* bits below the result's last place */
  const uint64_t half = (uint64_t)1 << (round_bits - 1);
  const uint64_t round_mask = ((uint64_t)1 << round_bits) - 1;

  /* At or above 2^(exp_max - bias) already: infinite before any rounding. */
  if (exp >= sf_exp_max(f)) return sf_infinity(f, sign);
  if (exp < 1) {
    /* Subnormal or smaller: denormalise to the scale of the smallest normal;
       the sticky bit keeps the rounding exact. */
    sig = sf_shift_right_jam(sig, (uint32_t)(1 - exp));
    exp = 1;
  }
  uint64_t rest = sig & round_mask;
  uint64_t mant = (sig + half) >> round_bits; /* sig < 2^63: no overflow */
  if (rest == half) mant &= ~(uint64_t)1;    /* exact tie: to even */
  /* mant still holds the integer bit, which adds one to (exp - 1) in the
     field; a carry out of the fraction adds one more, and a carry into the
     all-ones field leaves a zero fraction: exactly the infinity. A
     subnormal has no integer bit and keeps the field 0; a total underflow
     gives mant 0, a signed zero. */
  return sf_zero(f, sign) | (((uint64_t)(uint32_t)(exp - 1) << f->frac_bits) + mant);
}

/* Rounds any working value; sig may have its leading one anywhere, also at
   bit 63, and 0 gives a signed zero. */
SF_INLINE uint64_t sf_normalise_round_pack(const sf_format *f, uint32_t sign, int32_t exp,
                                           uint64_t sig) {
  if (sig == 0) return sf_zero(f, sign);
  if (sig >> 63) {
    sig = sf_shift_right_jam(sig, 1);
    exp += 1;
  } else {
    uint32_t shift = sf_clz64(sig) - 1u;
    sig <<= shift;
    exp -= (int32_t)shift;
  }
  return sf_round_pack(f, sign, exp, sig);
}

#endif /* TORV_CORE_ARITH_SOFTFLOAT_INTERNAL_H */
