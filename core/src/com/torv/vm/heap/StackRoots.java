package com.torv.vm.heap;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.boot.VMControl;
import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.natives.NativeCallState;
import com.torv.vm.natives.NativeCallStateArea;
import com.torv.vm.stacks.CodeMapBlock;
import com.torv.vm.stacks.CompiledFrames;
import com.torv.vm.threads.Scheduler;
import com.torv.vm.threads.ThreadContext;
import com.torv.vm.threads.ThreadRecord;

/**
 * The roots on the thread stacks, for the collector (marked) and for the
 * compactor (threaded, so that moving an object rewrites them). Every thread that has run is
 * suspended at a saved context (ThreadContext: r4-r9, sl, fp, ip and the
 * resume address, lowest first); the running one saves its own first
 * (ThreadContext.markStacks), so all are walked alike. A compiled frame:
 *
 * <pre>
 * fp - 4            return address into the caller
 * fp - 8            frame descriptor
 * fp - 12           the caller's fp (0 ends the chain)
 * fp - 12 - 4(k-i)  the caller's r(4+i), for the k registers the frame saved
 * b ..              the stack words of the reference map, b being the
 *                   callee's fp (the frame's stack pointer at the call)
 * </pre>
 *
 * The walk tracks where each of r4-r9 of the frame being scanned is
 * stored (in the saved block, a callee's save area or a native call-state
 * record), asks the code map for the call site's reference map and marks
 * the live registers and stack words.
 *
 * Three kinds of return address are not call sites of compiled code: a
 * thread preempted at a preemption point resumes inside
 * ThreadContext.preemptionEntry, whose own push of r0-r3, ip and lr lies
 * just above the block, so the frame's call site is that lr (block + 60)
 * and its stack words start at block + 64; a Java method entered from a
 * throw entry or a stack check returns into the assembler, whose stub
 * record (at the Java method's frame base) gives the throwing frame's call
 * site, registers and stack bound; and the long-division helpers build
 * frames of their own that hold no references.
 *
 * The running thread's chain ends (fp 0) where native code called Java;
 * the walk then continues in the Java code that called that native, from
 * the registers saved in the older native call-state record, and visits the
 * native locals registered in that record. For the compactor, a live
 * register whose value lies in such a record is not threaded: native code
 * may hold the same pointer, so its object stays where it is for that run.
 */
public final class StackRoots implements Uninterruptible {
    /** Saved-block words of a context that ThreadContext.preemptionEntry made. */
    private static final int PREEMPTED_RETURN = RuntimeLayout.PREEMPTED_RETURN;
    private static final int PREEMPTED_FRAME_END = RuntimeLayout.PREEMPTED_FRAME_END;
    private static final int SAVED_REGISTERS = CompiledFrames.SAVED_REGISTERS;
    /** A native root entry -1 is followed by an interior-pointer variable's address and the base object. */
    private static final int INTERIOR_POINTER = RuntimeLayout.NATIVE_ROOT_INTERIOR;

    /** Where r4-r9 of the frame being scanned are stored. */
    private static int[] registerSlots;
    /** The native call-state record whose saved registers the walk is using; 0 outside one. */
    private static int registerRecord;
    /** Set while the compactor walks: slots are threaded instead of marked. */
    private static boolean threading;
    private static int preemptionResume;
    private static int entryCodeStart;
    private static int entryCodeEnd;
    private static int helperFramesStart;
    private static int helperFramesEnd;
    /** Stub record words (core/runtime/throw_entries.S): size, return address, then r4-r9. */
    private static final int STUB_RECORD_SIZE = RuntimeLayout.STUB_SIZE;
    private static final int STUB_RECORD_RETURN = RuntimeLayout.STUB_RETURN;
    private static final int STUB_RECORD_REGISTERS = RuntimeLayout.STUB_REGISTERS;

    /** Makes the register scratch and learns the assembler's return addresses; at collector install. */
    static void install() {
        registerSlots = new int[8];
        preemptionResume = ThreadContext.preemptionResumeAddress();
        entryCodeStart = ThreadContext.entryCodeStart();
        entryCodeEnd = ThreadContext.entryCodeEnd();
        helperFramesStart = ThreadContext.helperFramesStart();
        helperFramesEnd = ThreadContext.helperFramesEnd();
    }

    /**
     * Entered by ThreadContext.markStacks with the running thread's saved
     * block: marks from every thread of the thread table and the host
     * thread. Threads that have not started or have ended have no frames.
     */
    public static void markSaved(int runningBlock) {
        threading = false;
        walkAll(runningBlock);
    }

    /**
     * Entered by Compactor.compactSaved with the running thread's saved
     * block: threads the same roots that markSaved marks.
     */
    static void threadSaved(int runningBlock) {
        threading = true;
        walkAll(runningBlock);
        threading = false;
    }

    private static void walkAll(int runningBlock) {
        ThreadRecord running = Scheduler.current;
        ThreadRecord[] table = Scheduler.threadTable;
        int threads = table == null ? 0 : table.length;
        for (int i = 0; i < threads; i++) {
            markThread(table[i], running, runningBlock);
        }
        markThread(Scheduler.hostThread, running, runningBlock);
    }

    private static void markThread(ThreadRecord r, ThreadRecord running, int runningBlock) {
        if (r == null || r.state == ThreadRecord.NEW || r.state == ThreadRecord.STARTED
                || r.state == ThreadRecord.TERMINATED) {
            return;
        }
        if (r == running) {
            markFrames(runningBlock, true, null);
        } else {
            markFrames(r.savedContext, false, r.nativeCallStateArea);
        }
    }

    /**
     * Walks one thread's frames from its saved block, and on through the
     * records of its call-state area: the current area's for the running
     * thread, else the one it was switched out with (none: its frames up to
     * the first end of the frame chain only).
     */
    static void markFrames(int block, boolean running, Object area) {
        int[] slots = registerSlots;
        for (int i = 0; i < SAVED_REGISTERS; i++) {
            slots[i] = block + 4 * i;
        }
        int fp = Memory.loadWord(block + ThreadContext.SAVED_FP);
        int returnAddress = Memory.loadWord(block + ThreadContext.SAVED_PC);
        int bound = block + ThreadContext.BLOCK_WORDS * 4;
        if (returnAddress == preemptionResume) {
            returnAddress = Memory.loadWord(block + PREEMPTED_RETURN);
            bound = block + PREEMPTED_FRAME_END;
        }
        int record = running ? NativeCallState.word(NativeCallState.CURRENT)
                : area != null ? NativeCallStateArea.savedCurrent(area) : 0;
        registerRecord = 0;
        while (true) {
            while (fp != 0) {
                if (isEntryCode(returnAddress)) {
                    // A runtime entry called Java code: its stub record, at the
                    // callee's frame base, holds the throwing code's return
                    // address, registers and stack bound.
                    int stub = bound;
                    returnAddress = Memory.loadWord(stub + STUB_RECORD_RETURN);
                    for (int i = 0; i < SAVED_REGISTERS; i++) {
                        slots[i] = stub + STUB_RECORD_REGISTERS + 4 * i;
                    }
                    registerRecord = 0;
                    bound = stub + Memory.loadWord(stub + STUB_RECORD_SIZE);
                }
                int k = CompiledFrames.savedRegisters(fp, bound);
                if (!isHelperFrame(returnAddress)) {
                    markFrame(returnAddress, bound, k);
                }
                CompiledFrames.trackCallerRegisters(slots, fp, k);
                returnAddress = Memory.loadWord(fp - 4);
                bound = fp;
                fp = Memory.loadWord(fp - 12);
            }
            int newer = record;
            record = running ? NativeCallState.olderRecord(record)
                    : area != null ? NativeCallStateArea.olderRecord(area, record) : 0;
            if (record == 0) {
                return;
            }
            fp = Memory.loadWord(record + NativeCallState.SAVED_FP);
            returnAddress = Memory.loadWord(record + NativeCallState.SAVED_LR);
            bound = Memory.loadWord(record + NativeCallState.SAVED_SP);
            if (fp != 0) {
                for (int i = 0; i < SAVED_REGISTERS; i++) {
                    slots[i] = record + NativeCallState.SAVED_R4 + 4 * i;
                }
                registerRecord = record;
            }
            visitNativeRoots(record + RuntimeLayout.CALL_RECORD_ROOTS, newer - RuntimeLayout.CALL_RECORD_HEADER);
        }
    }

    private static boolean isEntryCode(int address) {
        return address - entryCodeStart >= 0 && address - entryCodeEnd < 0;
    }

    private static boolean isHelperFrame(int address) {
        return address - helperFramesStart >= 0 && address - helperFramesEnd < 0;
    }

    /** Marks the live registers and stack words of one frame from its call site's reference map. */
    private static void markFrame(int returnAddress, int bound, int savedCount) {
        int[] slots = registerSlots;
        for (int j = 0; ; j++) {
            int word = CodeMapBlock.lookup(returnAddress, j);
            int first = 0;
            if (j == 0) {
                for (int i = 0; i < SAVED_REGISTERS; i++) {
                    if ((word & (1 << i)) != 0) {
                        if (i >= savedCount) {
                            VMControl.fatalError("MarkStack", null);
                        }
                        visitRegister(slots[i]);
                    }
                }
                first = SAVED_REGISTERS;
            }
            for (int bit = first; bit < 31; bit++) {
                if ((word & (1 << bit)) != 0) {
                    visitSlot(bound + 4 * (31 * j + bit - SAVED_REGISTERS));
                }
            }
            if (word >= 0) {
                return;
            }
        }
    }

    /** A stack word or a callee's save slot holding a live reference. */
    private static void visitSlot(int slot) {
        if (threading) {
            Compactor.thread(slot);
        } else {
            MarkSweepCollector.markIfUnmarked(Memory.loadWord(slot));
        }
    }

    /** A live register: held in place when its value lies in a native call-state record. */
    private static void visitRegister(int slot) {
        int record = registerRecord;
        if (threading && record != 0 && slot - record >= 0 && slot - (record + 4 * SAVED_REGISTERS) < 0) {
            Compactor.holdInPlace(Memory.loadWord(slot));
        } else {
            visitSlot(slot);
        }
    }

    /**
     * The roots native code registered in a record, from after its saved
     * registers up to the next newer record's link word: the address of a
     * native local holding a reference, or -1, the address of a variable
     * holding an interior pointer, and the base object.
     */
    private static void visitNativeRoots(int from, int to) {
        for (int at = from; at < to; at += 4) {
            int entry = Memory.loadWord(at);
            if (entry == INTERIOR_POINTER) {
                int variable = Memory.loadWord(at + 4);
                at += 8;
                if (threading) {
                    // Kept as an offset from its base until the base has its new address.
                    Memory.storeWord(variable, Memory.loadWord(variable) - Memory.loadWord(at));
                }
                visitSlot(at);
            } else {
                visitSlot(entry);
            }
        }
    }

    /**
     * After the compactor moved objects: every interior-pointer variable of
     * the running thread's native records becomes its offset plus its
     * (updated) base again.
     */
    static void rebaseInteriorPointers() {
        rebaseInArea(null);
        ThreadRecord running = Scheduler.current;
        ThreadRecord[] table = Scheduler.threadTable;
        int threads = table == null ? 0 : table.length;
        for (int i = 0; i < threads; i++) {
            rebaseSwitchedOut(table[i], running);
        }
        rebaseSwitchedOut(Scheduler.hostThread, running);
    }

    private static void rebaseSwitchedOut(ThreadRecord r, ThreadRecord running) {
        if (r != null && r != running && r.nativeCallStateArea != null && r.state != ThreadRecord.NEW
                && r.state != ThreadRecord.STARTED && r.state != ThreadRecord.TERMINATED) {
            rebaseInArea(r.nativeCallStateArea);
        }
    }

    /** The current area for null. */
    private static void rebaseInArea(Object area) {
        int newer = area == null ? NativeCallState.word(NativeCallState.CURRENT) : NativeCallStateArea.savedCurrent(area);
        for (int record = older(area, newer); record != 0; record = older(area, record)) {
            int to = newer - RuntimeLayout.CALL_RECORD_HEADER;
            for (int at = record + RuntimeLayout.CALL_RECORD_ROOTS; at < to; at += 4) {
                if (Memory.loadWord(at) == INTERIOR_POINTER) {
                    int variable = Memory.loadWord(at + 4);
                    at += 8;
                    Memory.storeWord(variable, Memory.loadWord(variable) + Memory.loadWord(at));
                }
            }
            newer = record;
        }
    }

    private static int older(Object area, int record) {
        return area == null ? NativeCallState.olderRecord(record) : NativeCallStateArea.olderRecord(area, record);
    }

    private StackRoots() {
    }
}
