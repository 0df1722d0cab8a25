/*
 * The generic double addition, subtraction, multiply and divide of
 * generic.h, which the float helpers use: the tests hold the double
 * routines to them bit for bit.
 */
#include <stdint.h>

#include "core/arith/softfloat/generic.h"

uint64_t softfloat_reference_dadd(uint64_t x, uint64_t y);
uint64_t softfloat_reference_dsub(uint64_t x, uint64_t y);
uint64_t softfloat_reference_dmul(uint64_t x, uint64_t y);
uint64_t softfloat_reference_ddiv(uint64_t x, uint64_t y);

uint64_t softfloat_reference_dadd(uint64_t x, uint64_t y) { return sf_add(&SF_DOUBLE, x, y); }

uint64_t softfloat_reference_dsub(uint64_t x, uint64_t y) { return sf_sub(&SF_DOUBLE, x, y); }

uint64_t softfloat_reference_dmul(uint64_t x, uint64_t y) { return sf_mul(&SF_DOUBLE, x, y); }

uint64_t softfloat_reference_ddiv(uint64_t x, uint64_t y) { return sf_div(&SF_DOUBLE, x, y); }
