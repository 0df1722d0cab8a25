/*
 * The runtime's machine-level state: one block of words that the assembler
 * entries, the call-in and the Java side (through RuntimeSupport.stateAddress)
 * share, the native call-state area, and the thread-switch request word.
 * Everything runs on the VM thread except the tick, which only stores 1 into
 * the switch request.
 */
#include "core/asm_entry.h"

        .data
        .balign 8
        .global torv_runtime_state
torv_runtime_state:
        .global Torv_nativeCallStateAdr
Torv_nativeCallStateAdr:        .word 0     @ +0  top: the next free word of the call-state area
        .global Torv_nativeCallStateLimit
Torv_nativeCallStateLimit:      .word 0     @ +4  end of the area
        .global torv_call_state_current
torv_call_state_current:        .word 0     @ +8  current record (its first saved-register word), 0 = none
        .global torv_call_state_base
torv_call_state_base:           .word 0     @ +12 start of the area
        .global torv_stack_full_limit
torv_stack_full_limit:          .word 0     @ +16 lowest address the running thread's frames may use
        .global torv_stack_java_limit
torv_stack_java_limit:          .word 0     @ +20 the limit compiled code runs with (0 for the host thread)
        .global torv_host_stack_size
torv_host_stack_size:           .word 65536 @ +24 stack the host thread's Java code may use
        .global torv_stack_reserve_count
torv_stack_reserve_count:       .word 0     @ +28 borrows of the 512-byte reserve in force
        .global Torv_nativeArgs
Torv_nativeArgs:                .word 0     @ +32 argument block of a generated native frame
        .global torv_host_stack_top
torv_host_stack_top:            .word 0     @ +36 outermost frame of the host thread's Java code
        .global torv_compactor_root_cell
torv_compactor_root_cell:       .word 0     @ +40 a reference the compactor threads in place of an int variable

        .global Scheduler.switchRequest
Scheduler.switchRequest:        .word 0

        .bss
        .balign 8
        .global torv_call_state_area
torv_call_state_area:
        .space  256
        .global torv_call_state_area_end
torv_call_state_area_end:

        .section .note.GNU-stack, "", %progbits
