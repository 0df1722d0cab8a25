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
 * (Heap.runTop, runEnd and threshold, the test of Heap.allocObject),
 * with the class record in r0 and r1-r3, ip and lr free; when the run
 * cannot take it, or the class's size is no longer the one compiled in (a
 * class whose compilation failed later carries a negative one), the
 * allocator is called as before, under the reference map the caller
 * recorded.
 *
 * <pre>
 * ldr ip, =runTop; ldr r1, [ip]; ldr r2, [ip, #end]; ldr r3, [ip, #threshold]
 * sub r2, r2, r1; cmp r3, #size; movgt r2, #0                 room, none under the threshold
 * ldr r3, [r0, #instance size]; cmp r3, #bytes; movne r2, #0  the size compiled in
 * cmp r2, #size; ldrge r3, [r0, #type block]; strge r3, [r1]
 * addge r3, r1, #size; strge r3, [ip]; movge r0, r1; bllt Heap.allocObject
 * </pre>
 *
 * The run is zeroed, so word 0 is the only store into the object. Green
 * threads switch only at preemption points, so nothing runs between the
 * loads and the stores. Without the heap's statics (an image without
 * them, or at offsets out of reach of one base) every new calls the
 * allocator.
 */
final class InlineAllocation {
    /**
     * What one new may emit beyond the code estimate's allowance for its
     * three bytes: the class record's load with its literal (3 words) and
     * the sequence above with its literal (18 words).
     */
    static final int EXCESS_BYTES = 21 * 4 - 3 * BackEnd.BYTES_PER_BYTECODE_BYTE;

    private static final String HEAP = "com.torv.vm.heap.Heap";
    /** Instances up to this size are carved in line: every granule multiple up to it is an immediate. */
    private static final int LARGEST = 1020;

    /** The static address of Heap.runTop, or 0 for none; the other two statics by their distance from it. */
    private int runTop;
    private int endOffset;
    private int thresholdOffset;

    /** Looks the heap's run statics up for the classes about to be compiled. */
    void prepare() {
        runTop = 0;
        int heap = ClassRegistry.findClass(HEAP, true);
        if (heap == 0) {
            return;
        }
        int top = intStatic(heap, "runTop");
        int end = intStatic(heap, "runEnd");
        int threshold = intStatic(heap, "threshold");
        if (top == 0 || end == 0 || threshold == 0 || !reachable(end - top) || !reachable(threshold - top)) {
            return;
        }
        runTop = top;
        endOffset = end - top;
        thresholdOffset = threshold - top;
    }

    private static boolean reachable(int offset) {
        return offset > -4096 && offset < 4096;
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
        if (runTop == 0) {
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
        BackEnd.loadLiteral(ip, runTop, BackEnd.LITERAL_STATIC);
        ArmAssembler.transfer(ArmEncoder.LDR, r1, ip, 0);
        ArmAssembler.transfer(ArmEncoder.LDR, r2, ip, endOffset);
        ArmAssembler.transfer(ArmEncoder.LDR, r3, ip, thresholdOffset);
        ArmAssembler.dataRegister(al, ArmEncoder.SUB, r2, r2, r1);
        ArmAssembler.dataImmediate(al, ArmEncoder.CMP, 0, r3, size);
        ArmAssembler.dataImmediate(ArmEncoder.GT, ArmEncoder.MOV, r2, 0, 0);
        ArmAssembler.transfer(ArmEncoder.LDR, r3, r0, ObjectLayout.CLASS_INSTANCE_SIZE);
        ArmAssembler.dataImmediate(al, ArmEncoder.CMP, 0, r3, bytes);
        ArmAssembler.dataImmediate(ArmEncoder.NE, ArmEncoder.MOV, r2, 0, 0);
        ArmAssembler.dataImmediate(al, ArmEncoder.CMP, 0, r2, size);
        conditional(ArmEncoder.LDR, r3, r0, ObjectLayout.CLASS_TYPE_BLOCK);
        conditional(ArmEncoder.STR, r3, r1, 0);
        ArmAssembler.dataImmediate(ge, ArmEncoder.ADD, r3, r1, size);
        conditional(ArmEncoder.STR, r3, ip, 0);
        ArmAssembler.dataRegister(ge, ArmEncoder.MOV, r0, 0, r1);
        CompiledFrame.callEntry(ArmEncoder.LT, RuntimeEntries.ALLOC_OBJECT);
    }

    /** A load or store under GE. */
    private static void conditional(int op, int rd, int rn, int offset) {
        int word = ArmEncoder.loadStore(op, rd, rn, ArmOperand.offset(offset));
        BackEnd.emitInstruction((word & 0x0FFFFFFF) | ArmEncoder.GE << 28);
    }
}
