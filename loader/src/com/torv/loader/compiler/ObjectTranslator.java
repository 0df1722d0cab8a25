package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.BackEnd;
import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.link.Linker;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.layout.ObjectLayout;

/**
 * Translation of the bytecodes that touch memory or leave the method: array
 * and field accesses with their inline null and bounds checks, calls,
 * allocation and type checks (helper calls with the class as a constant
 * argument), monitors, athrow and the returns, and the class-initialisation
 * calls before static accesses.
 *
 * Objects: three header words, fields from byte 12; arrays: the length at
 * byte 12, elements from byte 16 at their natural width.
 */
final class ObjectTranslator {
    private static final int ARRAY_LENGTH = ObjectLayout.ARRAY_LENGTH;
    private static final int ARRAY_ELEMENTS = ObjectLayout.ARRAY_ELEMENTS;
    /** Field flag of a static addressed through r9 (images whose statics have a base register). */
    static final int FIELD_BASED_STATIC = 0x10000;

    /**
     * Element type codes of iaload .. saload (and iastore .. sastore), in
     * opcode order: a constant text rather than an array, so that the class
     * has no static initialiser and calls into it need no initialisation test.
     */
    private static final String ELEMENT_TYPES = "\012\013\006\007\002\010\005\011";

    private final Compiler compiler;
    private final OperandStack stack;
    private final CompiledFrame frame;

    /** The accesses at the last computed address. */
    private final ValueAccess access;
    /** Field and call instructions whose member fails to link. */
    private final MemberTraps traps;

    ObjectTranslator(Compiler compiler) {
        this.compiler = compiler;
        this.stack = compiler.stack;
        this.frame = compiler.frame;
        this.access = new ValueAccess(stack);
        this.traps = new MemberTraps(compiler);
    }

    // --- widths ----------------------------------------------------------------

    /** log2 of the size in bytes of a value of a type code (references 4 bytes). */
    static int sizeLog(int typeCode) {
        return typeCode >= 4 && typeCode <= 11 ? typeCode & 3 : 2;
    }

    /** The type code of a field's type id (class numbers are references). */
    static int typeOfField(int typeId) {
        return MemberLookup.isPrimitiveType(typeId) ? typeId : OperandStack.REFERENCE;
    }

    // --- arrays ----------------------------------------------------------------

    /** iaload .. saload. baload sign-extends, also for boolean arrays. */
    void arrayLoad(int op) {
        int typeCode = ELEMENT_TYPES.charAt(op - 0x2e);
        boolean wide = CompiledFrame.wide(typeCode);
        // The stack in a local: its field read and tested for null once rather than at each of its uses.
        OperandStack operands = stack;
        int a = operands.depth - 2;
        operands.depth = a;
        if (!wide) {
            compiler.peekStore();
        }
        int base = elementAddress(a, a + 1, typeCode);
        if (wide) {
            access.loadPair(typeCode, a);
            return;
        }
        if (base >= 0 && operands.storeHint < 0) {
            // The load reads its address before it writes: the result may take the address's register.
            operands.releaseTemporary(base);
        }
        int u = operands.resultRegister(a);
        access.load(typeCode, true, u);
        operands.pushRegister(typeCode, u);
    }

    /** iastore .. sastore; aastore with its common cases in line, else through the store check of the runtime. */
    void arrayStore(int op) {
        int typeCode = ELEMENT_TYPES.charAt(op - 0x4f);
        if (op == 0x53) {
            InlineArrayStores.emit(compiler);
            return;
        }
        boolean wide = CompiledFrame.wide(typeCode);
        stack.depth -= wide ? 4 : 3;
        int a = stack.depth;
        int v = a + 2;
        int value = wide ? -1 : stack.entryRegister(v);
        elementAddress(a, a + 1, typeCode);
        if (wide) {
            access.storePair(typeCode, v);
        } else {
            access.store(typeCode, value);
        }
    }

    void arrayLength() {
        stack.depth -= 1;
        int a = stack.depth;
        compiler.peekStore();
        int r = stack.entryRegister(a);
        stack.nullCheck(a, r);
        int u = stack.resultRegister(a);
        ArmAssembler.transfer(ArmEncoder.LDR, u, r, ARRAY_LENGTH);
        stack.pushRegister(OperandStack.INT, u);
    }

    /**
     * The address of element (slot i) of the array (slot a) in base and
     * offset, after the null check and the bounds check that the caches and
     * a known length do not make unnecessary. Returns the temporary that
     * holds the base, or -1 when the base is the array's register.
     */
    private int elementAddress(int a, int i, int typeCode) {
        // The stack in a local: its field read and tested for null once rather than at each of its uses.
        OperandStack operands = stack;
        int log = sizeLog(typeCode);
        int ar = operands.entryRegister(a);
        operands.nullCheck(a, ar);
        int arrayKey = operands.origin[a];
        boolean constant = operands.kind[i] == OperandStack.CONSTANT;
        int k = operands.value[i];
        boolean keyed = constant ? k == (short) k : operands.origin[i] != 0;
        int indexKey = constant ? k << 16 : operands.origin[i];
        boolean known = constant && k >= 0 && k < operands.type[a]
                || arrayKey != 0 && keyed && operands.caches.hasPair(arrayKey, indexKey);
        boolean onlyNegative = false;
        int base;
        if (!known && !constant && operands.type[a] > 0) {
            // An index whose largest value is below the array's known length: at most the sign is left to test.
            int o = operands.origin[i];
            int slot = o > 0 && o < 0x10000 ? operands.caches.boundSlot(o) : -1;
            if (slot >= 0 && operands.caches.boundMaxAt(slot) < operands.type[a]) {
                known = operands.caches.boundNonNegativeAt(slot);
                onlyNegative = !known;
            }
            // An index masked by a constant below the length (i & 3 on an array of four).
            int mask = compiler.values.maskedMaximum(i);
            if (mask >= 0 && mask < operands.type[a]) {
                known = true;
                onlyNegative = false;
            }
        }
        if (constant && k >= 0 && k <= 0x0FFFFFFF && (known || k < 256)) {
            if (!known) {
                boundsCheck(ar, -1, k);
            }
            access.at(ar, ARRAY_ELEMENTS + (k << log));
            base = -1;
        } else {
            int ir = operands.entryRegister(i);
            if (onlyNegative) {
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, ir, 0);
                frame.recordMap(operands.depth);
                CompiledFrame.callEntry(ArmEncoder.LT, RuntimeEntries.TRAP_ARRAY_INDEX);
            } else if (!known) {
                boundsCheck(ar, ir, 0);
            }
            base = operands.temporary(ar);
            ArmAssembler.dataShifted(ArmEncoder.AL, ArmEncoder.ADD, base, ar, ir, ArmEncoder.LSL, log);
            access.at(base, ARRAY_ELEMENTS);
        }
        if (!known && arrayKey != 0 && keyed) {
            operands.caches.addPair(arrayKey, indexKey);
        }
        return base;
    }

    /** ldr t, [a, #12]; cmp t, index; a map; blls the bounds trap (a negative index fails as unsigned). */
    private void boundsCheck(int ar, int ir, int k) {
        int t = stack.temporary(ar);
        ArmAssembler.transfer(ArmEncoder.LDR, t, ar, ARRAY_LENGTH);
        if (ir >= 0) {
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, t, ir);
        } else {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, t, k);
        }
        frame.recordMap(stack.depth);
        CompiledFrame.callEntry(ArmEncoder.LS, RuntimeEntries.TRAP_ARRAY_INDEX);
        stack.releaseTemporary(t);
    }

    // --- fields ----------------------------------------------------------------

    void getStatic(int index) {
        FieldInfo f = traps.field(index, ObjectLayout.ACC_STATIC, 0, true);
        if (f == null) {
            return;
        }
        initializeClass(f.cls);
        int typeCode = typeOfField(f.typeId);
        if ((f.flags & ObjectLayout.FIELD_INLINE_CONSTANT) != 0) {
            pushFieldConstant(f, typeCode);
            return;
        }
        boolean wide = CompiledFrame.wide(typeCode);
        int s = stack.depth;
        if (!wide) {
            compiler.peekStore();
        }
        staticAddress(f, -1);
        if (wide) {
            access.loadPair(typeCode, s);
            return;
        }
        int u = stack.resultRegister(s);
        access.load(typeCode, false, u);
        stack.pushRegister(typeCode, u);
    }

    /**
     * The value of a field with a constant: an int for the small types and
     * float bits, a pair for long and double (constant word 1 is the high
     * word), a String as an object constant.
     */
    void pushFieldConstant(FieldInfo f, int typeCode) {
        if (typeCode == OperandStack.LONG) {
            stack.pushConstantPair(OperandStack.LONG, OperandStack.LONG_HIGH, f.constant2, f.constant1);
        } else if (typeCode == SignatureCodec.DOUBLE) {
            stack.pushConstantPair(SignatureCodec.DOUBLE, OperandStack.DOUBLE_HIGH, f.constant2, f.constant1);
        } else {
            stack.pushConstant(OperandStack.stackType(typeCode), f.constant1);
        }
    }

    void putStatic(int index) {
        FieldInfo f = traps.field(index, ObjectLayout.ACC_STATIC, 0, false);
        if (f == null) {
            return;
        }
        checkFinal(f);
        initializeClass(f.cls);
        storeStatic(f);
    }

    /** Pops the value of a static and stores it; a field with an inline constant takes an int constant instead. */
    void storeStatic(FieldInfo f) {
        int typeCode = typeOfField(f.typeId);
        boolean wide = CompiledFrame.wide(typeCode);
        stack.depth -= wide ? 2 : 1;
        int s = stack.depth;
        if ((f.flags & ObjectLayout.FIELD_INLINE_CONSTANT) != 0) {
            if (!wide && stack.kind[s] == OperandStack.CONSTANT && typeCode != OperandStack.REFERENCE) {
                f.constant1 = stack.value[s];
            }
            return;
        }
        int value = wide ? -1 : stack.entryRegister(s);
        staticAddress(f, value);
        if (wide) {
            access.storePair(typeCode, s);
        } else {
            access.store(typeCode, value);
        }
    }

    /** The address of a static in base and offset: through r9 for a based static, else a static-address literal. */
    private void staticAddress(FieldInfo f, int avoid) {
        if ((f.flags & FIELD_BASED_STATIC) != 0) {
            if (compiler.registersAvailable() != 5) {
                throw new Error();
            }
            access.at(ArmEncoder.R9, f.offset);
            return;
        }
        int t = stack.temporary(avoid);
        BackEnd.loadLiteral(t, f.offset, BackEnd.LITERAL_STATIC);
        access.at(t, 0);
    }

    void getField(int index) {
        FieldInfo f = traps.field(index, 0, 1, true);
        if (f == null) {
            return;
        }
        int typeCode = typeOfField(f.typeId);
        boolean wide = CompiledFrame.wide(typeCode);
        // The stack in a local: its field read and tested for null once rather than at each of its uses.
        OperandStack operands = stack;
        int o = operands.depth - 1;
        operands.depth = o;
        if (!wide) {
            compiler.peekStore();
        }
        int or = operands.entryRegister(o);
        operands.nullCheck(o, or);
        int key = 0;
        if (typeCode == OperandStack.REFERENCE && isLocalKey(operands.origin[o])) {
            key = operands.origin[o] + (index << 16);
        }
        access.at(or, f.offset);
        if (wide) {
            access.loadPair(typeCode, o);
            return;
        }
        int u = operands.singleResultRegister(o);
        access.load(typeCode, false, u);
        operands.pushRegister(typeCode, u);
        operands.origin[o] = key;
        if (key != 0 && operands.caches.hasNonNull(key)) {
            operands.type[o] = 0;
        }
    }

    void putField(int index) {
        FieldInfo f = traps.field(index, 0, 1, false);
        if (f == null) {
            return;
        }
        checkFinal(f);
        int typeCode = typeOfField(f.typeId);
        boolean wide = CompiledFrame.wide(typeCode);
        // The stack in a local: its field read and tested for null once rather than at each of its uses.
        OperandStack operands = stack;
        int o = operands.depth - (wide ? 3 : 2);
        operands.depth = o;
        int v = o + 1;
        int or = operands.entryRegister(o);
        operands.nullCheck(o, or);
        int value = wide ? -1 : operands.entryRegister(v);
        access.at(or, f.offset);
        if (wide) {
            access.storePair(typeCode, v);
        } else {
            access.store(typeCode, value);
        }
        operands.caches.dropFieldKeys(index);
        if (typeCode == OperandStack.REFERENCE && operands.type[v] >= 0 && isLocalKey(operands.origin[o])) {
            operands.caches.addNonNull(operands.origin[o] + (index << 16));
        }
    }

    /** A key that names a local alone. */
    private static boolean isLocalKey(int key) {
        return key > 0 && key < 0x10000;
    }

    /** A final field may be stored only by code of its own class. */
    private void checkFinal(FieldInfo f) {
        if ((f.flags & ObjectLayout.ACC_FINAL) != 0 && f.cls != compiler.methodClass) {
            throw LinkContext.incompatibleClassChange(Linker.nameForMessages(f.cls));
        }
    }

    // --- class initialisation --------------------------------------------------

    /**
     * Before a static access, an invokestatic or a new of class cls: the
     * first class from cls upward that is not known to be initialised and
     * has a static initialiser gets a call of that initialiser's entry stub,
     * unless it is the compiled method's class or one of its superclasses.
     */
    void initializeClass(int cls) {
        boolean image = compiler.imageSink;
        for (int c = cls; c != 0; c = MemberLookup.superclassOf(c)) {
            // ClassRegistry.flagsOf in line, here and for a call's class.
            int flags = Memory.loadWord(c + ObjectLayout.CLASS_FLAGS);
            if ((flags & ObjectLayout.CLASS_IMAGE) != 0 || !image && (flags & ObjectLayout.CLASS_INITIALIZED) != 0) {
                return;
            }
            if (compiler.isOwnClassOrSuperclass(c)) {
                continue;
            }
            MethodInfo initializer = compiler.staticInitializerOf(c);
            if (initializer != null) {
                stack.spillScratch();
                frame.recordMap(stack.depth);
                initializer.code = BackEnd.branch(ArmEncoder.AL, true, initializer.code, false);
                return;
            }
        }
    }

    // --- calls -----------------------------------------------------------------

    /** invokevirtual, invokespecial, invokestatic, invokeinterface. */
    void invoke(int op, int index) {
        int kind = op == Bytecodes.INVOKESTATIC ? Linker.INVOKE_STATIC
                : op == Bytecodes.INVOKESPECIAL ? Linker.INVOKE_SPECIAL
                : op == Bytecodes.INVOKEINTERFACE ? Linker.INVOKE_INTERFACE : 0;
        MethodInfo m;
        try {
            m = compiler.resolved.method(compiler.constantPool, index, kind);
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            if (op == Bytecodes.INVOKEINTERFACE) {
                compiler.u2();
            }
            traps.call(e, index, op == Bytecodes.INVOKESTATIC);
            return;
        }
        if (op == Bytecodes.INVOKEINTERFACE) {
            compiler.u2();
        }
        // Only an image expands the facade: elsewhere the calls pass without asking.
        if (compiler.imageSink && compiler.expandsFacade(m.cls)) {
            MemoryIntrinsics.expand(compiler, m);
            return;
        }
        if ((op == Bytecodes.INVOKEVIRTUAL || op == Bytecodes.INVOKESPECIAL)
                && (compiler.strings.expand(m) || compiler.wrappers.expand(m))) {
            return;
        }
        boolean isStatic = op == Bytecodes.INVOKESTATIC;
        compiler.parseSignature(m.signatureId, isStatic);
        int words = compiler.signatureWords;
        int result = compiler.signatureResult;
        if (compiler.isNewInstance(m)) {
            m = compiler.newInstanceChecked();
            stack.pushConstant(OperandStack.REFERENCE, compiler.methodClass);
            words++;
            setClassFlag(compiler.methodClass, ObjectLayout.CLASS_INSTANTIABLE);
        }
        int classFlags = Memory.loadWord(m.cls + ObjectLayout.CLASS_FLAGS);
        if (CallCounter.counts(m)) {
            compiler.callCount++;
        }
        int slot = m.virtualSlot;
        boolean dispatch = (op == Bytecodes.INVOKEVIRTUAL || op == Bytecodes.INVOKEINTERFACE)
                && slot >= 0 && slot != ObjectLayout.NOT_VIRTUAL
                && ((m.flags | classFlags) & ObjectLayout.ACC_FINAL) == 0
                && ((classFlags & ObjectLayout.CLASS_APPLICATION) == 0 || (m.flags & ObjectLayout.METHOD_DISPATCHED) != 0);
        if (isStatic) {
            initializeClass(m.cls);
        }
        stack.depth -= words;
        if (dispatch) {
            int receiver = ArmEncoder.R0;
            int into = ArmEncoder.R0;
            if ((classFlags & ObjectLayout.ACC_INTERFACE) != 0) {
                InterfaceCalls.emitLookup(m.cls, stack.prepareCallTestingReceiver(words));
            } else if (op == Bytecodes.INVOKEVIRTUAL && compiler.wrappers.guardsCall(m)) {
                into = compiler.wrappers.resultRegister(m);
                receiver = stack.prepareCallReceiverInPlace(words);
                ArmAssembler.transfer(ArmEncoder.LDR, ArmEncoder.IP, receiver, ObjectLayout.TYPE_BLOCK);
            } else {
                stack.prepareCall(words, true);
                ArmAssembler.transfer(ArmEncoder.LDR, ArmEncoder.IP, ArmEncoder.R0, ObjectLayout.TYPE_BLOCK);
            }
            int done = op == Bytecodes.INVOKEVIRTUAL ? compiler.wrappers.emitGuard(m, receiver, into) : 0;
            if (op == Bytecodes.INVOKEVIRTUAL && done == 0) {
                done = compiler.vectors.emitRead(m, true);
            }
            // The in-line answer read the receiver in its home; the call takes it in r0.
            ArmAssembler.move(ArmEncoder.R0, receiver);
            int entry = ObjectLayout.TB_FIRST_SLOT + 4 * slot;
            if (entry >= 4096) {
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.ADD, ArmEncoder.IP, ArmEncoder.IP, entry & ~4095);
            }
            BackEnd.reserve(8);
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.MOV, ArmEncoder.LR, 0, ArmEncoder.PC);
            ArmAssembler.transfer(ArmEncoder.LDR, ArmEncoder.PC, ArmEncoder.IP, entry & 4095);
            ArmAssembler.move(into, ArmEncoder.R0);
            if (done != 0) {
                compiler.bindLocal(done);
            }
            if (into != ArmEncoder.R0) {
                stack.afterCall();
                stack.pushRegister(result, into);
                return;
            }
        } else {
            int condition = ArmEncoder.AL;
            if (isStatic && m.cls == compiler.methodClass) {
                // A static method of this class that starts with a returning guard: its test here, the call only past it.
                stack.placeArguments(words);
                condition = compiler.earlyReturn.emitAtCall(m);
                stack.recordCallMap();
            } else {
                stack.prepareCall(words, !isStatic && (m.flags & ObjectLayout.METHOD_CONSTRUCTOR) == 0);
            }
            if ((m.flags & ObjectLayout.METHOD_DIRECT_NATIVE) != 0) {
                CompiledFrame.callEntry(ArmEncoder.AL, RuntimeEntries.SAVE_NATIVE_REGISTERS);
            }
            int done = op == Bytecodes.INVOKEVIRTUAL ? compiler.vectors.emitRead(m, false) : 0;
            m.code = BackEnd.branch(condition, true, m.code, MemberLookup.isImageClass(m.cls));
            if (done != 0) {
                compiler.bindLocal(done);
            }
        }
        stack.afterCall();
        stack.pushResult(result);
    }

    private static void setClassFlag(int cls, int flag) {
        Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, ClassRegistry.flagsOf(cls) | flag);
    }

    // --- objects ---------------------------------------------------------------

    void newObject(int index) {
        int cls;
        try {
            cls = compiler.constantPool.resolveClass(index, false);
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            linkErrorCall(e, 0, OperandStack.REFERENCE);
            return;
        }
        initializeClass(cls);
        if ((ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_APPLICATION) != 0) {
            setClassFlag(cls, ObjectLayout.CLASS_INSTANTIABLE);
        }
        stack.pushConstant(OperandStack.REFERENCE, cls);
        if (compiler.allocation.applies(cls)) {
            stack.depth -= 1;
            stack.prepareCall(1, false);
            compiler.allocation.emit(cls);
            stack.pushResult(OperandStack.REFERENCE);
        } else {
            compiler.values.helper(RuntimeEntries.ALLOC_OBJECT, 1, OperandStack.REFERENCE);
        }
        stack.type[stack.depth - 1] = 0;
    }

    /** newarray (code 4-11) and anewarray (a class index): a constant length is remembered with the array. */
    void newArray(boolean primitive, int operand) {
        int cls;
        try {
            cls = primitive ? ClassRegistry.primitiveArrayClass(operand) : compiler.constantPool.arrayClassOf(operand);
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            linkErrorCall(e, 1, OperandStack.REFERENCE);
            return;
        }
        int length = stack.depth - 1;
        int known = stack.kind[length] == OperandStack.CONSTANT && stack.value[length] >= 0 ? stack.value[length] : 0;
        stack.pushConstant(OperandStack.REFERENCE, cls);
        compiler.values.helper(RuntimeEntries.ALLOC_ARRAY, 2, OperandStack.REFERENCE);
        stack.type[stack.depth - 1] = known;
    }

    /**
     * multianewarray: the innermost dimension first (Heap.allocArray of the
     * last count makes the prototype), then one Heap.allocMultiArray per
     * outer dimension with its count, the prototype and its array class.
     */
    void newMultiArray(int index, int dimensions) {
        int cls;
        String name;
        try {
            cls = compiler.constantPool.resolveClass(index, false);
            name = ClassRegistry.nameOf(cls);
            if (dimensions < 1 || name == null || name.length() <= dimensions || name.charAt(dimensions - 1) != '[') {
                throw LinkContext.formatError();
            }
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            linkErrorCall(e, dimensions, OperandStack.REFERENCE);
            return;
        }
        int[] classes = new int[dimensions];
        classes[0] = cls;
        for (int j = 1; j < dimensions; j++) {
            classes[j] = ClassRegistry.findClassForLinking(name.substring(j).intern(), false, true);
        }
        stack.pushConstant(OperandStack.REFERENCE, classes[dimensions - 1]);
        compiler.values.helper(RuntimeEntries.ALLOC_ARRAY, 2, OperandStack.REFERENCE);
        for (int j = dimensions - 2; j >= 0; j--) {
            stack.pushConstant(OperandStack.REFERENCE, classes[j]);
            compiler.values.helper(RuntimeEntries.ALLOC_MULTI_ARRAY, 3, OperandStack.REFERENCE);
        }
        stack.type[stack.depth - 1] = 0;
    }

    /** Where the last instanceof ended, the key of the local it tested (0 for none) and its class. */
    private int instanceOfEnd = -1;
    private int instanceOfKey;
    private int instanceOfClass;

    /**
     * For an ifeq at pc whose operand is the answer of an instanceof of a
     * local just before it: that local's key, whose value is then an
     * instance of the class where the branch falls through; 0 otherwise.
     */
    int instanceOfTestedAt(int pc) {
        return pc == instanceOfEnd ? instanceOfKey : 0;
    }

    /** A new method: no instanceof seen yet. */
    void startMethod() {
        instanceOfEnd = -1;
    }

    /** The class of the instanceof that instanceOfTestedAt answered for. */
    int instanceOfClass() {
        return instanceOfClass;
    }

    /**
     * checkcast and instanceof: VM.checkCast (object, class) gives the
     * object, VM.instanceOf a boolean. A cast of a local that an instanceof
     * of the same class has just proved (the ifeq after it fell through)
     * emits nothing.
     */
    void typeCheck(boolean cast, int index) {
        int cls;
        try {
            cls = compiler.constantPool.resolveClass(index, false);
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            linkErrorCall(e, 1, cast ? OperandStack.REFERENCE : OperandStack.INT);
            return;
        }
        int o = stack.depth - 1;
        int key = isLocalKey(stack.origin[o]) ? stack.origin[o] : 0;
        if (cast && stack.caches.hasClassFact(key, cls)) {
            // The instanceof just before proved it: the cast passes and the object is not null.
            stack.type[o] = 0;
            return;
        }
        instanceOfEnd = cast || !compiler.isPlainSuccessor() ? -1 : compiler.pc;
        instanceOfKey = key;
        instanceOfClass = cls;
        int known = stack.type[o];
        stack.pushConstant(OperandStack.REFERENCE, cls);
        InlineTypeChecks.emit(stack, cast);
        if (cast && known >= 0) {
            stack.type[stack.depth - 1] = 0;
        }
    }

    /**
     * In place of an instruction whose class operand failed to link: a call
     * of the linker's trap for that error, which never returns; the stack
     * goes on as if the instruction had run.
     */
    private void linkErrorCall(Throwable error, int operands, int resultType) {
        stack.depth -= operands;
        stack.spillScratch();
        frame.recordMap(stack.depth);
        BackEnd.branch(ArmEncoder.AL, true, Linker.trapFor(error), true);
        stack.pushConstant(resultType == OperandStack.REFERENCE ? OperandStack.REFERENCE : OperandStack.INT, 0);
    }

    /** monitorenter and monitorexit: the object, null-checked, in line or to the runtime (InlineMonitors). */
    void monitor(boolean enter) {
        stack.depth -= 1;
        stack.prepareCall(1, true);
        compiler.monitors.emit(enter);
        stack.afterCall();
    }

    /** athrow: the exception to the runtime, which never returns. */
    void throwException() {
        stack.depth -= 1;
        stack.prepareCall(1, false);
        CompiledFrame.callEntry(ArmEncoder.AL, RuntimeEntries.THROW_EXCEPTION);
    }

    /**
     * ireturn .. return: the result into r0 (r0:r1), then to the common
     * exit unless this is the last instruction; the exit's pop in place
     * where the exit is only that.
     */
    void returnValue(int typeCode) {
        if (typeCode != 0) {
            stack.popType(typeCode);
            stack.moveEntriesToRegisters(ArmEncoder.R0, stack.depth, CompiledFrame.wide(typeCode) ? 2 : 1);
        }
        if (compiler.pc < compiler.bytecode.length) {
            if (frame.canReturnInPlace(compiler.method.flags)) {
                frame.returnInPlace();
            } else {
                compiler.branchToEpilogue();
            }
            BackEnd.maybeFlushLiterals();
        }
    }
}
