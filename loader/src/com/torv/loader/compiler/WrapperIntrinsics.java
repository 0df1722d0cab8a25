package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import com.torv.loader.arm.BackEnd;
import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.classfile.ConstantPool;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;

/**
 * Calls of the smallest methods of the class library that every allocation
 * and every boxed int pays for, compiled inline:
 *
 * <pre>
 * Object.&lt;init&gt;()       nothing (the constructor is empty)
 * Integer.&lt;init&gt;(int)   str v, [o, #value]        (o is a new object)
 * Integer.intValue()     the receiver's null check; ldr u, [o, #value]
 * Integer.hashCode()     the same, called on an Integer (the class is final)
 * </pre>
 *
 * None of these methods calls, allocates, loops or throws, so the only thing
 * a program could see of the call is its null check of the receiver, which
 * the inline form makes at the same instruction with the same trap. The
 * constructors are invoked on the object a new just made, never null.
 *
 * A virtual call of Object.hashCode() (a hash table's key.hashCode())
 * first tests for an Integer, which is final, so its type block is the
 * class's own; the call is made for any other object:
 *
 * <pre>
 * rx = receiver (null-checked), ip = its type block
 * ldr lr, =Integer's type block; cmp ip, lr
 * ldreq rd, [rx, #value]; beq done; mov r0, rx; (the virtual call); mov rd, r0; done:
 * </pre>
 *
 * rx is the home register of a local when the receiver is one (the
 * in-line answer needs it nowhere else, so only the call moves it to r0),
 * else r0 itself and no move. rd is the home register of the local that
 * the next instruction stores the hash to, when the stack is empty below
 * the receiver (int h = key.hashCode()), else r0 and no move.
 *
 * (The type block is one literal for the image's classes; see
 * InlineTypeChecks.loadTypeBlock, which else loads it from the record.)
 *
 * A virtual call of Object.equals(Object) (a hash table's comparison of
 * keys) takes Integer.equals in line the same way: true when the argument
 * is an Integer (exactly the class, as it is final) of the same value,
 * false for null and for any other object, as Integer.equals answers:
 *
 * <pre>
 * rx = receiver (null-checked), r1 = argument, ip = the receiver's type block
 * ldr lr, =Integer's type block; cmp ip, lr; bne call
 * cmp r1, #1; ldrhs ip, [r1, #type block]; cmphs ip, lr     (HS: not null)
 * ldreq ip, [rx, #value]; ldreq lr, [r1, #value]; cmpeq ip, lr
 * movne r0, #0; moveq r0, #1; b done; call: mov r0, rx; (the virtual call); done:
 * </pre>
 *
 * When the result is tested at once by an ifeq or ifne that branches
 * forward, is no block boundary and leaves an empty stack (an
 * if (a.equals(b)) statement), the in-line answer is no boolean but the
 * branch itself: the flags of the last comparison go to the ifeq's target
 * (bne) or the ifne's (beq). The in-line answer is placed after the
 * branch that the ifeq or ifne makes for the call's result, so that its
 * other side falls through to the code after the test, and the call's
 * way jumps past it instead:
 *
 * <pre>
 * ldr lr, =Integer's type block; cmp ip, lr; beq answer
 * (the virtual call); cmp r0, #0; beq target; b after
 * answer: cmp r1, #1; ... cmpeq ip, lr; bne target; after:
 * </pre>
 *
 * The answer reads only the registers the test left (the receiver, r1,
 * ip and lr), and neither calls nor traps. Nothing is left on the stack
 * across the branch, so the target's convention holds on both ways in;
 * r0 is dead after the test either way.
 */
final class WrapperIntrinsics {
    private static final int NONE = 0;
    private static final int OBJECT_INIT = 1;
    private static final int INTEGER_INIT = 2;
    private static final int INTEGER_VALUE = 3;
    private static final int INVOKEVIRTUAL_OP = 0xb6;

    /** What the test for an Integer adds to a call of Object.hashCode(): four instructions, a branch, a literal. */
    static final int GUARD_BYTES = 6 * 4;
    /** What Integer.equals in line adds to a call of Object.equals(Object): at most thirteen instructions, a literal. */
    static final int EQUALS_GUARD_BYTES = 14 * 4;
    private static final int IFEQ_OP = 0x99;
    private static final int IFNE_OP = 0x9a;

    private final Compiler compiler;
    private int objectClass;
    private int integerClass;
    /** The offset of Integer.value, or -1 when the field is not found. */
    private int valueOffset;
    private int initName;
    private int intValueName;
    private int hashCodeName;
    private int equalsName;
    private int voidSignature;
    private int equalsSignature;
    private int intInitSignature;
    private int intSignature;
    /**
     * The bytecode offset of the ifeq or ifne that an in-line equals
     * branches for, -1 for none; after its own branch the answer is placed
     * there (at the local label answer, for the receiver in register
     * testReceiver).
     */
    private int testAt = -1;
    private int answer;
    private int testReceiver;
    private MethodInfo testMethod;
    /** The pool guardBytes last looked at (null after prepare), and whether it names a guarded method. */
    private ConstantPool guardPool;
    private boolean guardNames;

    WrapperIntrinsics(Compiler compiler) {
        this.compiler = compiler;
    }

    /** Looks the classes and names up once per class (0 while one is not in the tables). */
    void prepare(SignatureCodec decoder) {
        objectClass = ClassRegistry.findClass("java.lang.Object", true);
        integerClass = ClassRegistry.findClass("java.lang.Integer", true);
        initName = SymbolTable.methodNames().lookup("<init>", false);
        intValueName = SymbolTable.methodNames().lookup("intValue", false);
        hashCodeName = SymbolTable.methodNames().lookup("hashCode", false);
        equalsName = SymbolTable.methodNames().lookup("equals", false);
        voidSignature = decoder.encode("()V");
        equalsSignature = decoder.encode("(Ljava.lang.Object;)Z");
        intInitSignature = decoder.encode("(I)V");
        intSignature = decoder.encode("()I");
        valueOffset = -1;
        guardPool = null;
        testAt = -1;
        testMethod = null;
        int valueName = SymbolTable.fieldNames().lookup("value", false);
        if (integerClass != 0 && valueName != 0) {
            // By its ids: a finished image class keeps its fields as rows, a class being built as records.
            FieldInfo f = MemberLookup.declaredField(integerClass, valueName, FieldInfo.typeIdOf("I"));
            if (f != null && (f.flags & ObjectLayout.ACC_STATIC) == 0 && f.offset > 0 && f.offset < 4096) {
                valueOffset = f.offset;
            }
        }
    }

    /** The class record of java.lang.Object, 0 while it is not known. */
    int objectClass() {
        return objectClass;
    }

    /** Whether a virtual call of m, the resolved method, first tests for an Integer receiver. */
    private boolean guards(MethodInfo m, int name, int signature) {
        return m.cls == objectClass && objectClass != 0 && integerClass != 0 && valueOffset >= 0
                && name != 0 && MemberLookup.sameId(m.nameId, name)
                && MemberLookup.sameId(m.signatureId, signature);
    }

    /** Whether the virtual call of m gets Integer's hashCode or equals in line before it. */
    boolean guardsCall(MethodInfo m) {
        return guards(m, hashCodeName, intSignature) || guards(m, equalsName, equalsSignature);
    }

    /**
     * Where the virtual call of m, prepared with an empty stack below its
     * receiver, leaves its result: for hashCode stored at once by the next
     * instruction into a local with a home register, that register (the
     * in-line answer loads the value there, the call's result is moved
     * there after the call); else r0.
     */
    int resultRegister(MethodInfo m) {
        if (compiler.stack.depth != 0 || !guards(m, hashCodeName, intSignature)) {
            return ArmEncoder.R0;
        }
        compiler.peekStore();
        int local = compiler.stack.storeHint;
        int home = local >= 0 ? compiler.frame.localRegister(local) : -1;
        return home >= 0 ? home : ArmEncoder.R0;
    }

    /**
     * Before the virtual call of m, with the receiver in register receiver
     * (r0 or its local's home; the call moves it to r0 after this), its
     * argument in r1 and its type block in ip: Integer's own hashCode or
     * equals in line, the result in result (r0, or the home that
     * resultRegister chose) and a branch to the label returned, to be bound
     * after the call and the move of its result there; 0 (nothing emitted)
     * for any other method.
     */
    int emitGuard(MethodInfo m, int receiver, int result) {
        boolean hash = guards(m, hashCodeName, intSignature);
        if (!hash && !guards(m, equalsName, equalsSignature)) {
            return 0;
        }
        int ip = ArmEncoder.IP;
        int lr = ArmEncoder.LR;
        int r0 = ArmEncoder.R0;
        int r1 = ArmEncoder.R1;
        InlineTypeChecks.loadTypeBlock(lr, integerClass);
        ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, ip, lr);
        int done = compiler.newLocalLabel();
        if (hash) {
            conditional(ArmEncoder.EQ, ArmEncoder.loadStore(ArmEncoder.LDR, result, receiver, ArmOperand.offset(valueOffset)));
            compiler.branchToLocal(ArmEncoder.EQ, done);
            return done;
        }
        if (testedAtOnce() != 0) {
            // The answer waits for the ifeq or ifne (afterConditional).
            testAt = compiler.pc;
            testMethod = compiler.method;
            testReceiver = receiver;
            answer = compiler.newLocalLabel();
            compiler.branchToLocal(ArmEncoder.EQ, answer);
            return done;
        }
        int call = compiler.newLocalLabel();
        compiler.branchToLocal(ArmEncoder.NE, call);
        compareValues(receiver);
        ArmAssembler.dataImmediate(ArmEncoder.NE, ArmEncoder.MOV, r0, 0, 0);
        ArmAssembler.dataImmediate(ArmEncoder.EQ, ArmEncoder.MOV, r0, 0, 1);
        compiler.branchToLocal(ArmEncoder.AL, done);
        compiler.bindLocal(call);
        return done;
    }

    /**
     * Integer.equals's answer for an Integer receiver in register receiver,
     * the argument in r1 and Integer's type block in lr: EQ when the
     * argument is an Integer of the same value.
     */
    private void compareValues(int receiver) {
        int ip = ArmEncoder.IP;
        int lr = ArmEncoder.LR;
        int r1 = ArmEncoder.R1;
        // Unsigned, a reference is at least 1 unless it is null; null leaves NE.
        ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, r1, 1);
        conditional(ArmEncoder.HS, ArmEncoder.loadStore(ArmEncoder.LDR, ip, r1, ArmOperand.offset(ObjectLayout.TYPE_BLOCK)));
        ArmAssembler.dataRegister(ArmEncoder.HS, ArmEncoder.CMP, 0, ip, lr);
        conditional(ArmEncoder.EQ, ArmEncoder.loadStore(ArmEncoder.LDR, ip, receiver, ArmOperand.offset(valueOffset)));
        conditional(ArmEncoder.EQ, ArmEncoder.loadStore(ArmEncoder.LDR, lr, r1, ArmOperand.offset(valueOffset)));
        ArmAssembler.dataRegister(ArmEncoder.EQ, ArmEncoder.CMP, 0, ip, lr);
    }

    /**
     * The ifeq or ifne that tests the result of the call being compiled
     * right after it, when that test branches forward, is no point of the
     * stack map or the handler table and leaves the stack empty; else 0.
     */
    private int testedAtOnce() {
        int at = compiler.pc;
        byte[] code = compiler.bytecode;
        if (compiler.stack.depth != 0 || at + 2 >= code.length || !compiler.isPlainInstruction(at)) {
            return 0;
        }
        int op = code[at] & 0xFF;
        if (op != IFEQ_OP && op != IFNE_OP || (short) Bytecodes.half(code, at + 1) <= 0) {
            return 0;
        }
        return op;
    }

    /**
     * After the branch of the conditional at the current instruction: the
     * in-line equals that waits for it places its answer here, behind a
     * jump for the call's way, and its other side falls through.
     */
    void afterConditional() {
        if (testAt == compiler.instructionStart && testAt >= 0 && testMethod == compiler.method) {
            testAt = -1;
            testMethod = null;
            int at = compiler.instructionStart;
            int target = compiler.mapIndex(at + (short) Bytecodes.half(compiler.bytecode, at + 1));
            int after = compiler.newLocalLabel();
            compiler.branchToLocal(ArmEncoder.AL, after);
            compiler.bindLocal(answer);
            compareValues(testReceiver);
            // ifeq branches when the answer is false, ifne when it is true.
            compiler.branchToMap(compiler.bytecode[at] == (byte) IFEQ_OP ? ArmEncoder.NE : ArmEncoder.EQ, target);
            compiler.bindLocal(after);
        }
    }

    private static void conditional(int condition, int instruction) {
        BackEnd.emitInstruction((instruction & 0x0FFFFFFF) | condition << 28);
    }

    /**
     * What the tests for an Integer of a method's calls may add to its code:
     * GUARD_BYTES for every invokevirtual of a method named hashCode with
     * the signature ()I, EQUALS_GUARD_BYTES for one named equals with the
     * signature (Object)Z, whatever its class (ids compared by their low
     * half); and the in-line read of Vector.elementAt(int) the same way.
     */
    int guardBytes(byte[] code, LoopRegions loops, ConstantPool pool) {
        int n = loops.instructionCount();
        if (pool == null || n <= 0) {
            return 0;
        }
        // Only the invokes, from the loop finder's list of them.
        int[] at = loops.callOffsets();
        int calls = loops.callCount();
        int ids = (hashCodeName & 0xFFFF) << 16 | intSignature & 0xFFFF;
        int equalsIds = (equalsName & 0xFFFF) << 16 | equalsSignature & 0xFFFF;
        boolean hashCodes = hashCodeName != 0;
        boolean equalsCalls = equalsName != 0;
        if (pool != guardPool) {
            guardPool = pool;
            guardNames = namesGuarded(pool, hashCodes ? ids : -1, equalsCalls ? equalsIds : -1);
        }
        if (!guardNames) {
            return 0;
        }
        // The pool's tag in line (ConstantPool.tag, two calls a call before).
        byte[] tags = pool.tags;
        int[] values = pool.values;
        int count = pool.count;
        int bytes = 0;
        for (int k = 0; k < calls; k++) {
            int i = at[k];
            if ((code[i] & 0xFF) == INVOKEVIRTUAL_OP && i + 2 < code.length) {
                int index = (code[i + 1] & 0xFF) << 8 | code[i + 2] & 0xFF;
                if (index > 0 && index < count && tags[index] == ConstantPool.METHODREF) {
                    int nat = values[index] & 0xFFFF;
                    int named = nat > 0 && nat < count && tags[nat] == ConstantPool.NAME_AND_TYPE ? values[nat] : 0;
                    if (named == ids && hashCodes) {
                        bytes += GUARD_BYTES;
                    } else if (named == equalsIds && equalsCalls) {
                        bytes += EQUALS_GUARD_BYTES;
                    } else if (compiler.vectors.isElementAt(named)) {
                        bytes += VectorIntrinsics.GUARD_BYTES;
                    }
                }
            }
        }
        return bytes;
    }

    /**
     * Whether a name-and-type entry of the pool is one guardBytes counts
     * (asked once a class: most pools name none, and their methods' calls
     * need no walk). Ids of -1 stand for a name not in the tables. A call
     * whose entry is no name-and-type compares as 0: an id of 0 then counts.
     */
    private boolean namesGuarded(ConstantPool pool, int ids, int equalsIds) {
        VectorIntrinsics vectors = compiler.vectors;
        int elementAtIds = vectors.elementAtIds();
        if (ids == 0 || equalsIds == 0 || vectors.isElementAt(0)) {
            return true;
        }
        byte[] tags = pool.tags;
        int[] values = pool.values;
        for (int i = 1; i < pool.count; i++) {
            if (tags[i] == ConstantPool.NAME_AND_TYPE) {
                int named = values[i];
                if (named == ids || named == equalsIds || named == elementAtIds) {
                    return true;
                }
            }
        }
        return false;
    }

    /** Whether a call of m through invokevirtual or invokespecial is compiled inline (it then makes no call). */
    boolean isInline(MethodInfo m) {
        return kindOf(m) != NONE;
    }

    private int kindOf(MethodInfo m) {
        if (m.cls == 0 || (m.flags & ObjectLayout.ACC_STATIC) != 0) {
            return NONE;
        }
        if (m.cls == objectClass && initName != 0 && MemberLookup.sameId(m.nameId, initName)
                && MemberLookup.sameId(m.signatureId, voidSignature)) {
            return OBJECT_INIT;
        }
        if (m.cls != integerClass || valueOffset < 0) {
            return NONE;
        }
        if (initName != 0 && MemberLookup.sameId(m.nameId, initName) && MemberLookup.sameId(m.signatureId, intInitSignature)) {
            return INTEGER_INIT;
        }
        if (MemberLookup.sameId(m.signatureId, intSignature)
                && (intValueName != 0 && MemberLookup.sameId(m.nameId, intValueName)
                || hashCodeName != 0 && MemberLookup.sameId(m.nameId, hashCodeName))) {
            return INTEGER_VALUE;
        }
        return NONE;
    }

    /** Compiles a call of m inline when it is one of them; returns whether it did. */
    boolean expand(MethodInfo m) {
        int kind = kindOf(m);
        OperandStack stack = compiler.stack;
        if (kind == OBJECT_INIT) {
            stack.pop(1);
            return true;
        }
        if (kind == INTEGER_INIT) {
            stack.pop(2);
            int o = stack.depth;
            int or = stack.entryRegister(o);
            int value = stack.entryRegister(o + 1);
            ArmAssembler.transfer(ArmEncoder.STR, value, or, valueOffset);
            return true;
        }
        if (kind == INTEGER_VALUE) {
            stack.pop(1);
            int o = stack.depth;
            compiler.peekStore();
            int or = stack.entryRegister(o);
            stack.nullCheck(o, or);
            int u = stack.resultRegister(o);
            ArmAssembler.transfer(ArmEncoder.LDR, u, or, valueOffset);
            stack.pushRegister(OperandStack.INT, u);
            return true;
        }
        return false;
    }
}
