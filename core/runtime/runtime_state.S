/*
 * The runtime's machine-level state: one block of words that the assembler
 * entries, the call-in and the Java side (through RuntimeSupport.stateAddress)
 * share, the native call-state area, the thread-switch request word and
 * the poll page. Everything runs on the VM thread except the tick, which only
 * requests a switch (Torv_RequestThreadSwitch).
 */
#include "core/asm_entry.h"
#include "image_layout_asm.h"

/* Places the next word of the block at its offset from the layout; the build fails if they disagree. */
.macro  state_word name, offset, value=0
        .global \name
        .if     . - torv_runtime_state - \offset
        .error  "runtime state block word \name is not at its layout offset"
        .endif
\name:  .word   \value
.endm

        .data
        .balign 8
        .global torv_runtime_state
torv_runtime_state:
        state_word Torv_nativeCallStateAdr, STATE_CALL_STATE_TOP        @ the next free word of the call-state area
        state_word Torv_nativeCallStateLimit, STATE_CALL_STATE_LIMIT    @ end of the area
        state_word torv_call_state_current, STATE_CALL_STATE_CURRENT    @ current record (its first saved-register word), 0 = none
        state_word torv_call_state_base, STATE_CALL_STATE_BASE          @ start of the area
        state_word torv_stack_full_limit, STATE_FULL_LIMIT              @ lowest address the running thread's frames may use
        state_word torv_stack_java_limit, STATE_JAVA_LIMIT              @ the limit compiled code runs with (0 for the host thread)
        state_word torv_host_stack_size, STATE_HOST_STACK_SIZE, DEFAULT_HOST_STACK_SIZE @ stack the host thread's Java code may use
        state_word torv_stack_reserve_count, STATE_RESERVE_COUNT        @ borrows of the stack reserve in force
        state_word Torv_nativeArgs, STATE_NATIVE_ARGS                   @ argument block of a generated native frame
        state_word torv_host_stack_top, STATE_HOST_STACK_TOP            @ outermost frame of the host thread's Java code
        state_word torv_compactor_root_cell, STATE_COMPACTOR_ROOT_CELL  @ a reference the compactor threads in place of an int variable
        state_word torv_native_switch_record, STATE_NATIVE_SWITCH_RECORD @ record current when a generated native moved to the host stack
        state_word torv_native_switch_limit, STATE_NATIVE_SWITCH_LIMIT  @ the full limit before that move
        state_word torv_host_saved_sp, STATE_HOST_SAVED_SP              @ the host's saved stack pointer while a Java thread runs
        state_word torv_host_stack_base, STATE_HOST_STACK_BASE          @ the host's stack base while a Java thread runs
        .if     . - torv_runtime_state - STATE_SIZE
        .error  "the runtime state block does not end at its layout size"
        .endif

        .bss
/*
 * The switch request and the poll flag, the last two words below the poll
 * page, which holds nothing else and is page-aligned: a request makes the
 * whole page unreadable (the back edges' polls load from it), and the
 * words stay readable beside it.
 */
        .if     POLL_FLAG_AFTER_SWITCH_REQUEST - 4 || SWITCH_REQUEST_BEFORE_POLL_PAGE - 8
        .error  "the switch request and the poll flag are not the two words below the poll page"
        .endif
        .balign POLL_PAGE_SIZE
        .space  POLL_PAGE_SIZE - SWITCH_REQUEST_BEFORE_POLL_PAGE
        .global Scheduler.switchRequest
Scheduler.switchRequest:        .space 4
        .global Scheduler.pollFlag
Scheduler.pollFlag:             .space 4        @ set by any thread that signals a native wait object
        .global Scheduler.pollPage
Scheduler.pollPage:             .space POLL_PAGE_SIZE
        .global Scheduler.pollPageEnd
Scheduler.pollPageEnd:

        .balign 8
        .global torv_call_state_area
torv_call_state_area:
        .space  CALL_STATE_AREA_SIZE
        .global torv_call_state_area_end
torv_call_state_area_end:

        .section .note.GNU-stack, "", %progbits
