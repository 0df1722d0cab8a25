package com.torv.tools.imagebuilder;

import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.classfile.ConstantPool;
import com.torv.loader.verify.CallFlag;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import java.util.HashMap;
import java.util.Map;

/**
 * Where image code may switch threads. A method with the call flag (which
 * the verifier sets for loaded classes) checks the stack limit in its
 * prologue and is a preemption point at its exit; a backward branch tests
 * the switch request.
 *
 * Uninterruptible code gets neither: the allocator, the monitors, the
 * scheduler, class initialisation, the collector and the unwinder, where the
 * stack must not move and no other thread may run in the middle of a
 * routine. Their source marks them: a class (and its subclasses) by
 * implementing {@code com.torv.vm.Uninterruptible}, a single method by
 * declaring {@code com.torv.vm.UninterruptiblePragma} in its throws clause;
 * the shared class-file scan reads both ({@link ImageClasses.Input}).
 *
 * The compiler turns the loop test on or off for a whole class, so a class
 * in which both uninterruptible and other methods loop is refused.
 */
final class PreemptionPoints {
    static final String MARKER = "com.torv.vm.Uninterruptible";

    private final Map<String, ImageClasses.Input> inputs;
    private final SimulatedMemory memory;
    /** Whether each class seen so far carries the marker, itself or by inheritance. */
    private final Map<String, Boolean> markedClasses = new HashMap<>();

    PreemptionPoints(ImageClasses classes, SimulatedMemory memory) {
        this.inputs = classes.inputs;
        this.memory = memory;
    }

    /** Whether the class, a superclass or one of their interfaces is the marker interface. */
    boolean isUninterruptible(String className) {
        if (className == null) {
            return false;
        }
        Boolean known = markedClasses.get(className);
        if (known != null) {
            return known;
        }
        markedClasses.put(className, false);
        ImageClasses.Input input = inputs.get(className);
        boolean marked = className.equals(MARKER);
        if (!marked && input != null) {
            marked = isUninterruptible(input.superName);
            for (String iface : input.interfaces) {
                marked |= isUninterruptible(iface);
            }
        }
        markedClasses.put(className, marked);
        return marked;
    }

    /** Whether the method is compiled without preemption points: its class or its throws clause says so. */
    boolean isUninterruptible(String className, MethodInfo m) {
        if (isUninterruptible(className)) {
            return true;
        }
        ImageClasses.Input input = inputs.get(className);
        return input != null && input.pragmaMethods.contains(
                SymbolTable.methodNames().getString(m.nameId) + SignatureCodec.text(m.signatureId));
    }

    /**
     * Sets the call flag of every method of the class that really calls
     * another, unless the method is uninterruptible. Runs before the class is
     * compiled: the compiler drops each method's bytecode.
     */
    void markCalls(String className, int cls) {
        for (MethodInfo m = methods(cls); m != null; m = m.next) {
            if (m.bytecode != null && !isUninterruptible(className, m)
                    && CallFlag.callsOthers(poolOf(cls), m.bytecode, true)) {
                CallFlag.mark(m);
            }
        }
    }

    /**
     * Whether the class's backward branches test the switch request: not when
     * the methods that loop are uninterruptible. Runs before the class is
     * compiled.
     */
    boolean loopsTestSwitch(String className, int cls) {
        String uninterruptible = null;
        String other = null;
        for (MethodInfo m = methods(cls); m != null; m = m.next) {
            if (m.bytecode != null && branchesBack(m.bytecode)) {
                String name = SymbolTable.methodNames().getString(m.nameId);
                if (isUninterruptible(className, m)) {
                    uninterruptible = name;
                } else {
                    other = name;
                }
            }
        }
        if (uninterruptible != null && other != null) {
            throw new IllegalStateException(className + ": " + uninterruptible + " is uninterruptible and "
                    + other + " is not, but both loop, and loops test the switch request class by class");
        }
        return uninterruptible == null;
    }

    /**
     * Whether the code has a branch the compiler gives a switch test: a
     * conditional branch to itself or back, a goto back.
     */
    static boolean branchesBack(byte[] code) {
        int pc = 0;
        while (pc < code.length) {
            int op = code[pc] & 0xFF;
            int n = Bytecodes.length(code, pc);
            if (n <= 0) {
                return true;
            }
            boolean conditional = (op >= 0x99 && op <= 0xa6) || op == 0xc6 || op == 0xc7;
            if (conditional && (short) Bytecodes.half(code, pc + 1) <= 0) {
                return true;
            }
            if ((op == 0xa7 && (short) Bytecodes.half(code, pc + 1) < 0)
                    || (op == 0xc8 && Bytecodes.word(code, pc + 1) < 0)) {
                return true;
            }
            pc += n;
        }
        return false;
    }

    private ConstantPool poolOf(int cls) {
        return (ConstantPool) memory.objectAt(memory.loadWord(cls + ObjectLayout.CLASS_CONSTANT_POOL));
    }

    private MethodInfo methods(int cls) {
        return (MethodInfo) memory.objectAt(memory.loadWord(cls + ObjectLayout.CLASS_METHOD_LIST));
    }
}
