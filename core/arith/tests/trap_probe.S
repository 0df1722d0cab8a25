/*
 * Test probes for arithmetic_test.cpp (runs on the target only).
 *
 * 1. RuntimeSupport.trapArithmetic, the stand-in for the runtime's trap
 *    entry.  It records what the trap sees, then hands control back to the
 *    landing point that a zero-divisor call site set up, with that site's
 *    stack pointer (for ldiv and lrem it is entered inside the helper's own
 *    frame, so it cannot simply return).
 * 2. Zero-divisor call sites probe_<helper>_zero, shaped like compiled code:
 *    a compiled frame saving r4-r9, then a bl to the helper with
 *    a global label on the bl (probe_<helper>_zero_call).
 * 3. probe_preserved: calls a helper with r4-r11 holding known values and
 *    tells which of them, or sp, came back changed.
 *
 * Records (globals, one word each; the test reads them after a probe):
 *   trap_count             times the trap entry was reached
 *   trap_lr, trap_fp,      lr, fp and sp at the trap entry
 *   trap_sp
 *   trap_frame_return      the words at fp - 4, fp - 8 and fp - 12 of the
 *   trap_frame_descriptor  frame the trap sees (return address, FrameDescriptor,
 *   trap_frame_caller_fp   caller's fp), read at once: that frame is gone later
 *   probe_site_fp          fp of the last zero-divisor call site at its bl
 * Recovery (set by a call site, cleared after it):
 *   trap_recover_sp, trap_recover_pc
 */

        .syntax unified
        .arm
        .arch   armv5te

        .bss
        .p2align 2
.macro  word_global name
        .global \name
        .type   \name, %object
        .size   \name, 4
\name:  .space  4
.endm
        word_global trap_count
        word_global trap_lr
        word_global trap_fp
        word_global trap_sp
        word_global trap_frame_return
        word_global trap_frame_descriptor
        word_global trap_frame_caller_fp
        word_global probe_site_fp
        word_global trap_recover_sp
        word_global trap_recover_pc
        word_global probe_saved_sp

        .text

/* str value, [the global sym], with scratch holding its address. */
.macro  store_global value, sym, scratch
        ldr     \scratch, =\sym
        str     \value, [\scratch]
.endm

/* RuntimeSupport.trapArithmetic: entered by b or bl with fp = the frame to
 * throw in and lr = the return address of the faulting call.  Records, then
 * resumes at trap_recover_pc with sp = trap_recover_sp (aborts when no call
 * site expects a trap).  Uses r0-r2; never returns. */
        .global RuntimeSupport.trapArithmetic
        .type   RuntimeSupport.trapArithmetic, %function
        .p2align 2
RuntimeSupport.trapArithmetic:
        store_global lr, trap_lr, r0
        store_global fp, trap_fp, r0
        store_global sp, trap_sp, r0
        ldr     r1, [fp, #-4]
        store_global r1, trap_frame_return, r0
        ldr     r1, [fp, #-8]
        store_global r1, trap_frame_descriptor, r0
        ldr     r1, [fp, #-12]
        store_global r1, trap_frame_caller_fp, r0
        ldr     r0, =trap_count
        ldr     r1, [r0]
        add     r1, r1, #1
        str     r1, [r0]
        ldr     r0, =trap_recover_pc
        ldr     r2, [r0]
        cmp     r2, #0
        beq     abort                   @ a trap nobody set up for
        ldr     r0, =trap_recover_sp
        ldr     sp, [r0]
        bx      r2
        .size   RuntimeSupport.trapArithmetic, . - RuntimeSupport.trapArithmetic

/* int32_t probe_<helper>_zero(dividend): calls the helper with that dividend
 * (r0, or r0:r1 for a long) and a zero divisor (r1, or r2:r3).  Returns 1 when
 * the trap was reached (and landed here), 0 when the helper returned.
 * Frame: compiled, k = 6 (r4-r9), descriptor = sp as pushed; sp = fp - 36 at
 * the call. */
.macro  zero_site helper, divisor_regs:vararg
        .global probe_\helper\()_zero
        .global probe_\helper\()_zero_call
        .type   probe_\helper\()_zero, %function
        .p2align 2
probe_\helper\()_zero:
        mov     ip, sp
        push    {r4-r9, fp, ip, lr}
        add     fp, sp, #36
        store_global sp, trap_recover_sp, ip
        adr     r4, 1f
        store_global r4, trap_recover_pc, ip
        store_global fp, probe_site_fp, ip
        .irp    reg, \divisor_regs
        mov     \reg, #0
        .endr
probe_\helper\()_zero_call:
        bl      Arithmetic.\helper
        mov     r0, #0                  @ returned: no trap
        b       2f
1:      mov     r0, #1                  @ landed from the trap
2:      mov     r1, #0
        store_global r1, trap_recover_pc, ip
        pop     {r4-r9, fp, ip, pc}
        .size   probe_\helper\()_zero, . - probe_\helper\()_zero
.endm

        zero_site idiv, r1
        zero_site irem, r1
        zero_site ldiv, r2, r3
        zero_site lrem, r2, r3

/* int64_t probe_ldiv_constant(int64_t x, uint64_t m, int32_t s)
 * int64_t probe_lrem_constant(int64_t x, uint64_t m, int32_t s, uint64_t a)
 * AAPCS calls of the division-by-constant helpers, which take s in ip and,
 * for the remainder, a pushed below the stack pointer: s comes at [sp] (a
 * at [sp + 8], aligned).  lremConstant pops a itself. */
        .global probe_ldiv_constant
        .type   probe_ldiv_constant, %function
        .p2align 2
probe_ldiv_constant:
        ldr     ip, [sp]
        b       Arithmetic.ldivConstant
        .size   probe_ldiv_constant, . - probe_ldiv_constant

        .global probe_lrem_constant
        .type   probe_lrem_constant, %function
        .p2align 2
probe_lrem_constant:
        push    {r4, r5, r6, lr}
        ldr     r4, [sp, #24]           @ a, above the four saved words and s
        ldr     r5, [sp, #28]
        mov     r6, sp
        push    {r4, r5}
        ldr     ip, [sp, #24]           @ s
        bl      Arithmetic.lremConstant
        cmp     sp, r6                  @ the helper popped a: else answer 0x5B5B5B5B
        ldrne   r0, =0x5B5B5B5B
        movne   r1, r0
        mov     sp, r6
        pop     {r4, r5, r6, pc}
        .size   probe_lrem_constant, . - probe_lrem_constant

/* uint32_t probe_preserved(helper, const uint32_t args[5], uint32_t result[2])
 * Calls helper with r0-r3 = args[0..3] and args[4] as the stack argument at
 * [sp] (the AAPCS places of up to five argument words), with r4-r11 set to
 * the words of preserved_patterns.  Stores the helper's r0:r1 in result and
 * returns a mask: bit n - 4 for each register rn of r4-r11 that changed,
 * bit 8 when sp came back moved.  Preserves r4-r11 itself. */
        .global probe_preserved
        .type   probe_preserved, %function
        .p2align 2
probe_preserved:
        push    {r4-r11, lr}
        push    {r2}                    @ result pointer
        sub     sp, sp, #8              @ the stack argument word (and padding)
        ldr     r3, [r1, #16]
        str     r3, [sp]
        store_global sp, probe_saved_sp, r3
        mov     ip, r0
        ldr     lr, =preserved_patterns
        ldm     lr, {r4-r11}
        ldm     r1, {r0-r3}
        blx     ip
        ldr     r2, =preserved_patterns
        mov     r3, #0
        .irp    n, 4, 5, 6, 7, 8, 9, 10, 11
        ldr     ip, [r2], #4
        cmp     r\n, ip
        orrne   r3, r3, #1 << (\n - 4)
        .endr
        ldr     ip, =probe_saved_sp
        ldr     ip, [ip]
        cmp     sp, ip
        orrne   r3, r3, #1 << 8
        mov     sp, ip                  @ in case it moved
        add     sp, sp, #8
        pop     {r2}
        str     r0, [r2]
        str     r1, [r2, #4]
        mov     r0, r3
        pop     {r4-r11, pc}
        .size   probe_preserved, . - probe_preserved

        .section .rodata
        .p2align 2
        .global preserved_patterns
        .type   preserved_patterns, %object
preserved_patterns:                     @ r4 ... r11
        .word   0xA5A50404, 0x5A5A0505, 0xC3C30606, 0x3C3C0707
        .word   0x96960808, 0x69690909, 0xF00F0A0A, 0x0FF00B0B
        .size   preserved_patterns, . - preserved_patterns

        .section .note.GNU-stack, "", %progbits
