package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.classfile.ConstantPool;

/**
 * A string's value and offset held in r2 and r3 through a loop that reads
 * its characters, so that charAt there is two instructions instead of four:
 *
 * <pre>
 * at the entry (the goto before the loop)   ldr r2, [s, #12]; ldr r3, [s, #16]
 * charAt(i) inside                          add u, r2, i, lsl #1; ldrh u, [u, r3]
 * after the preemption call of a back edge  ldr r2, [s, #12]
 * </pre>
 *
 * Both fields are set when the string is made and never change, and the
 * local s is not stored in the loop, so the two registers hold the same
 * words at every instruction of the loop (for a string of the image, value
 * 0 and the absolute offset, which the same two instructions read). The
 * entry loads them only where s is already known non-null there, so a
 * null string still throws at its first charAt.
 *
 * The loop qualifies only when nothing in it calls out and comes back: its
 * instructions are int and reference moves, int arithmetic, array loads,
 * branches, returns and the in-line String.length, charAt and read. The
 * calls of charAt that throw never return, like the traps; the call of
 * read with an index out of range returns, and the two loads follow it
 * again. The other calls that return are the preemption entries of the
 * back edges. Those keep r0-r3, but a collection while the thread waits
 * may move the array, and no map holds a scratch register: the value is
 * loaded again from s (in its home, which the map describes) after each;
 * the offset, an int, stays. While a loop holds them, the operand stack
 * hands out neither register.
 */
final class HeldStringFields {
    static final int VALUE_REGISTER = ArmEncoder.R2;
    static final int OFFSET_REGISTER = ArmEncoder.R3;
    private static final int HELD_MASK = 1 << VALUE_REGISTER | 1 << OFFSET_REGISTER;
    /** Most bytes the entry or one reload emits (the string loaded from its frame word first). */
    private static final int LOAD_BYTES = 12;

    private final Compiler compiler;
    /** The string's local while the registers hold its fields, else -1. */
    private int local = -1;
    /** The offset just after the loop's region: there the registers are free again. */
    private int end;

    HeldStringFields(Compiler compiler) {
        this.compiler = compiler;
    }

    void startMethod() {
        local = -1;
        compiler.stack.reserved = 0;
    }

    /** Whether a string with this cache key has its fields in the two registers here. */
    boolean holds(int key) {
        return local >= 0 && key == local + 1;
    }

    /**
     * At a forward goto at offset p with an empty stack: when it enters a
     * loop that qualifies (see the class comment), loads the fields and
     * keeps the registers to the loop's end.
     */
    void enterFrom(int p) {
        if (local >= 0) {
            return;
        }
        LoopRegions loops = compiler.loops;
        int r = loops.loopEnteredFrom(p);
        if (r < 0) {
            return;
        }
        int s = heldString(r, p);
        if (s < 0) {
            return;
        }
        load(s);
        local = s;
        end = loops.regionEnd(r);
        compiler.stack.reserved = HELD_MASK;
    }

    /** After a branch: past the loop's last instruction the registers go back to the stack. */
    void afterBranch() {
        if (local >= 0 && compiler.pc >= end) {
            local = -1;
            compiler.stack.reserved = 0;
        }
    }

    /** After a call that returned inside the loop (read out of range): both fields again. */
    void reloadAfterCall() {
        if (local >= 0) {
            load(local);
        }
    }

    /**
     * Whether a loop holds a string's fields here: its back edges keep the
     * test of the switch request, whose slow way alone loads the value
     * again, rather than a poll, after which every round would.
     */
    boolean holding() {
        return local >= 0;
    }

    /**
     * After the preemption entry returned inside the loop (it keeps r0-r3):
     * the value again, from the string as a collection may have moved it.
     */
    void reloadAfterPreemption() {
        if (local >= 0) {
            int home = stringRegister(local, VALUE_REGISTER);
            ArmAssembler.transfer(ArmEncoder.LDR, VALUE_REGISTER, home, StringIntrinsics.VALUE);
        }
    }

    private void load(int s) {
        int home = stringRegister(s, OFFSET_REGISTER);
        ArmAssembler.transfer(ArmEncoder.LDR, VALUE_REGISTER, home, StringIntrinsics.VALUE);
        ArmAssembler.transfer(ArmEncoder.LDR, OFFSET_REGISTER, home, StringIntrinsics.OFFSET);
    }

    /** The register of the string local s: its home, else scratch after a load from its frame word. */
    private int stringRegister(int s, int scratch) {
        CompiledFrame frame = compiler.frame;
        int home = frame.localRegister(s);
        if (home >= 0) {
            return home;
        }
        frame.load(scratch, frame.localOffset(s));
        return scratch;
    }

    /**
     * The string local of loop r, entered from p, whose fields may be held:
     * the receiver of a charAt or read (aload s; one int pushed;
     * invokevirtual, or invokespecial for read) that the loop never stores and that is known non-null
     * at p (or the method's receiver, which never changes), in a loop of
     * plain instructions with no handler inside and no deferred entry test;
     * else -1.
     */
    private int heldString(int r, int p) {
        LoopRegions loops = compiler.loops;
        byte[] code = compiler.bytecode;
        int from = loops.regionStart(r);
        int e = loops.regionEnd(r);
        int check = compiler.deferredEntryCheck();
        if (check > p && check < e) {
            return -1;
        }
        int[] handlers = compiler.method.handlers;
        if (handlers != null) {
            for (int i = 0; i + 3 < handlers.length; i += 4) {
                if (handlers[i + 2] >= from && handlers[i + 2] < e) {
                    return -1;
                }
            }
        }
        ConstantPool pool = compiler.constantPool;
        StringIntrinsics strings = compiler.strings;
        if (!readsCharacters(code, loops, from, e, pool, strings)) {
            return -1;
        }
        int first = loops.instructionIndex(from);
        if (first < 0) {
            return -1;
        }
        int[] offsets = loops.instructionOffsets();
        int n = loops.instructionCount();
        CheckCaches caches = compiler.stack.caches;
        int string = -1;
        for (int k = first; k < n && offsets[k] < e; k++) {
            int at = offsets[k];
            int op = code[at] & 0xFF;
            if (op == Bytecodes.INVOKEVIRTUAL || op == Bytecodes.INVOKESPECIAL) {
                int index = Bytecodes.half(code, at + 1);
                if (strings.isCharAtReference(pool, index)) {
                    if (string < 0 && k - 2 >= first && pushesInt(code, offsets[k - 1], pool)) {
                        int s = loadedReference(code, offsets[k - 2]);
                        if (s >= 0 && (caches.hasNonNull(s + 1) || compiler.isReceiver(s))
                                && !loops.storesInLoop(code, r, s)) {
                            string = s;
                        }
                    }
                } else if (op == Bytecodes.INVOKESPECIAL || !strings.isLengthReference(pool, index)) {
                    return -1;
                }
            } else if (!isPlain(code, at, op, pool)) {
                return -1;
            }
        }
        return string;
    }

    /**
     * Whether the invokes in [from, e) are charAt, read and length alone, as
     * the walk of heldString wants them, and one of them reads a character;
     * most loops fail here, from the list of calls, without that walk.
     */
    private static boolean readsCharacters(byte[] code, LoopRegions loops, int from, int e, ConstantPool pool,
            StringIntrinsics strings) {
        int[] calls = loops.callOffsets();
        int count = loops.callCount();
        boolean reads = false;
        for (int c = 0; c < count; c++) {
            int at = calls[c];
            if (at < from) {
                continue;
            }
            if (at >= e) {
                break;
            }
            int op = code[at] & 0xFF;
            int index = Bytecodes.half(code, at + 1);
            if ((op == Bytecodes.INVOKEVIRTUAL || op == Bytecodes.INVOKESPECIAL)
                    && strings.isCharAtReference(pool, index)) {
                reads = true;
            } else if (op != Bytecodes.INVOKEVIRTUAL || !strings.isLengthReference(pool, index)) {
                return false;
            }
        }
        return reads;
    }

    /** The local an aload reads, else -1. */
    private static int loadedReference(byte[] code, int at) {
        int op = code[at] & 0xFF;
        if (op == 0x19) {
            return code[at + 1] & 0xFF;
        }
        return op >= 0x2a && op <= 0x2d ? op - 0x2a : -1;
    }

    /** An iload or an int constant: one instruction that pushes the index. */
    private static boolean pushesInt(byte[] code, int at, ConstantPool pool) {
        int op = code[at] & 0xFF;
        return op == 0x15 || op >= 0x1a && op <= 0x1d || LoopRegions.constantAt(code, at, pool) != LoopRegions.NOT_CONSTANT;
    }

    /**
     * Whether the instruction at at compiles without a call that returns
     * (nor a fixed use of r2 or r3): int and reference loads and stores,
     * int constants, stack shuffles, int arithmetic without division,
     * narrowing, int and reference array loads, arraylength, the
     * conditional branches, goto and the returns.
     */
    private static boolean isPlain(byte[] code, int at, int op, ConstantPool pool) {
        if (op <= 0x11) {
            return op <= 0x08 || op >= 0x10;
        }
        if (op == 0x12 || op == 0x13) {
            return LoopRegions.constantAt(code, at, pool) != LoopRegions.NOT_CONSTANT;
        }
        if (op == 0x15 || op == 0x19 || op >= 0x1a && op <= 0x1d || op >= 0x2a && op <= 0x2e
                || op >= 0x32 && op <= 0x36 || op >= 0x3a && op <= 0x3e || op >= 0x4b && op <= 0x4e
                || op >= 0x57 && op <= 0x5f || op >= 0x99 && op <= Bytecodes.GOTO) {
            return true;
        }
        switch (op) {
        case 0x60: case 0x64: case 0x68: case 0x74: case 0x78: case 0x7a: case 0x7c: case 0x7e:
        case 0x80: case 0x82: case 0x84: case 0x91: case 0x92: case 0x93:
        case 0xac: case 0xb0: case 0xb1: case 0xbe: case 0xc6: case 0xc7:
            return true;
        case Bytecodes.WIDE: {
            int real = code[at + 1] & 0xFF;
            return real == 0x15 || real == 0x19 || real == 0x36 || real == 0x3a || real == 0x84;
        }
        default:
            return false;
        }
    }

    /**
     * What the loads emit at most beyond the allowance of the method's
     * bytecode: per loop entered by a goto whose region has a charAt, the
     * entry and one reload per back edge inside.
     */
    static int estimateBytes(byte[] code, LoopRegions loops, ConstantPool pool, StringIntrinsics strings) {
        int n = loops.instructionCount();
        if (n <= 0 || loops.loopCount() == 0 || loops.callCount() == 0) {
            return 0;
        }
        int[] offsets = loops.instructionOffsets();
        int[] targets = loops.branchTargets();
        int[] list = loops.branchIndices();
        int[] calls = loops.callOffsets();
        int branches = loops.branchCount();
        int callCount = loops.callCount();
        int bytes = 0;
        for (int j = 0; j < branches; j++) {
            int p = offsets[list[j]];
            int r = (code[p] & 0xFF) == Bytecodes.GOTO && targets[j] > p ? loops.loopEnteredFrom(p) : -1;
            if (r < 0) {
                continue;
            }
            int from = loops.regionStart(r);
            int e = loops.regionEnd(r);
            boolean reads = false;
            for (int c = 0; c < callCount && !reads; c++) {
                int at = calls[c];
                int op = code[at] & 0xFF;
                reads = at >= from && at < e && (op == Bytecodes.INVOKEVIRTUAL || op == Bytecodes.INVOKESPECIAL)
                        && strings.isCharAtReference(pool, Bytecodes.half(code, at + 1));
            }
            if (!reads) {
                continue;
            }
            bytes += LOAD_BYTES;
            for (int q = 0; q < branches; q++) {
                int at = offsets[list[q]];
                int t = targets[q];
                if (at >= from && at < e && t >= 0 && t <= at) {
                    bytes += LOAD_BYTES;
                }
            }
        }
        return bytes;
    }
}
