/*
 * The slow way of checkcast and instanceof against an image class, whose
 * in-line test holds the class's type block rather than its record. Called
 * (bl from compiled code, the call site's reference map recorded) with the
 * object in r0 and the type block in r1; each takes the class record from
 * the block's first word into r1 and jumps to the runtime's test, which
 * returns straight to the call site with its answer in r0. No frame and no
 * return address of their own, so a stack walk never meets an address in
 * here. Java code lives in the image, beyond the reach of b.
 */
#include "core/asm_entry.h"
#include "image_layout_asm.h"
        .text

entry RuntimeSupport.checkCastBlock
        ldr     r1, [r1, #TB_CLASS]
        ldr     pc, =VM.checkCast
        .ltorg
endentry RuntimeSupport.checkCastBlock

entry RuntimeSupport.instanceOfBlock
        ldr     r1, [r1, #TB_CLASS]
        ldr     pc, =VM.instanceOf
        .ltorg
endentry RuntimeSupport.instanceOfBlock

        .section .note.GNU-stack, "", %progbits
