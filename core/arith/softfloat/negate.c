/*
 * SoftFloat.dneg, fneg: -x flips the sign bit only, also of a
 * NaN, whose payload stays as it is.
 */
#include "internal.h"

uint64_t SoftFloat_dneg(uint64_t x) { return x ^ sf_sign_bit(&SF_DOUBLE); }

uint32_t SoftFloat_fneg(uint32_t x) { return x ^ (uint32_t)sf_sign_bit(&SF_FLOAT); }
