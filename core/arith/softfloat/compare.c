/*
 * SoftFloat.dcmpl, dcmpg, fcmpl, fcmpg: -1, 0 or 1.
 *
 * After the NaN and zero-pair tests the operands compare as sign-magnitude
 * integers: the bit patterns of two values of the same sign order like
 * their magnitudes.
 */
#include "internal.h"

SF_INLINE int32_t sf_compare(const sf_format *f, uint64_t x, uint64_t y, int32_t unordered) {
  if (sf_is_nan(f, x) || sf_is_nan(f, y)) return unordered;
  if (x == y || (sf_is_zero(f, x) && sf_is_zero(f, y))) return 0; /* +0 == -0 */
  uint32_t sign = sf_sign(f, x);
  if (sign != sf_sign(f, y)) return sign ? -1 : 1;
  int32_t by_magnitude = sf_magnitude(f, x) < sf_magnitude(f, y) ? -1 : 1;
  return sign ? -by_magnitude : by_magnitude;
}

int32_t SoftFloat_dcmpl(uint64_t x, uint64_t y) { return sf_compare(&SF_DOUBLE, x, y, -1); }

int32_t SoftFloat_dcmpg(uint64_t x, uint64_t y) { return sf_compare(&SF_DOUBLE, x, y, 1); }

int32_t SoftFloat_fcmpl(uint32_t x, uint32_t y) { return sf_compare(&SF_FLOAT, x, y, -1); }

int32_t SoftFloat_fcmpg(uint32_t x, uint32_t y) { return sf_compare(&SF_FLOAT, x, y, 1); }
