package com.torv.vm.stacks;

import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.NativeCallState;
import com.torv.vm.natives.RuntimeSupport;

/**
 * Recording and reading the stack trace of a Throwable: its first hidden
 * field holds a chain of StackTraceChunks with the call-site address of
 * every frame, innermost first, found by walking saved frame pointers and,
 * where the chain of a stretch of Java code ends, the Java callers saved in
 * the native call-state records below.
 */
public final class StackTrace {
    /** Byte offset of Throwable's trace field. */
    private static final int TRACE_FIELD = ObjectLayout.FIRST_FIELD;

    /** Set while the runtime creates an exception whose trace it fills from another place. */
    static boolean skipAllocationTrace;

    /** Fills the trace from (address, frame). */
    static void fill(Object throwable, int address, int frame) {
        StackTraceChunk first = new StackTraceChunk();
        StackTraceChunk chunk = first;
        int position = 0;
        int record = NativeCallState.word(NativeCallState.CURRENT);
        while (frame != 0) {
            if (position == 4) {
                StackTraceChunk next = new StackTraceChunk();
                chunk.next = next;
                chunk = next;
                position = 0;
            }
            chunk.set(position++, address);
            address = Memory.loadWord(frame + RuntimeLayout.FRAME_RETURN_ADDRESS) - 4;
            frame = Memory.loadWord(frame + RuntimeLayout.FRAME_CALLER_FP);
            if (frame == 0) {
                // This stretch of Java code ends here: go on with the Java
                // code that called the native below it, if any.
                record = NativeCallState.olderRecord(record);
                if (record != 0) {
                    address = Memory.loadWord(record + NativeCallState.SAVED_LR);
                    frame = Memory.loadWord(record + NativeCallState.SAVED_FP);
                }
            }
        }
        Memory.storeWord(Memory.addressOf(throwable) + TRACE_FIELD, Memory.addressOf(first));
    }

    /**
     * The trace of a Throwable being allocated: from the call site of the
     * allocation (the allocator's caller), seen from the allocator frame.
     */
    public static void fillAtAllocation(Object throwable, int allocatorFrame) {
        if (skipAllocationTrace) {
            return;
        }
        fill(throwable, Memory.loadWord(allocatorFrame + RuntimeLayout.FRAME_RETURN_ADDRESS) - 4,
                Memory.loadWord(allocatorFrame + RuntimeLayout.FRAME_CALLER_FP));
    }

    /**
     * Fills the trace of an exception that the object services raise (type
     * checks, monitors, class initialisation) from the first frame outside
     * them: the compiled code whose operation failed. Leaves the trace
     * alone when no such frame exists.
     */
    public static Throwable atServiceCaller(Throwable throwable) {
        if (serviceClasses == null) {
            serviceClasses = new int[] {ClassRegistry.findClass("com.torv.vm.stacks.BuiltinThrows", true),
                ClassRegistry.findClass("com.torv.vm.objects.VM", true), ClassRegistry.findClass("com.torv.vm.objects.ClassInitializer", true),
                ClassRegistry.findClass("com.torv.vm.stacks.StackTrace", true),
                ClassRegistry.findClass("com.torv.vm.natives.CoreServices", true)};
        }
        int frame = RuntimeSupport.framePointer();
        int address = 0;
        while (frame != 0) {
            address = Memory.loadWord(frame + RuntimeLayout.FRAME_RETURN_ADDRESS) - 4;
            frame = Memory.loadWord(frame + RuntimeLayout.FRAME_CALLER_FP);
            if (!isService(CodeNames.classForAddress(address))) {
                break;
            }
        }
        if (frame != 0) {
            fill(throwable, address, frame);
        }
        return throwable;
    }

    private static int[] serviceClasses;

    private static boolean isService(int cls) {
        for (int i = 0; i < serviceClasses.length; i++) {
            if (serviceClasses[i] == cls) {
                return true;
            }
        }
        return false;
    }

    /** Entry n of a Throwable's trace, or 0 past its end. */
    public static int entry(Throwable throwable, int n) {
        if (throwable == null || n < 0) {
            return 0;
        }
        Object chunkObject = Memory.objectAt(Memory.loadWord(Memory.addressOf(throwable) + TRACE_FIELD));
        if (!(chunkObject instanceof StackTraceChunk)) {
            return 0;
        }
        StackTraceChunk chunk = (StackTraceChunk) chunkObject;
        for (int i = n / 4; i > 0 && chunk != null; i--) {
            chunk = chunk.next;
        }
        return chunk == null ? 0 : chunk.get(n % 4);
    }

    /** Forgets a trace (the stack-overflow error never has one). */
    static void clear(Object throwable) {
        Memory.storeWord(Memory.addressOf(throwable) + TRACE_FIELD, 0);
    }

    private StackTrace() {
    }
}
