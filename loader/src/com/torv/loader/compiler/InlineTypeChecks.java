package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import com.torv.loader.arm.BackEnd;
import com.torv.loader.code.CodeSink;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;

/**
 * checkcast and instanceof with their commonest answers in line: null, and
 * an object of exactly the class named (its type block is the class's).
 * Any other object calls the runtime's test as before, under the map the
 * call's placement recorded, so its answers and its exception are the
 * runtime's.
 *
 * <pre>
 * r0 = object, r1 = class     (placed as for the call)
 * cmp r0, #0; ldrne ip, [r0, #0]; ldrne lr, [r1, #36]; cmpne ip, lr
 * blne VM.checkCast           r0 = the object either way
 * blne VM.instanceOf; cmp r0, #0; movne r0, #1
 * </pre>
 *
 * An image class's type block is one literal (see loadTypeBlock), so the
 * test of such a class takes the block itself in r1 and calls the entries
 * that find the record from it (RuntimeSupport.checkCastBlock and
 * instanceOfBlock), one load fewer on every path:
 *
 * <pre>
 * r0 = object; ldr r1, =type block
 * cmp r0, #0; ldrne ip, [r0, #0]; cmpne ip, r1; blne RuntimeSupport.checkCastBlock
 * </pre>
 *
 * A final image class has no other instances, so there the cast's other
 * way is the class-cast trap (a faulting load, see EntryLoads) and
 * instanceof needs no call: movne r0, #0; cmp r0, #0; movne r0, #1.
 *
 * The in-line calls of the class library (WrapperIntrinsics,
 * VectorIntrinsics) test a receiver for exactly one image class; they take
 * that class's type block from loadTypeBlock.
 */
final class InlineTypeChecks {
    private InlineTypeChecks() {
    }

    /**
     * Loads the type block of cls, a class whose record the compiler holds,
     * into rd. An image class's type block lies in the image, at the same
     * address for the image's own code and for every suite compiled against
     * that image (a suite image is bound to the image it was made for, and
     * image records and blocks never move), so one literal holds it: for the
     * image being built, the builder gives each record its block's address
     * before it compiles. Any other class, or a record without its block's
     * address yet, is reached through the record's word at run time.
     */
    static void loadTypeBlock(int rd, int cls) {
        int block = fixedTypeBlock(cls);
        if (block != 0) {
            BackEnd.loadLiteral(rd, block, BackEnd.LITERAL_VALUE);
            return;
        }
        BackEnd.loadLiteral(rd, cls, BackEnd.LITERAL_OBJECT);
        ArmAssembler.transfer(ArmEncoder.LDR, rd, rd, ObjectLayout.CLASS_TYPE_BLOCK);
    }

    /** The type block of cls when one literal may hold it (see loadTypeBlock), else 0. */
    private static int fixedTypeBlock(int cls) {
        int block = Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK);
        return block != 0 && builtIn(cls) ? block : 0;
    }

    /**
     * Whether cls is one of the image's classes: every class while the image
     * is built, else a class the image holds. Their records, type blocks and
     * sizes are fixed, and none of them can fail to compile later.
     */
    static boolean builtIn(int cls) {
        return CodeSink.current().isImage() || (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_IMAGE) != 0;
    }

    /**
     * Whether an object is an instance of cls only when its type block is
     * cls's own: a final class that is no array, interface or primitive.
     */
    private static boolean exactOnly(int cls) {
        int flags = ClassRegistry.flagsOf(cls);
        return (flags & ObjectLayout.ACC_FINAL) != 0
                && (flags & (ObjectLayout.ACC_INTERFACE | ObjectLayout.CLASS_ARRAY | ObjectLayout.CLASS_PRIMITIVE)) == 0;
    }

    /** ldrne rd, [rn, #offset]. */
    private static void loadIfNotEqual(int rd, int rn, int offset) {
        int word = ArmEncoder.loadStore(ArmEncoder.LDR, rd, rn, ArmOperand.offset(offset));
        BackEnd.emitInstruction((word & 0x0FFFFFFF) | ArmEncoder.NE << 28);
    }

    /** The test of the object and class on top of the stack; pushes the object (cast) or the answer. */
    static void emit(OperandStack stack, boolean cast) {
        int ip = ArmEncoder.IP;
        int lr = ArmEncoder.LR;
        int cls = stack.value[stack.depth - 1];
        int block = fixedTypeBlock(cls);
        stack.pop(2);
        int entry;
        if (block != 0) {
            // Only the object is placed; r1, free at a call, takes the block.
            stack.prepareCall(1, false);
            BackEnd.loadLiteral(ArmEncoder.R1, block, BackEnd.LITERAL_VALUE);
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, ArmEncoder.R0, 0);
            loadIfNotEqual(ip, ArmEncoder.R0, ObjectLayout.TYPE_BLOCK);
            ArmAssembler.dataRegister(ArmEncoder.NE, ArmEncoder.CMP, 0, ip, ArmEncoder.R1);
            if (exactOnly(cls)) {
                // Every instance of the class has its type block: any other
                // object fails, so the cast traps and instanceof answers 0.
                if (cast) {
                    CompiledFrame.callEntry(ArmEncoder.NE, RuntimeEntries.TRAP_CLASS_CAST);
                    stack.pushResult(OperandStack.REFERENCE);
                } else {
                    ArmAssembler.dataImmediate(ArmEncoder.NE, ArmEncoder.MOV, ArmEncoder.R0, 0, 0);
                    ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, ArmEncoder.R0, 0);
                    ArmAssembler.dataImmediate(ArmEncoder.NE, ArmEncoder.MOV, ArmEncoder.R0, 0, 1);
                    stack.pushResult(OperandStack.INT);
                }
                return;
            }
            entry = cast ? RuntimeEntries.CHECK_CAST_BLOCK : RuntimeEntries.INSTANCE_OF_BLOCK;
        } else {
            stack.prepareCall(2, false);
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, ArmEncoder.R0, 0);
            loadIfNotEqual(ip, ArmEncoder.R0, ObjectLayout.TYPE_BLOCK);
            loadIfNotEqual(lr, ArmEncoder.R1, ObjectLayout.CLASS_TYPE_BLOCK);
            ArmAssembler.dataRegister(ArmEncoder.NE, ArmEncoder.CMP, 0, ip, lr);
            entry = cast ? RuntimeEntries.CHECK_CAST : RuntimeEntries.INSTANCE_OF;
        }
        CompiledFrame.callEntry(ArmEncoder.NE, entry);
        if (cast) {
            stack.pushResult(OperandStack.REFERENCE);
        } else {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, ArmEncoder.R0, 0);
            ArmAssembler.dataImmediate(ArmEncoder.NE, ArmEncoder.MOV, ArmEncoder.R0, 0, 1);
            stack.pushResult(OperandStack.INT);
        }
    }
}
