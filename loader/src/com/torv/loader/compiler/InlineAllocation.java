package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import com.torv.loader.arm.BackEnd;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;

/**
 * new in line for a plain class (neither abstract, finalizable nor a
 * throwable): the instance is carved from the heap's current run
 * (Heap.threshold, runTop and runEnd, adjacent in that order, and the test
 * of Heap.allocObject), with the class record in r0 and r1-r3, ip and lr
 * free; when the run cannot take it the allocator is called as before,
 * under the reference map the caller recorded. A class outside the image
 * (compiled into a suite) is also tested for the size compiled in: one
 * whose compilation fails later carries a negative size, which the
 * allocator refuses. The image's classes, the image's own sites included,
 * skip that test: none of them fails later.
 *
 * <pre>
 * ldr ip, =threshold; ldmia ip, {r1, r2, r3}; sub r3, r3, r2   r1 threshold, r2 top, r3 room
 * cmp r1, #size; movgt r3, #0                                 no room under the threshold
 * (ldr r1, [r0, #instance size]; cmp r1, #bytes; movne r3, #0)  outside the image
 * cmp r3, #size; ldrge r1, [r0, #type block]; strge r1, [r2]
 * addge r1, r2, #size; strge r1, [ip, #4]; movge r0, r2; bllt Heap.allocObject
 * </pre>
 *
 * The run is zeroed, so word 0 is the only store into the object. Green
 * threads switch only at preemption points, so nothing runs between the
 * loads and the stores. Without the heap's statics in that order (an
 * image without them, or statics reached through r9) every new calls the
 * allocator.
 */
final class InlineAllocation {
    /**
     * What one new may emit beyond the code estimate's allowance for its
     * three bytes: the class record's load with its literal (2 words) and
     * the sequence above with its literal (16 words).
     */
    static final int EXCESS_BYTES = 18 * 4 - 3 * BackEnd.BYTES_PER_BYTECODE_BYTE;

    private static final String HEAP = "com.torv.vm.heap.Heap";
    /** Instances up to this size are carved in line: every granule multiple up to it is an immediate. */
    private static final int LARGEST = 1020;

    /** The static address of Heap.threshold, runTop and runEnd following it; 0 for none. */
    private int threshold;

    /** Looks the heap's run statics up for the classes about to be compiled. */
    void prepare() {
        threshold = 0;
        int heap = ClassRegistry.findClass(HEAP, true);
        if (heap == 0) {
            return;
        }
        int first = intStatic(heap, "threshold");
        if (first != 0 && intStatic(heap, "runTop") == first + 4 && intStatic(heap, "runEnd") == first + 8) {
            threshold = first;
        }
    }

    /** The address of an int static the class declares, 0 when there is none or it is not a plain static. */
    private static int intStatic(int cls, String name) {
        int nameId = SymbolTable.fieldNames().lookup(name, false);
        if (nameId == 0) {
            return 0;
        }
        FieldInfo f = MemberLookup.declaredField(cls, nameId, SignatureCodec.INT);
        if (f == null || (f.flags & ObjectLayout.ACC_STATIC) == 0
                || (f.flags & (ObjectTranslator.FIELD_BASED_STATIC | ObjectLayout.FIELD_INLINE_CONSTANT)) != 0) {
            return 0;
        }
        return f.offset;
    }

    /** Whether new of the class is emitted in line. */
    boolean applies(int cls) {
        if (threshold == 0) {
            return false;
        }
        int flags = ClassRegistry.flagsOf(cls);
        if ((flags & (ObjectLayout.ACC_INTERFACE | ObjectLayout.ACC_ABSTRACT | ObjectLayout.CLASS_FINALIZABLE
                | ObjectLayout.CLASS_THROWABLE)) != 0) {
            return false;
        }
        int bytes = Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE);
        return bytes >= ObjectLayout.HEADER_SIZE && bytes <= LARGEST && ArmOperand.encodeImmediate(bytes) >= 0;
    }

    /** The instance of the class in r0 (its record) in r0, by the run or by the allocator. */
    void emit(int cls) {
        int bytes = Memory.loadWord(cls + ObjectLayout.CLASS_INSTANCE_SIZE);
        int size = (bytes + 31) & -32;
        int r0 = ArmEncoder.R0;
        int r1 = ArmEncoder.R1;
        int r2 = ArmEncoder.R2;
        int r3 = ArmEncoder.R3;
        int ip = ArmEncoder.IP;
        int al = ArmEncoder.AL;
        int ge = ArmEncoder.GE;
        BackEnd.loadLiteral(ip, threshold, BackEnd.LITERAL_STATIC);
        ArmAssembler.transferMultiple(ArmEncoder.LDMIA, ip, 1 << r1 | 1 << r2 | 1 << r3);
        ArmAssembler.dataRegister(al, ArmEncoder.SUB, r3, r3, r2);
        ArmAssembler.dataImmediate(al, ArmEncoder.CMP, 0, r1, size);
        ArmAssembler.dataImmediate(ArmEncoder.GT, ArmEncoder.MOV, r3, 0, 0);
        if (!InlineTypeChecks.builtIn(cls)) {
            ArmAssembler.transfer(ArmEncoder.LDR, r1, r0, ObjectLayout.CLASS_INSTANCE_SIZE);
            ArmAssembler.dataImmediate(al, ArmEncoder.CMP, 0, r1, bytes);
            ArmAssembler.dataImmediate(ArmEncoder.NE, ArmEncoder.MOV, r3, 0, 0);
        }
        ArmAssembler.dataImmediate(al, ArmEncoder.CMP, 0, r3, size);
        conditional(ArmEncoder.LDR, r1, r0, ObjectLayout.CLASS_TYPE_BLOCK);
        conditional(ArmEncoder.STR, r1, r2, 0);
        ArmAssembler.dataImmediate(ge, ArmEncoder.ADD, r1, r2, size);
        conditional(ArmEncoder.STR, r1, ip, 4);
        ArmAssembler.dataRegister(ge, ArmEncoder.MOV, r0, 0, r2);
        CompiledFrame.callEntry(ArmEncoder.LT, RuntimeEntries.ALLOC_OBJECT);
    }

    /** A load or store under GE. */
    private static void conditional(int op, int rd, int rn, int offset) {
        int word = ArmEncoder.loadStore(op, rd, rn, ArmOperand.offset(offset));
        BackEnd.emitInstruction((word & 0x0FFFFFFF) | ArmEncoder.GE << 28);
    }
}
