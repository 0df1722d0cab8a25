/*
 * SoftFloat conversions: i2d, l2d, i2f, l2f and d2f round to
 * nearest even; f2d and i2d are exact; d2i, f2i, d2l, f2l truncate toward
 * zero and saturate, with NaN giving 0.
 */
#include "internal.h"

/* With exp = bias + 62 the working form reads value = magnitude * 2^0. */
SF_INLINE uint64_t sf_from_integer(const sf_format *f, uint32_t negative, uint64_t magnitude) {
  return sf_normalise_round_pack(f, negative, sf_bias(f) + 62, magnitude);
}

SF_INLINE uint64_t sf_from_int32(const sf_format *f, int32_t x) {
  uint32_t negative = x < 0;
  uint32_t magnitude = negative ? 0u - (uint32_t)x : (uint32_t)x; /* also for MIN_VALUE */
  return sf_from_integer(f, negative, magnitude);
}

SF_INLINE uint64_t sf_from_int64(const sf_format *f, int64_t x) {
  uint32_t negative = x < 0;
  uint64_t magnitude = negative ? 0u - (uint64_t)x : (uint64_t)x;
  return sf_from_integer(f, negative, magnitude);
}

/* Between the widths: the working form only changes its bias. A NaN
   becomes the target's canonical NaN with the NaN's sign bit. */
SF_INLINE uint64_t sf_convert(const sf_format *from, const sf_format *to, uint64_t a) {
  uint32_t sign = sf_sign(from, a);
  if (sf_is_nan(from, a)) return sf_canonical_nan(to) | sf_zero(to, sign);
  if (sf_is_special(from, a)) return sf_infinity(to, sign);
  if (sf_is_zero(from, a)) return sf_zero(to, sign);
  int32_t exp;
  uint64_t sig;
  sf_unpack(from, a, &exp, &sig);
  return sf_round_pack(to, sign, exp - sf_bias(from) + sf_bias(to), sig);
}

/* To a two's complement integer of `width` bits, returned in the low bits. */
SF_INLINE uint64_t sf_to_integer(const sf_format *f, uint64_t a, uint32_t width) {
  if (sf_is_nan(f, a)) return 0;
  uint32_t sign = sf_sign(f, a);
  int32_t e = sf_exp_field(f, a) - sf_bias(f); /* subnormals and zeros: e < 0 */
  if (e < 0) return 0;
  const uint64_t min_value = (uint64_t)1 << (width - 1);
  /* |a| >= 2^(width-1), infinities included: saturate. -2^(width-1) itself
     is the smallest value, so it needs no case of its own. */
  if (e >= (int32_t)width - 1) return sign ? min_value : min_value - 1;
  uint64_t sig = (sf_frac(f, a) | sf_implicit_bit(f)) << (62 - f->frac_bits);
  uint64_t magnitude = sig >> (62 - (uint32_t)e); /* 0 <= e <= 62 */
  return sign ? 0u - magnitude : magnitude;
}

uint64_t SoftFloat_i2d(int32_t x) { return sf_from_int32(&SF_DOUBLE, x); }

uint64_t SoftFloat_l2d(int64_t x) { return sf_from_int64(&SF_DOUBLE, x); }

uint32_t SoftFloat_i2f(int32_t x) { return (uint32_t)sf_from_int32(&SF_FLOAT, x); }

uint32_t SoftFloat_l2f(int64_t x) { return (uint32_t)sf_from_int64(&SF_FLOAT, x); }

uint64_t SoftFloat_f2d(uint32_t x) { return sf_convert(&SF_FLOAT, &SF_DOUBLE, x); }

uint32_t SoftFloat_d2f(uint64_t x) { return (uint32_t)sf_convert(&SF_DOUBLE, &SF_FLOAT, x); }

/* The low bits reinterpret as the signed result (GCC converts modulo 2^n). */
int32_t SoftFloat_d2i(uint64_t x) { return (int32_t)(uint32_t)sf_to_integer(&SF_DOUBLE, x, 32); }

int32_t SoftFloat_f2i(uint32_t x) { return (int32_t)(uint32_t)sf_to_integer(&SF_FLOAT, x, 32); }

int64_t SoftFloat_d2l(uint64_t x) { return (int64_t)sf_to_integer(&SF_DOUBLE, x, 64); }

int64_t SoftFloat_f2l(uint32_t x) { return (int64_t)sf_to_integer(&SF_FLOAT, x, 64); }
