package com.torv.vm.stacks;

import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.heap.Heap;
import com.torv.vm.heap.NoThrowAllocation;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.NativeCallState;
import com.torv.vm.natives.RuntimeSupport;
import com.torv.vm.threads.Scheduler;
import com.torv.vm.threads.SchedulerPort;
import com.torv.vm.threads.ThreadContext;
import com.torv.vm.threads.ThreadRecord;

/**
 * Growing a Java thread's stack: all its frames move into a larger pinned
 * array, and every saved frame pointer is relocated. Runs on the thread
 * whose prologue found the stack below its limit, with the reserve
 * borrowed; no other thread runs meanwhile (compiled without preemption).
 */
public final class StackGrowth implements Uninterruptible {
    /** Header word of the largest stack a thread may have. */
    private static final int HEADER_MAXIMUM_STACK = 4 * ImageHeaderWords.MAXIMUM_STACK;
    private static final int MOST_STEP = 2048;
    /** The newarray code of byte. */
    private static final int BYTE_CODE = 8;

    /** byte[]'s class, found at boot: the growth path may call nothing that checks the stack. */
    private static int byteArrayClass;

    public static void prepare() {
        byteArrayClass = ClassRegistry.primitiveArrayClass(BYTE_CODE);
    }

    // The move in progress, for moveSaved.
    private static ThreadRecord moving;
    private static byte[] newStack;
    private static int delta;

    /**
     * Makes room for a stack pointer found below the limit; answers the
     * distance every frame moved, or 0 when the stack cannot grow.
     */
    static int grow(int neededStackPointer) {
        ThreadRecord r = Scheduler.current;
        byte[] old = r.stackArray;
        if (old == null || byteArrayClass == 0 || upcallActive()) {
            return 0;
        }
        int maximum = Memory.loadWord(SchedulerPort.imageHeader() + HEADER_MAXIMUM_STACK);
        int used = r.stackTop - neededStackPointer;
        int required = used + Stacks.RESERVE + Scheduler.stackHeadroom;
        if (old.length >= maximum || required > maximum) {
            return 0;
        }
        Heap.pinNextAllocation();
        Object grown = NoThrowAllocation.allocArrayNoThrow(nextStackSize(old.length, required, maximum), byteArrayClass);
        if (grown == null) {
            return 0;
        }
        moving = r;
        newStack = (byte[]) grown;
        ThreadContext.moveStack();
        // Here on the new stack.
        moving = null;
        newStack = null;
        return delta;
    }

    /** From 22000: 24048, 26096, 28144, 30192, 32240, then the maximum. */
    static int nextStackSize(int current, int required, int maximum) {
        int step = Math.min(current / 2, MOST_STEP);
        int size = current + step;
        while (size < required) {
            size += step;
        }
        return Math.min(size, maximum);
    }

    /**
     * Entered by ThreadContext.moveStack with the block it saved: copies
     * the stack's in-use part, from the block up, to the top of the new
     * array, relocates the frame chain and resumes the copy of the block.
     */
    static void moveSaved(int savedContext) {
        ThreadRecord r = moving;
        int oldTop = r.stackTop;
        int start = Memory.addressOf(newStack) + ObjectLayout.ARRAY_ELEMENTS;
        int newTop = start + newStack.length;
        delta = newTop - oldTop;
        int block = savedContext + delta;
        RuntimeSupport.copyMemory(savedContext, block, oldTop - savedContext);
        r.stackArray = newStack;
        r.stackTop = newTop;
        r.stackLimitBase = start + Stacks.RESERVE;
        int javaLimit = r.stackLimitBase + Scheduler.stackHeadroom;
        Memory.storeWord(block + ThreadContext.SAVED_SL, javaLimit);
        int fp = Memory.loadWord(block + ThreadContext.SAVED_FP) + delta;
        Memory.storeWord(block + ThreadContext.SAVED_FP, fp);
        while (fp != 0) {
            int caller = Memory.loadWord(fp + RuntimeLayout.FRAME_CALLER_FP);
            if (caller == 0) {
                break;
            }
            caller += delta;
            Memory.storeWord(fp + RuntimeLayout.FRAME_CALLER_FP, caller);
            fp = caller;
        }
        // The new limits hold the reserve again: the borrow is over.
        Stacks.install(r.stackLimitBase, javaLimit);
        NativeCallState.setWord(NativeCallState.RESERVE_COUNT, 0);
        ThreadContext.resume(block);
    }

    /**
     * Native frames lie on the stack while Java code that native code called
     * runs: a Java thread's own call-state area then holds a record above
     * its bottom.
     */
    private static boolean upcallActive() {
        return NativeCallState.word(NativeCallState.CURRENT) != NativeCallState.bottom();
    }

    private StackGrowth() {
    }
}
