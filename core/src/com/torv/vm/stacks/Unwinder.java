package com.torv.vm.stacks;

import com.torv.vm.threads.AsyncCall;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.boot.VMControl;
import com.torv.vm.heap.Heap;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.natives.NativeCallState;
import com.torv.vm.natives.RuntimeSupport;
import com.torv.vm.objects.VM;
import com.torv.vm.threads.AsyncCall;
import com.torv.vm.threads.Monitors;

/**
 * How an exception leaves the code that raised it: the throwing entries
 * (traps, athrow, rethrow, the stack checks) call in here with the call
 * site, the thrower's frame and the stack slots where they saved r4-r9; the
 * unwinder walks the compiled frames outwards, looking up each frame's
 * handler table, releasing the monitors of synchronized frames, tracking
 * where each callee-saved register of the frame being examined was saved,
 * and crossing from an upcall's Java code back to the Java code that called
 * the native. It resumes in the frame that catches, with that frame's
 * registers, and never returns.
 *
 * No other thread may run while a frame walk is in progress: this class is
 * compiled without preemption points.
 */
public final class Unwinder implements Uninterruptible {
    /** From a stub record's saved registers to its end: the throwing frame's stack pointer. */
    private static final int THROW_STUB_REST = RuntimeLayout.STUB_THROW_SIZE - RuntimeLayout.STUB_REGISTERS;
    private static final int STACK_CHECK_STUB_REST = RuntimeLayout.STUB_STACK_CHECK_SIZE - RuntimeLayout.STUB_REGISTERS;

    /** Stack addresses of the words that hold r4-r9 for the frame being examined. */
    private static int[] slots;
    /** Register values handed to a landing. */
    private static int[] registers;
    /** The registers of the Java code that called native code, copied from its call-state record. */
    private static int[] crossingRegisters;

    static StackOverflowError stackOverflow;
    static IllegalMonitorStateException illegalMonitorState;
    /** Whether thrown exceptions are printed as they are thrown. */
    public static boolean traceThrows;

    /** Creates the throwables the runtime raises when it cannot allocate (at VM start). */
    public static void preallocate() {
        slots = new int[6];
        registers = new int[6];
        crossingRegisters = new int[6];
        stackOverflow = new StackOverflowError();
        StackTrace.clear(stackOverflow);
        illegalMonitorState = new IllegalMonitorStateException();
    }

    // --- entries of the throwing routines --------------------------------------

    /** A trap with a built-in exception code. */
    static void throwBuiltin(int code, int address, int frame, int savedRegisters) {
        Throwable e = newBuiltinException(code, address, frame);
        raise(e, address, frame, savedRegisters + THROW_STUB_REST, savedRegisters, true);
    }

    /** athrow. */
    static void throwAt(Throwable e, int address, int frame, int savedRegisters) {
        if (e == null) {
            e = newBuiltinException(RuntimeLayout.TRAP_NULL_POINTER, address, frame);
        } else if (e == stackOverflow) {
            Stacks.borrowReserve();
        }
        raise(e, address, frame, savedRegisters + THROW_STUB_REST, savedRegisters, true);
    }

    /** A rethrow by the runtime: no throw hook. */
    static void rethrowAt(Throwable e, int address, int frame, int savedRegisters) {
        if (e == stackOverflow) {
            Stacks.borrowReserve();
        }
        raise(e, address, frame, savedRegisters + THROW_STUB_REST, savedRegisters, false);
    }

    /**
     * A prologue found the stack below the limit. Answers the distance the
     * stack moved when it could grow (this call returns on the new stack);
     * otherwise the frame whose prologue
     * failed loses its descriptor (none of its handlers or its monitor
     * apply) and the stack-overflow error is raised at its check, with the
     * reserve borrowed.
     */
    static int stackOverflow(int neededStackPointer, int address, int frame, int savedRegisters) {
        Stacks.borrowReserve();
        int moved = StackGrowth.grow(neededStackPointer);
        if (moved != 0) {
            return moved;
        }
        Memory.storeWord(frame + RuntimeLayout.FRAME_DESCRIPTOR, 0);
        raise(stackOverflow, address, frame, savedRegisters + STACK_CHECK_STUB_REST, savedRegisters, false);
        return 0;
    }

    /**
     * The exception of a built-in trap code (RuntimeLayout.TRAP_*), without
     * a message, its trace starting at address in frame.
     */
    static Throwable newBuiltinException(int code, int address, int frame) {
        Throwable e;
        StackTrace.skipAllocationTrace = true;
        try {
            switch (code) {
            case RuntimeLayout.TRAP_NULL_POINTER:
                e = new NullPointerException();
                break;
            case RuntimeLayout.TRAP_ARITHMETIC:
                e = new ArithmeticException();
                break;
            case RuntimeLayout.TRAP_ARRAY_INDEX:
                e = new ArrayIndexOutOfBoundsException();
                break;
            case RuntimeLayout.TRAP_RESERVED_ERROR:
            case RuntimeLayout.TRAP_ERROR:
                e = new Error();
                break;
            case RuntimeLayout.TRAP_CLASS_CAST:
                e = new ClassCastException();
                break;
            case RuntimeLayout.TRAP_NO_CLASS_DEF:
                e = new NoClassDefFoundError();
                break;
            default:
                e = null;
                break;
            }
        } finally {
            StackTrace.skipAllocationTrace = false;
        }
        if (e == null) {
            VMControl.fatalError("unknown exception type", null);
        }
        StackTrace.fill(e, address, frame);
        return e;
    }

    private static void raise(Throwable e, int address, int frame, int stackPointer, int savedRegisters,
            boolean hook) {
        if (hook && traceThrows && e != Heap.outOfMemory && e != stackOverflow) {
            System.out.print("\nThrowing ");
            e.printStackTrace();
        }
        if (hook) {
            AsyncCall.abandonCall();
        }
        for (int i = 0; i < 6; i++) {
            slots[i] = savedRegisters + 4 * i;
        }
        unwind(e, address, frame, stackPointer);
    }

    // --- the frame walk -----------------------------------------------------------

    private static void unwind(Throwable e, int address, int frame, int bound) {
        while (true) {
            if (frame == 0) {
                int record = NativeCallState.popRecord();
                if (record == 0 || Memory.loadWord(record + NativeCallState.SAVED_FP) == 0) {
                    VMControl.fatalError("Uncaught exception", e);
                }
                // The record stays the current one, and every native call made
                // from here on (the stack limit's, the next one below) saves
                // its registers over these: track a copy instead.
                int copy = Memory.addressOf(crossingRegisters) + ObjectLayout.ARRAY_ELEMENTS;
                for (int i = 0; i < 6; i++) {
                    Memory.storeWord(copy + 4 * i, Memory.loadWord(record + NativeCallState.SAVED_R4 + 4 * i));
                    slots[i] = copy + 4 * i;
                }
                address = Memory.loadWord(record + NativeCallState.SAVED_LR);
                frame = Memory.loadWord(record + NativeCallState.SAVED_FP);
                bound = Memory.loadWord(record + NativeCallState.SAVED_SP);
                NativeCallState.endHostStackMove(record);
                Stacks.restoreJavaLimit();
                continue;
            }
            int descriptor = Memory.loadWord(frame + RuntimeLayout.FRAME_DESCRIPTOR);
            if ((descriptor & 1) != 0) {
                int handler = findHandler(descriptor & ~3, address, e);
                if (handler != 0) {
                    if (e == stackOverflow) {
                        Stacks.releaseReserve();
                    }
                    loadRegisters();
                    RuntimeSupport.resumeAtHandler(Memory.addressOf(registers) + ObjectLayout.ARRAY_ELEMENTS,
                            frame, bound, handler, e);
                }
            }
            // The monitor of a synchronized frame is its r4, as this frame has it.
            Object monitor = (descriptor & 2) != 0 ? Memory.objectAt(Memory.loadWord(slots[0])) : null;
            // No handler here: the caller's registers are those this frame
            // saved (r4 upward, below the caller's fp), the rest as tracked.
            CompiledFrames.trackCallerRegisters(slots, frame, CompiledFrames.savedRegisters(frame, bound));
            if ((descriptor & 2) != 0) {
                // Leave the frame as if its caller called the unlock stub:
                // with the caller's registers, at the frame's return address.
                if (e == stackOverflow) {
                    Stacks.releaseReserve();
                }
                loadRegisters();
                RuntimeSupport.resumeAtUnlock(Memory.addressOf(registers) + ObjectLayout.ARRAY_ELEMENTS,
                        Memory.loadWord(frame + RuntimeLayout.FRAME_CALLER_FP), frame,
                        Memory.loadWord(frame + RuntimeLayout.FRAME_RETURN_ADDRESS), e, monitor);
            }
            address = Memory.loadWord(frame + RuntimeLayout.FRAME_RETURN_ADDRESS) - 4;
            bound = frame;
            frame = Memory.loadWord(frame + RuntimeLayout.FRAME_CALLER_FP);
        }
    }

    /** The handler of the first row that covers address and catches e, or 0. */
    private static int findHandler(int table, int address, Throwable e) {
        int typeBlock = Memory.loadWord(Memory.addressOf(e) + ObjectLayout.TYPE_BLOCK);
        for (int row = table; (Memory.loadWord(row) & ~1) != 0; row += 16) {
            if (Memory.loadWord(row) <= address && address < Memory.loadWord(row + 4)) {
                int catchClass = Memory.loadWord(row + 12);
                if (catchClass == 0 || VM.isCatchMatch(typeBlock, catchClass)) {
                    return Memory.loadWord(row + 8);
                }
            }
        }
        return 0;
    }

    private static void loadRegisters() {
        for (int i = 0; i < 6; i++) {
            registers[i] = Memory.loadWord(slots[i]);
        }
    }

    /**
     * Entered by the unwinder as if the caller of a synchronized frame had
     * called it at the frame's return address: releases the frame's monitor
     * and goes on unwinding from there.
     */
    static void unlockAndRethrow(Throwable e, Object monitor) {
        if (monitor != null) {
            e = Monitors.releaseMonitorOnUnwind(e, monitor);
        }
        RuntimeSupport.rethrow(e);
    }

    private Unwinder() {
    }
}
