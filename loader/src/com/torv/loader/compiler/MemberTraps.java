package com.torv.loader.compiler;

import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.BackEnd;
import com.torv.loader.link.Linker;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.SignatureCodec;

/**
 * Field and call instructions whose member fails to link: in place of the
 * instruction, a call of the linker's trap for the error, which never
 * returns; the operand stack goes on as if the instruction had run, so the
 * rest of the method compiles and runs until it gets there. The sink is
 * told of each (the image's refuses such a method).
 */
final class MemberTraps {
    private final Compiler compiler;

    MemberTraps(Compiler compiler) {
        this.compiler = compiler;
    }

    /**
     * The field of a field instruction; null when it failed to link and the
     * trap took its place (objects: the receiver's words, 0 or 1; loads push
     * the field's type, stores pop it).
     */
    FieldInfo field(int index, int staticFlag, int objects, boolean load) {
        try {
            return compiler.resolved.field(compiler.constantPool, index, staticFlag);
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            int typeCode = ObjectTranslator.typeOfField(memberType(index));
            int words = CompiledFrame.wide(typeCode) ? 2 : 1;
            trapInstead(e, load ? objects : objects + words, load ? typeCode : 0);
            return null;
        }
    }

    /** A call whose method failed to link: its arguments popped, a value of its result type pushed. */
    void call(Throwable error, int index, boolean isStatic) {
        compiler.parseSignature(memberType(index), isStatic);
        trapInstead(error, compiler.signatureWords, compiler.signatureResult);
    }

    /** The type or signature id of the member reference at index, from its name-and-type. */
    private int memberType(int index) {
        int[] values = compiler.constantPool.values;
        return values[values[index] & 0xFFFF] & 0xFFFF;
    }

    private void trapInstead(Throwable error, int words, int result) {
        compiler.sink.compileFailed(compiler.method, error);
        OperandStack stack = compiler.stack;
        stack.pop(words);
        stack.spillScratch();
        compiler.frame.recordMap(stack.depth);
        BackEnd.branch(ArmEncoder.AL, true, Linker.trapFor(error), true);
        if (result == OperandStack.LONG || result == SignatureCodec.DOUBLE) {
            stack.pushConstantPair(result, result == OperandStack.LONG ? OperandStack.LONG_HIGH : OperandStack.DOUBLE_HIGH,
                    0, 0);
        } else if (result != 0) {
            stack.pushConstant(OperandStack.stackType(result), 0);
        }
    }
}
