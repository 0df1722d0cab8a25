/*
 * SoftFloat: IEEE 754 binary32 and binary64 arithmetic with the Java rules
 *, the only floating-point arithmetic of the system.
 *
 * Contract of every entry point (ARM state, AAPCS soft-float, the register use of compiled code):
 *   - a double travels as its bit pattern in two registers, low word first
 *     (first operand r0:r1, second r2:r3); a float as its bit pattern in one
 *     register (r0, second operand r1); an int in r0, a long in r0:r1;
 *   - results in r0 (float, int, compare result) or r0:r1 (double, long);
 *   - leaf routines: they call nothing, need no frame, preserve r4-r11.
 * The C types below give exactly that contract: raw bit patterns travel as
 * uint64_t / uint32_t, never as float or double (this code has no FPU).
 *
 * The symbols carry the dotted names that compiled code and the image refer
 * to ("SoftFloat.dadd", ...); the C names are for C and C++ callers only.
 */
#ifndef TORV_CORE_ARITH_SOFTFLOAT_H
#define TORV_CORE_ARITH_SOFTFLOAT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Arithmetic: round to nearest, ties to even; NaN results by rule 4. */
uint64_t SoftFloat_dadd(uint64_t x, uint64_t y) __asm__("SoftFloat.dadd");
uint64_t SoftFloat_dsub(uint64_t x, uint64_t y) __asm__("SoftFloat.dsub");
uint64_t SoftFloat_dmul(uint64_t x, uint64_t y) __asm__("SoftFloat.dmul");
uint64_t SoftFloat_ddiv(uint64_t x, uint64_t y) __asm__("SoftFloat.ddiv");
uint64_t SoftFloat_drem(uint64_t x, uint64_t y) __asm__("SoftFloat.drem");
uint32_t SoftFloat_fadd(uint32_t x, uint32_t y) __asm__("SoftFloat.fadd");
uint32_t SoftFloat_fsub(uint32_t x, uint32_t y) __asm__("SoftFloat.fsub");
uint32_t SoftFloat_fmul(uint32_t x, uint32_t y) __asm__("SoftFloat.fmul");
uint32_t SoftFloat_fdiv(uint32_t x, uint32_t y) __asm__("SoftFloat.fdiv");
uint32_t SoftFloat_frem(uint32_t x, uint32_t y) __asm__("SoftFloat.frem");

/* Negation: flips the sign bit only, also of a NaN. */
uint64_t SoftFloat_dneg(uint64_t x) __asm__("SoftFloat.dneg");
uint32_t SoftFloat_fneg(uint32_t x) __asm__("SoftFloat.fneg");

/* Widening conversions (exact) and narrowing ones (rounded to nearest even). */
uint64_t SoftFloat_i2d(int32_t x) __asm__("SoftFloat.i2d");
uint64_t SoftFloat_f2d(uint32_t x) __asm__("SoftFloat.f2d");
uint64_t SoftFloat_l2d(int64_t x) __asm__("SoftFloat.l2d");
uint32_t SoftFloat_i2f(int32_t x) __asm__("SoftFloat.i2f");
uint32_t SoftFloat_l2f(int64_t x) __asm__("SoftFloat.l2f");
uint32_t SoftFloat_d2f(uint64_t x) __asm__("SoftFloat.d2f");

/* To int or long: truncated toward zero, saturating, NaN gives 0. */
int32_t SoftFloat_d2i(uint64_t x) __asm__("SoftFloat.d2i");
int32_t SoftFloat_f2i(uint32_t x) __asm__("SoftFloat.f2i");
int64_t SoftFloat_d2l(uint64_t x) __asm__("SoftFloat.d2l");
int64_t SoftFloat_f2l(uint32_t x) __asm__("SoftFloat.f2l");

/* Compares: -1, 0 or 1; a NaN operand gives -1 (cmpl) or 1 (cmpg). */
int32_t SoftFloat_dcmpl(uint64_t x, uint64_t y) __asm__("SoftFloat.dcmpl");
int32_t SoftFloat_dcmpg(uint64_t x, uint64_t y) __asm__("SoftFloat.dcmpg");
int32_t SoftFloat_fcmpl(uint32_t x, uint32_t y) __asm__("SoftFloat.fcmpl");
int32_t SoftFloat_fcmpg(uint32_t x, uint32_t y) __asm__("SoftFloat.fcmpg");

#ifdef __cplusplus
}
#endif

#endif /* TORV_CORE_ARITH_SOFTFLOAT_H */
