/*
 * Arithmetic: the integer and long helpers of compiled code.
 *
 * The target has no divide instruction and compiled code keeps a Java long in
 * two registers, so the compiler calls these routines for idiv, irem and most
 * long bytecodes; the number and math classes use the unsigned kernels.
 *
 * Calling contract of every entry point (the register use of compiled code, which is
 * also the AAPCS, so C and C++ can call them through core/arith/arithmetic.h):
 *   - ARM state, ARMv5TE (clz and the long multiplies, no divide);
 *   - a long operand in two consecutive registers, low word first: first
 *     operand r0:r1, second r2:r3; an int operand or a shift count in the next
 *     free register (r1 after an int, r2 after a long);
 *   - result: an int in r0, a long in r0:r1;
 *   - r0-r3, ip and the flags are scratch; r4-r11 (sl and fp included) are
 *     preserved; the return goes through lr;
 *   - leaf routines with no frame and no stack use, with these exceptions,
 *     each noted at its routine:
 *       ldiv, lrem      a compiled frame of their own (k = 1), from
 *                       which a zero divisor reaches the trap, and the flag
 *                       word they pass to ldivmod;
 *       ldivmod         its flag argument at [sp], which it also reuses as the
 *                       save slot of its return address; saves r4-r7 (four
 *                       words) on one of its paths;
 *       divideMantissa  saves r4 (one word): its remainder, divisor and
 *                       quotient need six registers;
 *       udiv64by32      saves r4-r7 (four words);
 *       ldivConstant,   save r4-r6 and lr (four words); lremConstant also
 *       lremConstant    pops the two words of its divisor;
 *   - division by zero (idiv, irem, ldiv, lrem) enters
 *     RuntimeSupport.trapArithmetic (built-in code 1, ArithmeticException),
 *     which never returns; the unsigned kernels do not test their divisor.
 *
 * Symbols carry the dotted names that compiled code and the image refer to.
 */

#include "core/asm_entry.h"
        .text

/* (hi:lo) = |hi:lo| as an unsigned 64-bit number (2^63 for Long.MIN_VALUE);
 * mask = 0 for a non-negative value, -1 for a negative one. */
.macro  long_magnitude lo, hi, mask
        mov     \mask, \hi, asr #31
        long_negate_if \lo, \hi, \mask
.endm

/* (hi:lo) = -(hi:lo) when mask = -1, unchanged when mask = 0: (x ^ mask) - mask. */
.macro  long_negate_if lo, hi, mask
        eor     \lo, \lo, \mask
        eor     \hi, \hi, \mask
        subs    \lo, \lo, \mask
        sbc     \hi, \hi, \mask
.endm


/* ===== Int division ========================================================
 *
 * Arithmetic.idiv  r0 = dividend, r1 = divisor -> r0 = quotient, truncated
 *                  toward zero; MIN_VALUE / -1 = MIN_VALUE.
 * Arithmetic.irem  r0 = dividend, r1 = divisor -> r0 = remainder, with the
 *                  dividend's sign; MIN_VALUE % -1 = 0.
 * No frame, no stack.  A zero divisor branches (b, not bl) to
 * RuntimeSupport.trapArithmetic with lr and fp untouched, so the trap throws
 * at the caller's call site (lr - 4) in the caller's frame.
 * Both divide the magnitudes with the unsigned kernel udivmod32 (section
 * "Unsigned kernels"); the mode word tells it which answer to give and
 * whether to negate it.
 */

num     .req    r0
den     .req    r1
mode    .req    ip              @ bit 0: answer the remainder; bit 31: negate

entry Arithmetic.idiv
        cmp     den, #0
        beq     RuntimeSupport.trapArithmetic
        eor     mode, num, den
        and     mode, mode, #0x80000000 @ negative quotient when the signs differ
        cmp     num, #0
        rsblt   num, num, #0            @ |MIN_VALUE| = 0x80000000, right unsigned
        cmp     den, #0
        rsblt   den, den, #0
        b       udivmod32
endentry Arithmetic.idiv

entry Arithmetic.irem
        cmp     den, #0
        beq     RuntimeSupport.trapArithmetic
        and     mode, num, #0x80000000  @ the remainder takes the dividend's sign
        orr     mode, mode, #1          @ answer the remainder
        cmp     num, #0
        rsblt   num, num, #0
        cmp     den, #0
        rsblt   den, den, #0            @ the divisor's sign does not matter
        b       udivmod32
endentry Arithmetic.irem

        .unreq  num
        .unreq  den
        .unreq  mode


/* ===== Long arithmetic =====================================================
 *
 * Arithmetic.ladd, lsub  r0:r1, r2:r3 -> r0:r1 = sum, difference (mod 2^64)
 * Arithmetic.lmul        r0:r1, r2:r3 -> r0:r1 = low 64 bits of the product
 * Arithmetic.lneg        r0:r1 -> r0:r1 = two's complement negation
 * Arithmetic.land, lor, lxor  r0:r1, r2:r3 -> r0:r1 = bitwise and, or, xor
 * No frame, no stack.
 */

entry Arithmetic.ladd
        adds    r0, r0, r2
        adc     r1, r1, r3
        bx      lr
endentry Arithmetic.ladd

entry Arithmetic.lsub
        subs    r0, r0, r2
        sbc     r1, r1, r3
        bx      lr
endentry Arithmetic.lsub

/* (ahi*2^32 + alo)(bhi*2^32 + blo) mod 2^64
 *   = alo*blo + 2^32 (alo*bhi + ahi*blo) mod 2^64. */
entry Arithmetic.lmul
        mul     r3, r0, r3              @ alo * bhi, low word
        mla     r3, r2, r1, r3          @ + blo * ahi, low word
        umull   r0, r1, r2, r0          @ alo * blo, all 64 bits
        add     r1, r1, r3
        bx      lr
endentry Arithmetic.lmul

entry Arithmetic.lneg
        rsbs    r0, r0, #0
        rsc     r1, r1, #0
        bx      lr
endentry Arithmetic.lneg

entry Arithmetic.land
        and     r0, r0, r2
        and     r1, r1, r3
        bx      lr
endentry Arithmetic.land

entry Arithmetic.lor
        orr     r0, r0, r2
        orr     r1, r1, r3
        bx      lr
endentry Arithmetic.lor

entry Arithmetic.lxor
        eor     r0, r0, r2
        eor     r1, r1, r3
        bx      lr
endentry Arithmetic.lxor


/* ----- Long division ------------------------------------------------------
 *
 * Arithmetic.ldiv  r0:r1 = dividend, r2:r3 = divisor -> r0:r1 = quotient,
 *                  truncated toward zero; Long.MIN_VALUE / -1 = MIN_VALUE.
 * Arithmetic.lrem  r0:r1 = dividend, r2:r3 = divisor -> r0:r1 = remainder,
 *                  with the dividend's sign; Long.MIN_VALUE % -1 = 0.
 * Frame: the compiled frame layout, saving one register (k = 1), built
 * on entry:
 *     fp -  4   return address into the caller
 *     fp -  8   FrameDescriptor: the stack pointer as pushed (bit 0 clear)
 *     fp - 12   the caller's fp
 *     fp - 16   the caller's r4 (here: the sign mask of the result)
 * A zero divisor calls RuntimeSupport.trapArithmetic with bleq from inside
 * that frame, with sp = fp - 16 as at every call of a k = 1 frame, so the
 * trace shows the helper and then the caller's call site.  Otherwise the
 * magnitudes go to Arithmetic.ldivmod with its flag word pushed below the
 * frame for the length of that call (a leaf call: no stack walk sees it).
 * Preserves r4-r11.
 */

sign    .req    r4              @ 0 or -1: the sign to give the answer

/* The helpers that build a frame of their own (a stack walk finds no references in it). */
        .global torv_helper_frames_start
torv_helper_frames_start:
entry Arithmetic.ldiv
        mov     ip, sp
        push    {r4, fp, ip, lr}
        add     fp, sp, #16
        orrs    ip, r2, r3
        bleq    RuntimeSupport.trapArithmetic
        eor     sign, r1, r3
        mov     sign, sign, asr #31     @ -1 when exactly one operand is negative
        long_magnitude r0, r1, ip
        long_magnitude r2, r3, ip
        mov     ip, #0                  @ ldivmod flag 0: the quotient
ldiv_common:                            @ shared with lrem, in the same frame shape
        str     ip, [sp, #-4]!
        bl      Arithmetic.ldivmod
        add     sp, sp, #4
        long_negate_if r0, r1, sign
        pop     {r4, fp, ip, pc}        @ ip takes the descriptor: scratch
endentry Arithmetic.ldiv

entry Arithmetic.lrem
        mov     ip, sp
        push    {r4, fp, ip, lr}
        add     fp, sp, #16
        orrs    ip, r2, r3
        bleq    RuntimeSupport.trapArithmetic
        mov     sign, r1, asr #31       @ the remainder takes the dividend's sign
        long_magnitude r0, r1, ip
        long_magnitude r2, r3, ip       @ the divisor's sign does not matter
        mov     ip, #1                  @ ldivmod flag 1: the remainder
        b       ldiv_common
endentry Arithmetic.lrem
        .global torv_helper_frames_end
torv_helper_frames_end:

        .unreq  sign


/* ----- Long division by a constant ----------------------------------------
 *
 * Arithmetic.ldivConstant  r0:r1 = x, r2:r3 = m, ip = s when k > 0, ~s when
 *                          k < 0 -> r0:r1 = x / k, truncated toward zero.
 * Arithmetic.lremConstant  r0:r1 = x, r2:r3 = m, ip = s, [sp] = |k| (low
 *                          word, then high) -> r0:r1 = x % k, with the
 *                          dividend's sign; pops the two words of |k|.
 * m (unsigned) and s (0..62) are the compiler's multiplier and shift of |k|
 * (DivisionMagic): for every magnitude n <= 2^63, n / |k| is the high 64 bits
 * of the 128-bit product m * n shifted right by s.  The compiler calls these
 * only for a k other than 0, +-1 and +-2^n, so nothing raises.
 * No frame; saves r4-r6 and lr (four words).
 */

nlo     .req    r0              @ |x|, then the remainder
nhi     .req    r1
mlo     .req    r2              @ the multiplier, then |k|
mhi     .req    r3
qhi     .req    ip              @ the quotient |x| / |k|
qlo     .req    lr
sign    .req    r4              @ 0 or -1: the sign to give the answer
tmp     .req    r5
shift   .req    r6

/* qhi:qlo = (the high 64 bits of m * n) >> shift: the four word products,
 * the low one's low word and the middle column's low word dropped. */
.macro  long_quotient
        umull   qhi, tmp, nlo, mlo      @ tmp = hi(nlo * mlo)
        mov     qlo, #0
        umlal   tmp, qlo, nlo, mhi      @ qlo:tmp = tmp + nlo * mhi
        mov     qhi, #0
        umlal   tmp, qhi, nhi, mlo      @ qhi:tmp = tmp + nhi * mlo (tmp: bits 32-63)
        adds    qlo, qlo, qhi           @ the two carries into bits 64-95
        mov     qhi, #0
        adc     qhi, qhi, #0
        umlal   qlo, qhi, nhi, mhi      @ qhi:qlo = bits 64-127
        subs    tmp, shift, #32
        movpl   qlo, qhi, lsr tmp       @ shift 32..62
        movpl   qhi, #0
        rsbmi   tmp, shift, #32         @ shift 0..31: 32 - shift is 1..32, and a
        movmi   qlo, qlo, lsr shift     @ register shift by 32 gives 0
        orrmi   qlo, qlo, qhi, lsl tmp
        movmi   qhi, qhi, lsr shift
.endm

entry Arithmetic.ldivConstant
        push    {r4, r5, r6, lr}
        long_magnitude nlo, nhi, sign
        movs    shift, ip
        mvnmi   shift, shift            @ a negative divisor: s was complemented
        mvnmi   sign, sign              @ and the quotient's sign flips
        long_quotient
        eor     r0, qlo, sign           @ r0:r1 = the quotient with its sign
        eor     r1, qhi, sign
        subs    r0, r0, sign
        sbc     r1, r1, sign
        pop     {r4, r5, r6, pc}
endentry Arithmetic.ldivConstant

entry Arithmetic.lremConstant
        push    {r4, r5, r6, lr}
        long_magnitude nlo, nhi, sign   @ the remainder takes the dividend's sign
        mov     shift, ip
        long_quotient
        ldr     mlo, [sp, #16]          @ |k|, above the four saved words
        ldr     mhi, [sp, #20]
        umull   tmp, shift, qlo, mlo    @ shift:tmp = the low 64 bits of q * |k|
        mla     shift, qlo, mhi, shift
        mla     shift, qhi, mlo, shift
        subs    nlo, nlo, tmp           @ |x| - q * |k|, below |k|
        sbc     nhi, nhi, shift
        long_negate_if nlo, nhi, sign
        pop     {r4, r5, r6, lr}
        add     sp, sp, #8              @ the two words of |k|
        bx      lr
endentry Arithmetic.lremConstant

        .unreq  nlo
        .unreq  nhi
        .unreq  mlo
        .unreq  mhi
        .unreq  qhi
        .unreq  qlo
        .unreq  sign
        .unreq  tmp
        .unreq  shift


/* Arithmetic.ldivmod  r0:r1 = dividend, r2:r3 = divisor (non-zero), both
 *                     unsigned; [sp] = flag, 0 for the quotient, 1 (any
 *                     non-zero value) for the remainder -> r0:r1 = that answer.
 * No frame.  Its stack use is its argument word: it replaces the flag
 * there with the return address, the flag kept in bit 0 (ARM-state return
 * addresses are word-aligned), which frees lr for the quotient; and four
 * words where it saves r4-r7 for the one-word step of a two-word divisor.
 * Preserves r4-r11.
 *
 * Shift and subtract: with s = clz(divisor) - clz(dividend) (64-bit counts)
 * the divisor shifted left by s has its top bit where the dividend has its;
 * a divisor of two words with s >= 5 takes one 64-by-32 step instead (at
 * label 7); otherwise s + 1 rounds compare the shifted divisor with what is
 * left of the dividend, subtract it when it fits, shift the quotient bit in
 * and step the divisor back by one bit.  What is left at the end is the remainder.  The
 * quotient starts as a marker bit at 63 - s, which leaves qhi exactly when
 * the last quotient bit comes in, so no counter is needed.
 */

nlo     .req    r0              @ dividend, then what is left of it
nhi     .req    r1
dlo     .req    r2              @ divisor, shifted
dhi     .req    r3
qhi     .req    ip              @ quotient
qlo     .req    lr

entry Arithmetic.ldivmod
        ldr     ip, [sp]
        cmp     ip, #0
        orrne   lr, lr, #1
        str     lr, [sp]                @ return address | remainder flag

        cmp     dhi, #0
        beq     4f                      @ a divisor of one word: word steps

        cmp     dhi, #0                 @ qhi = clz of the divisor (64-bit)
        clzne   qhi, dhi
        clzeq   qhi, dlo
        addeq   qhi, qhi, #32
        cmp     nhi, #0                 @ qlo = clz of the dividend
        clzne   qlo, nhi
        clzeq   qlo, nlo
        addeq   qlo, qlo, #32
        subs    qhi, qhi, qlo           @ s
        movlt   qhi, #0                 @ divisor above the dividend: quotient 0,
        movlt   qlo, #0                 @ remainder the dividend
        blt     3f
        cmp     qhi, #5                 @ s >= 5: one word step beats the
        bge     7f                      @ bit loop

        subs    qlo, qhi, #32           @ divisor <<= s
        movge   dhi, dlo, lsl qlo       @ s >= 32 (then dhi was 0)
        movge   dlo, #0
        rsblt   qlo, qhi, #32           @ s < 32: 32 - s is 1..32, and a register
        movlt   dhi, dhi, lsl qhi       @ shift by 32 gives 0 on ARM (s = 0)
        orrlt   dhi, dhi, dlo, lsr qlo
        movlt   dlo, dlo, lsl qhi

        rsbs    qhi, qhi, #31           @ quotient = the marker 2^(63 - s)
        mov     qlo, #1
        movge   qhi, qlo, lsl qhi       @ s <= 31: in qhi at bit 31 - s
        movge   qlo, #0
        addlt   qhi, qhi, #32           @ s >= 32: in qlo at bit 63 - s
        movlt   qlo, qlo, lsl qhi
        movlt   qhi, #0

1:      cmp     nhi, dhi                @ C = (nhi:nlo >= dhi:dlo)
        cmpeq   nlo, dlo
        bcc     2f
        subs    nlo, nlo, dlo
        sbcs    nhi, nhi, dhi           @ no borrow: leaves C set
2:      adcs    qlo, qlo, qlo           @ quotient bit C in
        adcs    qhi, qhi, qhi           @ C = the marker: done
        bcs     3f
        movs    dhi, dhi, lsr #1        @ divisor >>= 1
        mov     dlo, dlo, rrx
        b       1b

3:      ldr     r2, [sp]
        tst     r2, #1
        moveq   r0, qlo                 @ flag 0: the quotient; else the
        moveq   r1, qhi                 @ remainder, already in r0:r1
        bic     r2, r2, #1
        bx      r2

/* A divisor below 2^32 (dhi = 0): the high word's quotient digit qhi and
 * remainder by a loop of single steps (none when nhi < dlo), then the low
 * word with udiv64by32, whose r1 < r2 that remainder satisfies.  A dividend
 * of one word takes udivmod32 straight away. */
4:      cmp     nhi, #0
        beq     6f
        mov     qhi, #0
        subs    r3, nhi, dlo
        blo     5f                      @ nhi < dlo: qhi = 0
        clz     r3, dlo
        clz     lr, nhi
        sub     r3, r3, lr              @ s >= 0: dlo << s has nhi's top bit
1:      cmp     nhi, dlo, lsl r3
        subcs   nhi, nhi, dlo, lsl r3
        adc     qhi, qhi, qhi
        subs    r3, r3, #1
        bge     1b
5:      bl      Arithmetic.udiv64by32   @ r0 = low quotient, r1 = remainder
        ldr     r2, [sp]
        tst     r2, #1
        movne   r0, r1                  @ flag 1: the remainder, one word
        movne   r1, #0
        moveq   r1, qhi
        bic     r2, r2, #1
        bx      r2

6:      ldr     ip, [sp]
        and     ip, ip, #1              @ udivmod32's mode: bit 0 for the remainder
        mov     r1, dlo
        bl      udivmod32
        mov     r1, #0
        ldr     r2, [sp]
        bic     r2, r2, #1
        bx      r2

/* A divisor of two words (so a quotient below 2^32) and s >= 5: with
 * n = clz(dhi), one udiv64by32 of half the dividend by the divisor's top
 * word normalised, d1 = (divisor << n) >> 32, gives q1, and q1 >> (31 - n)
 * is the quotient or one above it (never more).  One below that, then one
 * step up when what is left is still at or above the divisor, is exact.
 * Saves r4-r7 round the call (udiv64by32 keeps ip and r4-r7). */
7:      push    {r4-r7}
        mov     r4, nlo                 @ r5:r4 = the dividend, r7:r6 = the divisor
        mov     r5, nhi
        mov     r6, dlo
        mov     r7, dhi
        clz     ip, dhi                 @ n
        rsb     lr, ip, #32             @ 32 - n is 1..32, and a register
        mov     r2, dhi, lsl ip         @ shift by 32 gives 0 (n = 0)
        orr     r2, r2, r6, lsr lr      @ d1, top bit set (r6: dlo, which r2 was)
        mov     r0, nlo, lsr #1         @ r1:r0 = dividend / 2, r1 < 2^31 <= d1
        orr     r0, r0, nhi, lsl #31
        mov     r1, nhi, lsr #1
        bl      Arithmetic.udiv64by32   @ r0 = q1
        rsb     ip, ip, #31
        movs    r0, r0, lsr ip
        subne   r0, r0, #1              @ the quotient or one below it
        umull   r2, r3, r0, r6          @ r3:r2 = dividend - q * divisor
        mla     r3, r0, r7, r3
        subs    r2, r4, r2
        sbc     r3, r5, r3
        cmp     r3, r7                  @ C: still at or above the divisor
        cmpeq   r2, r6
        bcc     8f
        subs    r2, r2, r6
        sbc     r3, r3, r7
        add     r0, r0, #1
8:      pop     {r4-r7}
        ldr     ip, [sp]
        tst     ip, #1
        movne   r0, r2                  @ flag 1: the remainder, r3:r2
        movne   r1, r3
        moveq   r1, #0                  @ flag 0: the quotient, one word
        bic     ip, ip, #1
        bx      ip
endentry Arithmetic.ldivmod

        .unreq  nlo
        .unreq  nhi
        .unreq  dlo
        .unreq  dhi
        .unreq  qhi
        .unreq  qlo


/* ===== Shifts ==============================================================
 *
 * Arithmetic.lshl, lshr, lushr  r0:r1 = value, r2 = count -> r0:r1 = value
 *                               shifted left, right with the sign, right
 *                               with zeros.
 * The count is taken modulo 64; counts 32-63 move the other word across.
 * No frame, no stack.  Register-specified shifts by 32 give 0 on ARM (lsl,
 * lsr), which covers the word crossing a count of 0 needs.
 */

vlo     .req    r0
vhi     .req    r1
count   .req    r2
other   .req    r3

entry Arithmetic.lshl
        and     count, count, #63
        subs    other, count, #32
        movpl   vhi, vlo, lsl other     @ 32-63: the low word moves up
        movpl   vlo, #0
        bxpl    lr
        rsb     other, count, #32       @ 0-31: 32 - count is 1..32
        mov     vhi, vhi, lsl count
        orr     vhi, vhi, vlo, lsr other
        mov     vlo, vlo, lsl count
        bx      lr
endentry Arithmetic.lshl

entry Arithmetic.lshr
        and     count, count, #63
        subs    other, count, #32
        movpl   vlo, vhi, asr other     @ 32-63: the high word moves down
        movpl   vhi, vhi, asr #31
        bxpl    lr
        rsb     other, count, #32
        mov     vlo, vlo, lsr count
        orr     vlo, vlo, vhi, lsl other
        mov     vhi, vhi, asr count
        bx      lr
endentry Arithmetic.lshr

entry Arithmetic.lushr
        and     count, count, #63
        subs    other, count, #32
        movpl   vlo, vhi, lsr other
        movpl   vhi, #0
        bxpl    lr
        rsb     other, count, #32
        mov     vlo, vlo, lsr count
        orr     vlo, vlo, vhi, lsl other
        mov     vhi, vhi, lsr count
        bx      lr
endentry Arithmetic.lushr

        .unreq  vlo
        .unreq  vhi
        .unreq  count
        .unreq  other


/* ===== Compares ============================================================
 *
 * Arithmetic.lcmp  r0:r1 = x, r2:r3 = y -> r0 = -1, 0 or 1 as x <, =, > y:
 *                  high words compared signed, then low words unsigned.
 * No frame, no stack.
 */

entry Arithmetic.lcmp
        cmp     r1, r3
        mvnlt   r0, #0
        movgt   r0, #1
        bxne    lr
        cmp     r0, r2
        mvnlo   r0, #0
        movhi   r0, #1
        moveq   r0, #0
        bx      lr
endentry Arithmetic.lcmp


/* ===== Unsigned kernels ====================================================
 *
 * Arithmetic.udiv32  r0 = dividend, r1 = divisor (non-zero), unsigned
 *                    -> r0 = quotient.  No frame, no stack; no zero test.
 *
 * udivmod32 (local, shared with idiv and irem): r0 = dividend, r1 = divisor
 * (non-zero), unsigned; ip = mode (bit 0: answer the remainder, bit 31:
 * negate the answer) -> r0 = the answer.  Uses r0-r3 and ip, returns
 * through lr.  It replaces a four-bits-a-round loop by the same
 * compare and subtract driven by clz: with s = clz(divisor) - clz(dividend),
 * it enters an unrolled table of 32 steps at the step for quotient bit s and
 * runs down to bit 0 (s + 1 steps, each exact).
 */

num     .req    r0              @ dividend, then what is left of it
den     .req    r1
quo     .req    r2
tmp     .req    r3
mode    .req    ip

entry Arithmetic.udiv32
        mov     mode, #0                @ the quotient, not negated
        b       udivmod32
endentry Arithmetic.udiv32

        .type   udivmod32, %function
        .p2align 2
udivmod32:
        clz     tmp, den
        clz     quo, num
        subs    tmp, tmp, quo           @ s
        mov     quo, #0
        blt     2f                      @ divisor above the dividend: quotient 0
        rsb     tmp, tmp, #31           @ table index of the step for bit s
        add     tmp, tmp, tmp, lsl #1   @ three instructions a step
        add     pc, pc, tmp, lsl #2     @ pc reads as this instruction + 8
        nop
        .set    .Lstep, 31
        .rept   32                      @ step for quotient bit 31, ..., 0:
        cmp     num, den, lsl #.Lstep   @ divisor << step fits?
        subcs   num, num, den, lsl #.Lstep
        adc     quo, quo, quo           @ the bit (C) into the quotient
        .set    .Lstep, .Lstep - 1
        .endr
2:      tst     mode, #1
        moveq   r0, quo                 @ else the remainder, already in r0
        cmp     mode, #0
        rsblt   r0, r0, #0
        bx      lr
        .size   udivmod32, . - udivmod32

        .unreq  num
        .unreq  den
        .unreq  quo
        .unreq  tmp
        .unreq  mode


/* Arithmetic.udiv64by32  r0:r1 = dividend, r2 = divisor, unsigned, with
 *                        r1 < r2 -> r0 = quotient (32 bits), r1 = remainder.
 * No frame; saves r4-r7 (four words); ip is left alone (ldivmod keeps its
 * quotient's high word there).
 *
 * By the reciprocal: with s = clz(divisor), D = divisor << s has its top bit
 * set and N = dividend << s its high word below D (same quotient, remainder
 * << s).  V, the reciprocal's fraction (2^32 + V <= 2^64 / D), comes from
 * the table entry of D's next eight bits, within 2^-8, then two Newton
 * steps: V += E + hi(E * V), E the high word of 2^64 - D (2^32 + V).  A
 * Newton step from below stays below and every truncation rounds down, so V
 * never exceeds the true fraction (its shortfall is a few units).  Then
 * q = N1 + hi(N1 * V + N0) is at most the quotient, and a few steps of
 * r -= D, q += 1 (almost always none or one) finish it.
 */

n0      .req    r0              @ dividend, normalised, then the remainder
n1      .req    r1
dvs     .req    r2              @ divisor, normalised
shift   .req    r3
recip   .req    r4              @ V
tlo     .req    r5
thi     .req    r6
quo     .req    r7

entry Arithmetic.udiv64by32
        push    {r4-r7}
        clz     shift, dvs
        mov     dvs, dvs, lsl shift
        rsb     tlo, shift, #32         @ 32 - s is 1..32, and a register
        mov     n1, n1, lsl shift       @ shift by 32 gives 0 (s = 0)
        orr     n1, n1, n0, lsr tlo
        mov     n0, n0, lsl shift

        ldr     tlo, =reciprocal_table
        mov     recip, dvs, lsl #1
        mov     recip, recip, lsr #24   @ D's bits 30..23
        add     recip, tlo, recip, lsl #1
        ldrh    recip, [recip]
        mov     recip, recip, lsl #16
        .rept   2
        umull   tlo, thi, dvs, recip    @ thi:tlo = D * V
        rsbs    tlo, tlo, #0            @ C: no borrow from the low word
        rsc     thi, thi, #0
        sub     thi, thi, dvs           @ E = hi(2^64 - D * 2^32 - D * V)
        umull   tlo, quo, recip, thi    @ quo = hi(V * E)
        add     recip, recip, thi
        add     recip, recip, quo
        .endr

        umull   tlo, quo, n1, recip     @ q = N1 + hi(N1 * V + N0)
        adds    tlo, tlo, n0
        adc     quo, quo, n1
        umull   tlo, thi, quo, dvs      @ r = N - q * D
        subs    n0, n0, tlo
        sbc     n1, n1, thi
1:      cmp     n1, #0                  @ C: r >= D (a non-zero high word or
        cmpeq   n0, dvs                 @ a low word at or above D)
        bcc     2f
        subs    n0, n0, dvs
        sbc     n1, n1, #0
        add     quo, quo, #1
        b       1b
2:      mov     r1, n0, lsr shift
        mov     r0, quo
        pop     {r4-r7}
        bx      lr
        .ltorg
endentry Arithmetic.udiv64by32

        .unreq  n0
        .unreq  n1
        .unreq  dvs
        .unreq  shift
        .unreq  recip
        .unreq  tlo
        .unreq  thi
        .unreq  quo

/* The reciprocal's first fraction for a normalised divisor D, by D's bits
 * 30..23 (i): the top 16 bits of 2^64 / (2^31 + (i + 1) 2^23) - 2^32, the
 * value at the top of the entry's range, so below every D's own. */
        .section .rodata
        .p2align 1
        .type   reciprocal_table, %object
reciprocal_table:
        .set    .Lentry, 0
        .rept   256
        .hword  0x2000000 / (257 + .Lentry) - 0x10000
        .set    .Lentry, .Lentry + 1
        .endr
        .size   reciprocal_table, . - reciprocal_table
        .text


/* Arithmetic.umul32  r0, r1 unsigned -> r0:r1 = the full 64-bit product.
 * No frame, no stack.
 */
entry Arithmetic.umul32
        umull   ip, r1, r0, r1
        mov     r0, ip
        bx      lr
endentry Arithmetic.umul32


/* Arithmetic.mulHigh64  r0:r1 = a, r2:r3 = b, unsigned
 *                       -> r0:r1 = ahi*bhi + hi(ahi*blo) + hi(alo*bhi),
 * the high 64 bits of the 128-bit product without alo*blo and the low words
 * of the cross products, so up to 2 below the true high half.  The sum stays
 * below 2^64.  No frame, no stack.
 */
entry Arithmetic.mulHigh64
        umull   ip, r0, r3, r0          @ r0 = hi(alo * bhi)
        umull   ip, r2, r1, r2          @ r2 = hi(ahi * blo)
        adds    r0, r0, r2
        mov     r2, #0
        adc     r2, r2, #0              @ r2:r0 = the two cross high words
        umlal   r0, r2, r1, r3          @ + ahi * bhi
        mov     r1, r2
        bx      lr
endentry Arithmetic.mulHigh64


/* Arithmetic.bitLength  r0 unsigned -> r0 = number of significant bits
 *                       (0 for 0, 32 when bit 31 is set).  No frame, no stack.
 */
entry Arithmetic.bitLength
        clz     r0, r0
        rsb     r0, r0, #32
        bx      lr
endentry Arithmetic.bitLength


/* ===== Mantissa kernels ====================================================
 *
 * Arithmetic.divideMantissa  r0:r1 = a, r2:r3 = b, unsigned, with
 *                            0 < b < 2^63 and a < 2b
 *     -> r0:r1 = (floor(a * 2^57 / b) << 5) | (1 if a * 2^57 mod b != 0)
 * 58 quotient bits by shift and subtract, the first one weighing 2^0 (a / b
 * is below 2), so a quotient of mantissas with the hidden bit at 62 comes
 * back in that same scale; bit 0 is the sticky bit for rounding.
 * No frame; saves r4 (one word of stack).
 */

rlo     .req    r0              @ partial remainder, starts as a
rhi     .req    r1
dlo     .req    r2              @ divisor b
dhi     .req    r3
qlo     .req    r4              @ quotient, behind a marker bit
qhi     .req    ip

entry Arithmetic.divideMantissa
        push    {r4}
        mov     qlo, #1 << 6            @ the marker leaves qhi after 58 bits
        mov     qhi, #0
1:      cmp     rhi, dhi                @ C = (remainder >= b)
        cmpeq   rlo, dlo
        bcc     2f
        subs    rlo, rlo, dlo
        sbcs    rhi, rhi, dhi           @ no borrow: leaves C set
2:      adcs    qlo, qlo, qlo           @ quotient bit C in
        adcs    qhi, qhi, qhi           @ C = the marker: done
        bcs     3f
        adds    rlo, rlo, rlo           @ remainder <<= 1 (below 2b < 2^64)
        adc     rhi, rhi, rhi
        b       1b
3:      orrs    rlo, rlo, rhi           @ Z clear: a remainder is left
        mov     r1, qhi, lsl #5
        orr     r1, r1, qlo, lsr #27
        mov     r0, qlo, lsl #5
        orrne   r0, r0, #1              @ sticky bit
        pop     {r4}
        bx      lr
endentry Arithmetic.divideMantissa

        .unreq  rlo
        .unreq  rhi
        .unreq  dlo
        .unreq  dhi
        .unreq  qlo
        .unreq  qhi


/* Arithmetic.sqrtMantissa  r0:r1 = m, unsigned, m < 2^55 (the math class
 *                          passes 2^53 <= m < 2^55)
 *     -> r0:r1 = s = 2 * floor(sqrt(m * 2^53)), 54 significant bits.
 * Restoring bit-by-bit square root: q collects the root one bit at a time,
 * kept as s = 2q; each step tries the bit t (s + t <= residual?), takes it
 * (residual -= s + t, s += 2t) or not, and doubles the residual (which starts
 * as m).  22 bits are taken against the high word alone (trial bit 21 down to
 * 0, the trial value having a zero low word), then 32 against the whole
 * residual (trial bit 31 of the low word down to 0).  So the root of 2^53 is
 * 2^53 and s = 2^54, which the math class rounds to a mantissa with
 * (s + 2) >> 2.  No frame, no stack.
 */

xlo     .req    r0              @ residual
xhi     .req    r1
shi     .req    r2              @ s = 2 * the root so far
slo     .req    r3
trial   .req    ip              @ the bit being tried

entry Arithmetic.sqrtMantissa
        mov     shi, #0
        mov     trial, #1 << 21
1:      add     slo, shi, trial         @ slo: scratch for s + t (high word)
        cmp     xhi, slo
        subcs   xhi, xhi, slo
        addcs   shi, slo, trial
        adds    xlo, xlo, xlo           @ residual <<= 1
        adc     xhi, xhi, xhi
        movs    trial, trial, lsr #1
        bne     1b

        mov     slo, #0
        mov     trial, #1 << 31
2:      add     slo, slo, trial         @ s + t: bit t of slo is free
        cmp     xhi, shi                @ C = (shi:slo <= residual)
        cmpeq   xlo, slo
        bcc     3f
        subs    xlo, xlo, slo
        sbc     xhi, xhi, shi
        adds    slo, slo, trial         @ s += 2t, carrying into shi
        adc     shi, shi, #0
        b       4f
3:      sub     slo, slo, trial         @ not taken: back to s
4:      adds    xlo, xlo, xlo
        adc     xhi, xhi, xhi
        movs    trial, trial, lsr #1
        bne     2b
        mov     r0, slo
        mov     r1, shi
        bx      lr
endentry Arithmetic.sqrtMantissa

        .unreq  xlo
        .unreq  xhi
        .unreq  shi
        .unreq  slo
        .unreq  trial

        .section .note.GNU-stack, "", %progbits
