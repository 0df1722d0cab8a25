/*
 * std::uint64_t torv_test_call_compiled(std::uint32_t code, const std::uint32_t* words, std::uint32_t count)
 *
 * Calls compiled Java code as an outermost Java frame would: argument words
 * 0-3 in r0-r3 (words must hold at least four), words 4 and up on the stack
 * with word 4 at the lowest address, sl = 0 (no stack limit in force) and
 * fp = 0 (the end of the frame chain). Answers r0 | r1 << 32. Preserves
 * r4-r11 for the C++ caller; keeps sp 8-byte aligned.
 */
        .syntax unified
        .arm
        .text
        .global torv_test_call_compiled
        .type   torv_test_call_compiled, %function
        .balign 4
torv_test_call_compiled:
        push    {r4-r11, lr}
        mov     r4, r0                  @ code
        mov     r5, sp                  @ sp to restore
        subs    r6, r2, #4              @ words that go on the stack
        ble     2f
        sub     sp, sp, r6, lsl #2
        bic     sp, sp, #7
        add     r7, r1, #16
        mov     r8, sp
1:      ldr     r9, [r7], #4
        str     r9, [r8], #4
        subs    r6, r6, #1
        bne     1b
2:      mov     ip, r1
        ldr     r0, [ip]
        ldr     r1, [ip, #4]
        ldr     r2, [ip, #8]
        ldr     r3, [ip, #12]
        mov     sl, #0
        mov     fp, #0
        blx     r4
        mov     sp, r5
        pop     {r4-r11, pc}
        .size   torv_test_call_compiled, . - torv_test_call_compiled

        .section .note.GNU-stack, "", %progbits
