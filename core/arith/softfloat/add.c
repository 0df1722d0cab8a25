/*
 * SoftFloat.dadd, dsub, fadd, fsub: the generic addition of generic.h.
 *
 * Two normal doubles, the common case, skip the tests for zeros,
 * subnormals, infinities and NaNs and go straight to the generic
 * addition's arithmetic, so they give the same bits.
 */
#include "generic.h"

uint64_t SoftFloat_dadd(uint64_t x, uint64_t y) {
  if (sf_double_is_normal(x) && sf_double_is_normal(y)) return sf_add_nonzero(&SF_DOUBLE, x, y, 1);
  return sf_add(&SF_DOUBLE, x, y);
}

uint64_t SoftFloat_dsub(uint64_t x, uint64_t y) {
  /* A normal y is no NaN: its sign just flips. */
  if (sf_double_is_normal(x) && sf_double_is_normal(y)) {
    return sf_add_nonzero(&SF_DOUBLE, x, y ^ sf_sign_bit(&SF_DOUBLE), 1);
  }
  return sf_sub(&SF_DOUBLE, x, y);
}

uint32_t SoftFloat_fadd(uint32_t x, uint32_t y) { return (uint32_t)sf_add(&SF_FLOAT, x, y); }

uint32_t SoftFloat_fsub(uint32_t x, uint32_t y) { return (uint32_t)sf_sub(&SF_FLOAT, x, y); }
