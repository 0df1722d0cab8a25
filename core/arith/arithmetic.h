/*
 * Arithmetic: the integer and long helpers of compiled code,
 * written in ARM assembly in core/arith/arithmetic.S.
 *
 * Every entry point follows the register use of compiled code, which is the AAPCS, so
 * the declarations below call them directly: a long travels in a register
 * pair, low word first (first operand r0:r1, second r2:r3), an int or a shift
 * count in the next free register, a long result in r0:r1.  They preserve
 * r4-r11.  Unsigned operands and results are uint32_t / uint64_t.
 *
 * Division by zero in idiv, irem, ldiv and lrem enters
 * RuntimeSupport.trapArithmetic, which throws ArithmeticException and never
 * returns: outside the runtime (a test) something must provide that entry.
 * The unsigned kernels do not test their divisor.
 *
 * The symbols carry the dotted names that compiled code and the image refer
 * to ("Arithmetic.idiv", ...); the C names are for C and C++ callers only.
 */
#ifndef TORV_CORE_ARITH_ARITHMETIC_H
#define TORV_CORE_ARITH_ARITHMETIC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Int division: truncated toward zero, MIN_VALUE / -1 = MIN_VALUE; the
 * remainder has the dividend's sign.  No frame: a zero divisor traps at the
 * caller's call site. */
int32_t Arithmetic_idiv(int32_t dividend, int32_t divisor) __asm__("Arithmetic.idiv");
int32_t Arithmetic_irem(int32_t dividend, int32_t divisor) __asm__("Arithmetic.irem");

/* Long arithmetic, two's complement modulo 2^64. */
int64_t Arithmetic_ladd(int64_t x, int64_t y) __asm__("Arithmetic.ladd");
int64_t Arithmetic_lsub(int64_t x, int64_t y) __asm__("Arithmetic.lsub");
int64_t Arithmetic_lmul(int64_t x, int64_t y) __asm__("Arithmetic.lmul");
int64_t Arithmetic_lneg(int64_t x) __asm__("Arithmetic.lneg");
int64_t Arithmetic_land(int64_t x, int64_t y) __asm__("Arithmetic.land");
int64_t Arithmetic_lor(int64_t x, int64_t y) __asm__("Arithmetic.lor");
int64_t Arithmetic_lxor(int64_t x, int64_t y) __asm__("Arithmetic.lxor");

/* Long division as for int; Long.MIN_VALUE / -1 = MIN_VALUE.  A zero divisor
 * traps from inside the helper's own compiled frame. */
int64_t Arithmetic_ldiv(int64_t dividend, int64_t divisor) __asm__("Arithmetic.ldiv");
int64_t Arithmetic_lrem(int64_t dividend, int64_t divisor) __asm__("Arithmetic.lrem");

/* Unsigned 64-bit division kernel of ldiv and lrem: flag 0 gives the
 * quotient, 1 the remainder; the divisor must be non-zero.  The flag is the
 * stack argument at [sp]; the kernel reuses that word. */
uint64_t Arithmetic_ldivmod(uint64_t dividend, uint64_t divisor, int32_t flag)
    __asm__("Arithmetic.ldivmod");

/* Shifts by count modulo 64: lshl, lshr (sign fill), lushr (zero fill). */
int64_t Arithmetic_lshl(int64_t value, int32_t count) __asm__("Arithmetic.lshl");
int64_t Arithmetic_lshr(int64_t value, int32_t count) __asm__("Arithmetic.lshr");
int64_t Arithmetic_lushr(int64_t value, int32_t count) __asm__("Arithmetic.lushr");

/* -1, 0 or 1: high words signed, then low words unsigned. */
int32_t Arithmetic_lcmp(int64_t x, int64_t y) __asm__("Arithmetic.lcmp");

/* Unsigned kernels of the number and math classes (Parts 3.103, 3.104). */

/* dividend / divisor; the divisor must be non-zero. */
uint32_t Arithmetic_udiv32(uint32_t dividend, uint32_t divisor) __asm__("Arithmetic.udiv32");

/* 64 by 32 bits, the dividend's high word below the divisor.  The helper
 * answers the quotient in r0 and the remainder in r1, so as a uint64_t the
 * low word is the quotient and the high word the remainder. */
uint64_t Arithmetic_udiv64by32(uint64_t dividend, uint32_t divisor)
    __asm__("Arithmetic.udiv64by32");

/* The full 64-bit product. */
uint64_t Arithmetic_umul32(uint32_t x, uint32_t y) __asm__("Arithmetic.umul32");

/* ahi*bhi + hi(ahi*blo) + hi(alo*bhi): the high half of the 128-bit product
 * without the low product and the low cross words, up to 2 below the true
 * value. */
uint64_t Arithmetic_mulHigh64(uint64_t a, uint64_t b) __asm__("Arithmetic.mulHigh64");

/* Number of significant bits: 0 for 0, 32 when bit 31 is set. */
int32_t Arithmetic_bitLength(uint32_t x) __asm__("Arithmetic.bitLength");

/* (floor(a * 2^57 / b) << 5) | sticky, for 0 < b < 2^63 and a < 2b: 58
 * quotient bits in the scale of mantissas with the hidden bit at 62, bit 0
 * set when the division leaves a remainder. */
uint64_t Arithmetic_divideMantissa(uint64_t a, uint64_t b) __asm__("Arithmetic.divideMantissa");

/* 2 * floor(sqrt(m * 2^53)) for m < 2^55 (the math class passes
 * 2^53 <= m < 2^55): the 54 root bits of the restoring square root, doubled,
 * so that (result + 2) >> 2 is the rounded 53-bit mantissa. */
uint64_t Arithmetic_sqrtMantissa(uint64_t m) __asm__("Arithmetic.sqrtMantissa");

#ifdef __cplusplus
}
#endif

#endif /* TORV_CORE_ARITH_ARITHMETIC_H */
