/*
 * SoftFloat.dmul, fmul: x * y.
 */
#include "internal.h"

SF_INLINE uint64_t sf_mul(const sf_format *f, uint64_t x, uint64_t y) {
  uint32_t sign = sf_sign(f, x) ^ sf_sign(f, y);
  if (sf_is_nan(f, x) || sf_is_nan(f, y)) return sf_canonical_nan(f);
  if (sf_is_special(f, x) || sf_is_special(f, y)) {
    /* 0 * infinity is invalid */
    return sf_is_zero(f, x) || sf_is_zero(f, y) ? sf_canonical_nan(f) : sf_infinity(f, sign);
  }
  if (sf_is_zero(f, x) || sf_is_zero(f, y)) return sf_zero(f, sign);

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

uint64_t SoftFloat_dmul(uint64_t x, uint64_t y) { return sf_mul(&SF_DOUBLE, x, y); }

uint32_t SoftFloat_fmul(uint32_t x, uint32_t y) { return (uint32_t)sf_mul(&SF_FLOAT, x, y); }
