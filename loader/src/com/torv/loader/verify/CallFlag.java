package com.torv.loader.verify;

import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.classfile.ConstantPool;
import com.torv.loader.link.Linker;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;

/**
 * Which methods call others: the mark the compiler's prologue reads (a method
 * that calls checks the stack limit and is a preemption point at its exit).
 * The verifier sets it while it verifies a loaded class; the image builder
 * sets it for the image's classes, whose calls of the raw-memory facade are
 * single instructions and do not count.
 */
public final class CallFlag {
    /** The raw-memory facade, which the compiler expands inline in image classes. */
    public static final String FACADE = "com.torv.vm.Memory";

    /** Sets the mark on a method. */
    public static void mark(MethodInfo m) {
        m.flags |= ObjectLayout.METHOD_CALLS;
    }

    /**
     * Whether the invoke instruction at pc really calls: with the facade
     * inline, a call of the facade does not, nor one of Object's empty
     * constructor, which the compiler leaves out. A call that cannot be
     * resolved counts (it becomes a call of the linker's trap).
     */
    public static boolean isCall(ConstantPool pool, byte[] code, int pc, boolean facadeInline) {
        if (!facadeInline) {
            return true;
        }
        int op = code[pc] & 0xFF;
        int kind = op == Bytecodes.INVOKESTATIC ? Linker.INVOKE_STATIC
                : op == Bytecodes.INVOKESPECIAL ? Linker.INVOKE_SPECIAL
                : op == Bytecodes.INVOKEINTERFACE ? Linker.INVOKE_INTERFACE : 0;
        try {
            MethodInfo target = pool.resolveMethod(Bytecodes.half(code, pc + 1), kind);
            String owner = ClassRegistry.nameOf(target.cls);
            return !FACADE.equals(owner) && !(op == Bytecodes.INVOKESPECIAL && "java.lang.Object".equals(owner)
                    && "<init>".equals(target.getName()));
        } catch (RuntimeException e) {
            return true;
        } catch (Error e) {
            return true;
        }
    }

    /** Whether the code has an invoke instruction that really calls; undecodable code counts as calling. */
    public static boolean callsOthers(ConstantPool pool, byte[] code, boolean facadeInline) {
        int pc = 0;
        while (pc < code.length) {
            int op = code[pc] & 0xFF;
            int n = Bytecodes.length(code, pc);
            if (n <= 0) {
                return true;
            }
            if (op >= Bytecodes.INVOKEVIRTUAL && op <= Bytecodes.INVOKEINTERFACE
                    && isCall(pool, code, pc, facadeInline)) {
                return true;
            }
            pc += n;
        }
        return false;
    }

    private CallFlag() {
    }
}
