package com.torv.vm.layout;

/**
 * The records and codes that the runtime's Java shares with its assembler
 * entries and its C++: the image builder generates the C++ and assembler
 * names from these constants (image_layout.h, image_layout_asm.h), so none
 * is copied by hand. Offsets are in bytes.
 *
 * The runtime state block (torv_runtime_state, core/runtime/runtime_state.S):
 *
 * <pre>
 *  +0 call-state top: the next free word of the call-state area
 *  +4 end of the call-state area
 *  +8 current record (its first saved-register word), 0 = none
 * +12 start of the call-state area
 * +16 full stack limit: the lowest address the running thread's frames may use
 * +20 the limit compiled code runs with (0 for the host thread)
 * +24 stack the host thread's Java code may use
 * +28 borrows of the stack reserve in force
 * +32 argument block of a generated native frame
 * +36 outermost frame of the host thread's Java code
 * +40 a reference the compactor threads in place of an int variable
 * </pre>
 *
 * A native call-state record, addressed at its first register word:
 *
 * <pre>
 *  -8 link: the previous record's first register word
 *  -4 unused
 *   0 saved r4, r5, r6, r7, r8, r9, fp (+24), sp (+28), return address (+32)
 * +36 roots registered by natives: a local's address, or -1, an interior
 *     pointer's address and its object
 * </pre>
 *
 * The bottom pseudo-record's registers start one word into the area (its
 * saved fp is 0); a link to it ends the chain.
 *
 * A thread's saved context, pushed on its own stack, lowest address first:
 * r4, r5, r6, r7, r8, r9, sl (+24), fp (+28), ip (+32), resume address (+36).
 * A context that a preemption point saved has the point's own push of
 * r0-r3, ip and lr just above it.
 *
 * A stub record, pushed by every assembler entry that calls the unwinder:
 * its size in bytes, the return address into the throwing code, that code's
 * r4-r9, then what else the entry saved (the stack checks: a flag whether r0
 * is a stack pointer to relocate, then r0-r3). The throwing frame's stack
 * pointer at the call is the record's address plus its size.
 *
 * A compiled frame, below its frame pointer: return address (-4), frame
 * descriptor (-8), the caller's frame pointer (-12, 0 ends the chain).
 *
 * The start block the port layer hands to Bootstrap.start: heap base, heap
 * size, argument count, argument vector (char**), image header, initialiser
 * list, method-name, field-name and signature tables.
 */
public final class RuntimeLayout {
    // The runtime state block.
    public static final int STATE_CALL_STATE_TOP = 0;
    public static final int STATE_CALL_STATE_LIMIT = 4;
    public static final int STATE_CALL_STATE_CURRENT = 8;
    public static final int STATE_CALL_STATE_BASE = 12;
    public static final int STATE_FULL_LIMIT = 16;
    public static final int STATE_JAVA_LIMIT = 20;
    public static final int STATE_HOST_STACK_SIZE = 24;
    public static final int STATE_RESERVE_COUNT = 28;
    public static final int STATE_NATIVE_ARGS = 32;
    public static final int STATE_HOST_STACK_TOP = 36;
    public static final int STATE_COMPACTOR_ROOT_CELL = 40;
    /**
     * While a generated native frame runs on the host's stack: the call-state
     * record current when it switched (0 when none did), and the full limit
     * in force before.
     */
    public static final int STATE_NATIVE_SWITCH_RECORD = 44;
    public static final int STATE_NATIVE_SWITCH_LIMIT = 48;
    /** While a Java thread runs: the host's saved stack pointer and stack base; 0 while the host runs. */
    public static final int STATE_HOST_SAVED_SP = 52;
    public static final int STATE_HOST_STACK_BASE = 56;
    public static final int STATE_SIZE = 60;
    /** The host thread's Java stack before the port layer sets one. */
    public static final int DEFAULT_HOST_STACK_SIZE = 65536;
    /** Bytes of the native call-state area. */
    public static final int CALL_STATE_AREA_SIZE = 256;

    /** Bytes below the full stack limit that only the runtime's own paths may borrow. */
    public static final int STACK_RESERVE = 512;

    // Native call-state records, from the first register word.
    /** From the record's first word (the link) to its first register word. */
    public static final int CALL_RECORD_HEADER = 8;
    public static final int CALL_RECORD_SAVED_R4 = 0;
    public static final int CALL_RECORD_SAVED_FP = 24;
    public static final int CALL_RECORD_SAVED_SP = 28;
    public static final int CALL_RECORD_SAVED_LR = 32;
    public static final int CALL_RECORD_REGISTER_WORDS = 9;
    public static final int CALL_RECORD_ROOTS = 36;
    /** The bottom pseudo-record's first register word, from the area's start. */
    public static final int CALL_STATE_BOTTOM = 4;
    /** A root entry of this value is followed by an interior pointer's address and its object. */
    public static final int NATIVE_ROOT_INTERIOR = -1;

    // A thread's saved context.
    public static final int CONTEXT_SAVED_R4 = 0;
    public static final int CONTEXT_SAVED_SL = 24;
    public static final int CONTEXT_SAVED_FP = 28;
    public static final int CONTEXT_SAVED_IP = 32;
    public static final int CONTEXT_RESUME = 36;
    public static final int CONTEXT_WORDS = 10;
    public static final int CONTEXT_SIZE = 40;
    /** Above a preempted context: the preemption point's return address, and its frame's stack words. */
    public static final int PREEMPTED_RETURN = CONTEXT_SIZE + 20;
    public static final int PREEMPTED_FRAME_END = CONTEXT_SIZE + 24;

    // Stub records.
    public static final int STUB_SIZE = 0;
    public static final int STUB_RETURN = 4;
    public static final int STUB_REGISTERS = 8;
    /** Registers a stub record saves: r4-r9. */
    public static final int STUB_REGISTER_WORDS = 6;
    /** The record of a throwing entry: size, return address, r4-r9. */
    public static final int STUB_THROW_SIZE = 32;
    /** The stack checks' record: then the relocation flag and r0-r3. */
    public static final int STUB_STACK_CHECK_RELOCATE = 32;
    public static final int STUB_STACK_CHECK_ARGUMENTS = 36;
    public static final int STUB_STACK_CHECK_SIZE = 52;

    // Compiled frames, from the frame pointer.
    public static final int FRAME_RETURN_ADDRESS = -4;
    public static final int FRAME_DESCRIPTOR = -8;
    public static final int FRAME_CALLER_FP = -12;

    // The start block.
    public static final int START_HEAP_BASE = 0;
    public static final int START_HEAP_SIZE = 4;
    public static final int START_ARGUMENT_COUNT = 8;
    public static final int START_ARGUMENT_VECTOR = 12;
    public static final int START_IMAGE_HEADER = 16;
    public static final int START_INITIALIZER_LIST = 20;
    public static final int START_METHOD_NAMES = 24;
    public static final int START_FIELD_NAMES = 28;
    public static final int START_SIGNATURES = 32;
    public static final int START_BLOCK_SIZE = 36;

    // Built-in exception codes of the traps in compiled code (r0 of Unwinder.throwBuiltin).
    public static final int TRAP_NULL_POINTER = 0;
    public static final int TRAP_ARITHMETIC = 1;
    public static final int TRAP_ARRAY_INDEX = 2;
    /** No entry raises it; it makes an Error like TRAP_ERROR. */
    public static final int TRAP_RESERVED_ERROR = 3;
    public static final int TRAP_ERROR = 5;
    public static final int TRAP_CLASS_CAST = 6;
    public static final int TRAP_NO_CLASS_DEF = 7;

    /*
     * Entry loads: compiled code enters a runtime entry it rarely takes by
     * ldr<cond> rN, [rN, -rN] instead of bl<cond>. The load reads address 0
     * and faults; the runtime's fault handler then enters the entry with lr
     * = the load's address + 4, as the call would have. A branch, taken or
     * not, ends qemu's translation block; the load does not. The register N
     * names the entry.
     */
    public static final int ENTRY_LOAD_NULL_POINTER = 0;
    public static final int ENTRY_LOAD_ARRAY_INDEX = 1;
    public static final int ENTRY_LOAD_CLASS_CAST = 2;
    public static final int ENTRY_LOAD_ARITHMETIC = 3;
    public static final int ENTRY_LOAD_STACK_LIMIT = 4;
    public static final int ENTRY_LOAD_FRAME_STACK_LIMIT = 5;
    public static final int ENTRY_LOAD_STACK_OR_SWITCH = 6;
    public static final int ENTRY_LOAD_PREEMPTION = 7;
    public static final int ENTRY_LOAD_COUNT = 8;
    /** The load's word without its condition, for N = 0: ldr r0, [r0, -r0]. */
    public static final int ENTRY_LOAD_WORD = 0x07100000;
    /** What N adds to the word: it is Rn, Rd and Rm. */
    public static final int ENTRY_LOAD_REGISTER_STEP = 0x00011001;

    /*
     * The poll page: a back edge of compiled code polls for a thread switch
     * by one load from it, ldr lr, [rN] with N = lr or a home. The page is
     * readable while no switch is requested; a request makes it unreadable,
     * the load faults, and the fault handler enters the preemption entry
     * with lr = the load's address + 4, as a call would have. The switch
     * request word lies SWITCH_REQUEST_BEFORE_POLL_PAGE bytes below the page
     * (the poll flag after it), so a home holding the page's address reaches
     * the word too.
     */
    public static final int POLL_PAGE_SIZE = 4096;
    public static final int SWITCH_REQUEST_BEFORE_POLL_PAGE = 8;
    /** The poll's word for base register 0: ldr lr, [r0]; the base register is bits 16-19. */
    public static final int POLL_LOAD_WORD = 0xE590E000;
    /** The base registers a poll loads through, one bit each: the homes r4-r9 and lr. */
    public static final int POLL_LOAD_BASES = 0x43F0;

    // Native error codes of Torv_ThrowByCode (NativeServices.throwByCode).
    public static final int NATIVE_NULL_POINTER = 0;
    public static final int NATIVE_ARRAY_INDEX_OUT_OF_BOUNDS = 1;
    public static final int NATIVE_STRING_INDEX_OUT_OF_BOUNDS = 16;
    public static final int NATIVE_ILLEGAL_ARGUMENT = 17;
    public static final int NATIVE_OUT_OF_MEMORY = 18;
    public static final int NATIVE_IO_EXCEPTION = 19;
    public static final int NATIVE_INDEX_OUT_OF_BOUNDS = 20;

    // Array type codes of the native array service: the newarray codes, and 2 for references.
    public static final int ARRAY_TYPE_REFERENCE = 2;
    public static final int ARRAY_TYPE_BOOLEAN = 4;
    public static final int ARRAY_TYPE_CHAR = 5;
    public static final int ARRAY_TYPE_FLOAT = 6;
    public static final int ARRAY_TYPE_DOUBLE = 7;
    public static final int ARRAY_TYPE_BYTE = 8;
    public static final int ARRAY_TYPE_SHORT = 9;
    public static final int ARRAY_TYPE_INT = 10;
    public static final int ARRAY_TYPE_LONG = 11;

    // Modes of the native collector service.
    public static final int GC_COLLECT = 0;
    public static final int GC_COMPACT = 1;
    public static final int GC_RELEASE_CHUNKS = 2;

    // Results of the scheduler's step (Scheduler.xIterate); others are milliseconds to wait.
    public static final int STEP_AGAIN = -1;
    public static final int STEP_ENDED = -3;
    public static final int STEP_RETURNED = -4;
    /** Nothing will wake before something outside does. */
    public static final int STEP_WAIT_FOREVER = 0x7FFFFFFF;

    // Native wait objects (com.torv.vm.threads.NativeWaitObject, fields in declaration order).
    public static final int WAIT_OBJECT_WAITING = 20;
    public static final int WAIT_OBJECT_SIGNALLED = 21;
    public static final int WAIT_OBJECT_POLLED = 22;
    public static final int WAIT_OBJECT_STATUS = 28;
    public static final int WAIT_OBJECT_VALUE = 32;
    /** The blocking-call record inside a wait object: state, signal callback, cleanup callback, time-out, data. */
    public static final int WAIT_OBJECT_CALL_RECORD = 36;
    public static final int ASYNC_STATE = 0;
    public static final int ASYNC_SIGNAL_CALLBACK = 4;
    public static final int ASYNC_CLEANUP_CALLBACK = 8;
    public static final int ASYNC_TIMEOUT = 12;
    /** A thread's record: its pinned data array; a native task's record: its inline data starts here. */
    public static final int ASYNC_DATA = 16;
    public static final int ASYNC_DATA_SIZE = 128;
    // Blocking-call states.
    public static final int ASYNC_IDLE = 0;
    public static final int ASYNC_WAIT = 1;
    public static final int ASYNC_FIRST_CALL = 2;
    public static final int ASYNC_SIGNALLED = 3;
    public static final int ASYNC_TIMED_OUT = 4;
    public static final int ASYNC_CALL_AGAIN = 5;
    /** The poll flag: the word after the thread-switch request, set when a wait object was signalled. */
    public static final int POLL_FLAG_AFTER_SWITCH_REQUEST = 4;

    // Exit statuses of the process.
    /** The heap could not start. */
    public static final int EXIT_START_FAILED = 4;
    /** A fatal error or a crash. */
    public static final int EXIT_FATAL = 70;

    private RuntimeLayout() {
    }
}
