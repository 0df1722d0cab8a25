package com.torv.loader.compiler;

import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.link.Linker;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;

/**
 * Counts, before a method is translated, the calls that make it a
 * preemption point: calls of suite methods that call others themselves
 * (the count the translation of the invokes keeps in callCount). A method
 * with two or more can recurse without bound and without a loop, so its
 * entry tests the switch request together with the stack limit; the
 * facade and the String methods compiled inline are no calls.
 */
final class CallCounter {
    private static final byte COUNTS = 1;
    private static final byte NO_CALL = 2;

    private final Compiler compiler;
    /** Per constant-pool index of the class being compiled: 0 not asked yet, else COUNTS or NO_CALL. */
    private byte[] answers = new byte[0];

    CallCounter(Compiler compiler) {
        this.compiler = compiler;
    }

    /** Forgets the answers of the last class; the pool has count entries. */
    void prepare(int count) {
        byte[] known = answers;
        if (known.length < count) {
            // A new array holds no answer yet.
            answers = new byte[count];
            return;
        }
        // A local array and a constant: the compiler makes this loop one block fill.
        for (int i = 0; i < count; i++) {
            known[i] = 0;
        }
    }

    void release() {
        answers = new byte[0];
    }

    /** Whether a call of m counts (its class is a suite class and m calls others). */
    static boolean counts(MethodInfo m) {
        return (ClassRegistry.flagsOf(m.cls) & ObjectLayout.CLASS_APPLICATION) != 0
                && (m.flags & CompiledFrame.NEEDS_STACK_CHECK) != 0;
    }

    /**
     * Whether the code has at least two counted calls; one that cannot be
     * resolved counts. The instructions are those the loop finder found in
     * the same code just before.
     */
    boolean atLeastTwo(byte[] code, LoopRegions found) {
        int n = found.instructionCount();
        if (n < 0) {
            return true;
        }
        // The loop finder's list of the invokes: the other instructions make no calls.
        int[] calls = found.callOffsets();
        int callCount = found.callCount();
        int counted = 0;
        for (int k = 0; k < callCount; k++) {
            int pc = calls[k];
            int op = code[pc] & 0xFF;
            if (op >= Bytecodes.INVOKEVIRTUAL && op <= Bytecodes.INVOKEINTERFACE && countsAt(code, pc, op)) {
                counted++;
                if (counted >= 2) {
                    return true;
                }
            }
        }
        return false;
    }

    private boolean countsAt(byte[] code, int pc, int op) {
        int index = Bytecodes.half(code, pc + 1);
        if (index < answers.length && answers[index] != 0) {
            return answers[index] == COUNTS;
        }
        boolean counts = resolvedCounts(index, op);
        if (index < answers.length) {
            answers[index] = counts ? COUNTS : NO_CALL;
        }
        return counts;
    }

    private boolean resolvedCounts(int index, int op) {
        int kind = op == Bytecodes.INVOKESTATIC ? Linker.INVOKE_STATIC
                : op == Bytecodes.INVOKESPECIAL ? Linker.INVOKE_SPECIAL
                : op == Bytecodes.INVOKEINTERFACE ? Linker.INVOKE_INTERFACE : 0;
        MethodInfo m;
        try {
            m = compiler.resolved.method(compiler.constantPool, index, kind);
        } catch (RuntimeException e) {
            return true;
        } catch (Error e) {
            return true;
        }
        if (compiler.expandsFacade(m.cls)
                || (op == Bytecodes.INVOKEVIRTUAL || op == Bytecodes.INVOKESPECIAL)
                        && (compiler.strings.isInline(m) || compiler.wrappers.isInline(m))) {
            return false;
        }
        return counts(m);
    }
}
