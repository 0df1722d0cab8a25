/*
 * The entries through which exceptions leave compiled code: the traps of
 * the inline checks, athrow, the stack checks of the prologues, the
 * interface lookup's failure, and the two landings of the unwinder.
 *
 * Every throwing entry saves r4-r9 as they were at the throw on the stack
 * (the unwinder starts its register tracking at those six slots) and calls
 * the Java unwinder with the call site (return address - 4), the thrower's
 * frame and the slots' address; the stack pointer of the throwing frame at
 * the call is the slots' address + 24. Java code lives in the image, beyond
 * the reach of bl, so calls go through a register.
 */
#include "core/asm_entry.h"
#include "image_layout_asm.h"
        .text
        .global torv_throw_entries_start
torv_throw_entries_start:

/*
 * Every entry that hands over to the Java unwinder first pushes a stub
 * record, lowest word first: its own size in bytes, the return address into
 * the throwing code, that code's r4-r9, then what else the entry saved; the
 * throwing frame's stack pointer at the call is the record's address plus
 * its size. The unwinder starts its register tracking at the six words, and
 * a stack walk that meets a return address inside these entries continues
 * exactly through the record.
 *
 * unwind_from calls the Java routine with r0 as it is, r1 = the call site
 * (lr - 4), r2 = the thrower's frame and r3 = the six saved registers; the
 * routine never returns.
 */
        .if     STUB_THROW_SIZE - STUB_REGISTERS - 4 * STUB_REGISTER_WORDS || STUB_STACK_CHECK_ARGUMENTS - STUB_STACK_CHECK_RELOCATE - 4 || STUB_STACK_CHECK_SIZE - STUB_STACK_CHECK_ARGUMENTS - 16
        .error  "the stub records' layout is not the pushes of the entries below"
        .endif

.macro  unwind_from target
        stmdb   sp!, {r4-r9}
        mov     ip, #STUB_THROW_SIZE
        stmdb   sp!, {ip, lr}
        sub     r1, lr, #4
        mov     r2, fp
        add     r3, sp, #STUB_REGISTERS
        ldr     ip, =\target
        blx     ip
        b       torv_runtime_unreachable
        .ltorg
.endm

/* A trap: built-in exception code, thrown at the faulting call site in frame fp. */
.macro  trap name, code
entry \name
        mov     r0, #\code
        unwind_from Unwinder.throwBuiltin
endentry \name
.endm

        trap    RuntimeSupport.trapNullPointer, TRAP_NULL_POINTER
        trap    RuntimeSupport.trapArithmetic, TRAP_ARITHMETIC
        trap    RuntimeSupport.trapArrayIndex, TRAP_ARRAY_INDEX
        trap    RuntimeSupport.trapError, TRAP_ERROR
        trap    RuntimeSupport.trapClassCast, TRAP_CLASS_CAST
        trap    RuntimeSupport.trapNoClassDef, TRAP_NO_CLASS_DEF

/* athrow: r0 = the exception (null throws a NullPointerException there). */
entry RuntimeSupport.throwException
        unwind_from Unwinder.throwAt
endentry RuntimeSupport.throwException

/* Rethrow from runtime Java code (r0 = exception): no throw hook, no new trace. */
entry RuntimeSupport.rethrow
        unwind_from Unwinder.rethrowAt
endentry RuntimeSupport.rethrow

/*
 * Prologue checks, entered by blhi with fp = the new frame: the stack
 * pointer needed is sp (checkStackLimit) or r0 (checkFrameStackLimit).
 * Unwinder.stackOverflow throws when it cannot make room; otherwise every
 * frame, this entry's included, has moved into a larger stack and it
 * returns there (sp and fp already relocated) with the distance moved,
 * which relocates the stack pointer that checkFrameStackLimit was given.
 */
entry RuntimeSupport.checkStackLimit
        stmdb   sp!, {r0-r3}
        add     r0, sp, #16
        mov     r1, #0
        b       1f
entry RuntimeSupport.checkFrameStackLimit
        stmdb   sp!, {r0-r3}
        mov     r1, #1
1:      str     r1, [sp, #-4]!          @ 1: r0 is a stack pointer to relocate
        stmdb   sp!, {r4-r9}
        mov     ip, #STUB_STACK_CHECK_SIZE
        stmdb   sp!, {ip, lr}           @ the stub record is complete
        add     r3, sp, #STUB_REGISTERS
        sub     r1, lr, #4
        mov     r2, fp
        ldr     ip, =Unwinder.stackOverflow
        blx     ip
        ldr     lr, [sp, #STUB_RETURN]
        ldr     r1, [sp, #STUB_STACK_CHECK_RELOCATE]
        add     sp, sp, #STUB_STACK_CHECK_ARGUMENTS
        cmp     r1, #0
        ldr     r1, [sp, #4]
        ldr     r2, [sp, #8]
        ldr     r3, [sp, #12]
        ldrne   ip, [sp]
        addne   r0, ip, r0
        ldreq   r0, [sp]
        add     sp, sp, #16
        bx      lr
        .ltorg
endentry RuntimeSupport.checkFrameStackLimit

/*
 * The entry test of a method that is also a preemption point (blhi after
 * cmp sl, sp and, when that is not HI, a compare of the switch request with
 * 0): the stack check when sl is above sp, else the preemption entry. It
 * pushes nothing, so either sees the method's own return address in lr, as
 * if called from the test.
 */
entry RuntimeSupport.checkStackLimitOrSwitch
        cmp     sl, sp
        bhi     RuntimeSupport.checkStackLimit
        b       ThreadContext.preemptionEntry
endentry RuntimeSupport.checkStackLimitOrSwitch

/*
 * r0 = receiver, ip = interface class record: answers ip = the receiver's
 * interface-table node for it (type block word 1 starts the chain; node
 * word 0 is the interface, word 1 the next node). r0-r3 kept; returns with
 * Z clear (the call site's blne is followed by ldreq of the first node,
 * which only its own in-line test takes). A null receiver: the
 * NullPointerException trap at the call site; no node: the Error trap
 * there. No frame; the traps see the call site's return address in lr.
 */
entry RuntimeSupport.lookupInterfaceTable
        cmp     r0, #0
        beq     RuntimeSupport.trapNullPointer
        push    {r1, r2}
        ldr     r1, [r0, #TYPE_BLOCK]
        ldr     r1, [r1, #TB_INTERFACE_TABLE]
        @ Z set at the bne: the chain ended (r1 = 0) or this node is the interface's.
1:      cmp     r1, #0
        ldrne   r2, [r1, #ITABLE_NODE_INTERFACE]
        cmpne   r2, ip
        bne     2f
        movs    ip, r1
        pop     {r1, r2}
        bxne    lr
        b       RuntimeSupport.trapError
2:      ldr     r1, [r1, #ITABLE_NODE_NEXT]
        b       1b
endentry RuntimeSupport.lookupInterfaceTable

/*
 * resumeAtHandler(int registers, int fp, int sp, int target, Object exception):
 * r4-r9 from the six words at registers, fp and sp of the catching frame,
 * r0 = the exception, continue at the handler.
 */
entry RuntimeSupport.resumeAtHandler
        ldr     ip, [sp]
        ldmia   r0, {r4-r9}
        mov     fp, r1
        mov     sp, r2
        mov     r0, ip
        bx      r3
endentry RuntimeSupport.resumeAtHandler

/*
 * resumeAtUnlock(int registers, int callerFp, int sp, int returnAddress,
 *                Object exception, Object monitor):
 * leaves a synchronized frame that has no handler for the exception as if
 * its caller had called VM.unlockAndRethrow(exception, monitor) at the
 * frame's return address.
 */
entry RuntimeSupport.resumeAtUnlock
        ldr     ip, [sp]
        ldr     lr, [sp, #4]
        push    {ip, lr}
        ldmia   r0, {r4-r9}
        mov     fp, r1
        mov     lr, r3
        pop     {r0, r1}
        mov     sp, r2
        ldr     ip, =VM.unlockAndRethrow
        bx      ip
        .ltorg
endentry RuntimeSupport.resumeAtUnlock

        .global torv_throw_entries_end
torv_throw_entries_end:

        .section .note.GNU-stack, "", %progbits
