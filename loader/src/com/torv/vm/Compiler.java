package com.torv.vm;

/**
 * The one-pass compiler from verified bytecode to ARM code: a walk over
 * each method's bytecode with one translation step per instruction, a lazy
 * operand stack (OperandStack), fixed homes and frames (CompiledFrame), and
 * the back end (BackEnd) writing through the current code sink.
 *
 * The stack maps of the method (the StackMap attribute, in the form
 * ClassFileReader stores) are its block boundaries: at each the locals that
 * hold references and the types of the stack slots are taken from the map,
 * the caches are cleared and the entry's label is bound. Branches go to
 * these labels; forward branches wait in chains until the label is bound.
 *
 * A method that fails to compile (a link error, an unresolvable constant, an
 * internal limit) gets the linker's trap for its error as code, so that
 * calling it throws; OutOfMemoryError and CompilerError leave the
 * compilation.
 *
 * Handler table written after each method with handlers (its address + 1,
 * + 2 when synchronized, is the frame descriptor the prologue pushes):
 *
 * <pre>
 * row (16 bytes), in exception-table order, one per code range of an entry:
 *   +0 start    first code address covered
 *   +4 end      first code address no longer covered
 *   +8 handler  code address to resume at, with the exception in r0
 *   +12 class   class record the exception must be an instance of; 0 catches all
 * then a 0 word
 * </pre>
 */
public final class Compiler implements BackEndClient {
    /** Compiler mode bit: a method's code may be recorded as several fragments. */
    public static final int MODE_FRAGMENTS = 4;
    /** Image-header option bits that reserve r9 for the statics base. */
    private static final int R9_RESERVED = 0x01100000;
    private static final int WIDE = 0xc4;

    /** Code bytes of every method compiled since start. */
    public static int compiledBytes;

    CodeSink sink;
    private int mode;
    private int options;
    private boolean imageClasses;

    final CompiledFrame frame = new CompiledFrame(this);
    final OperandStack stack = new OperandStack(this, frame);
    final ValueTranslator values = new ValueTranslator(this);
    private final ObjectTranslator objects = new ObjectTranslator(this);
    private final BranchTranslator branches = new BranchTranslator(this);
    private final SignatureCodec decoder = new SignatureCodec();

    // The method being compiled.
    MethodInfo method;
    int methodClass;
    ConstantPool constantPool;
    byte[] bytecode;
    int pc;
    int instructionStart;
    private boolean wideIndex;
    /** False after an instruction that cannot continue with the next one. */
    boolean fallsThrough;
    int returnType;
    int callCount;
    int descriptorBits;
    /** One byte per local: 1 while it holds a reference. */
    byte[] localIsReference = new byte[0];
    /** The receiver's local 0 is written somewhere in the method, so it may not stay non-null. */
    private boolean receiverStored;
    private int codeStart;
    /** End of the static-initialiser entry stub, 0 while there is none. */
    private int stubEnd;

    // Stack maps: entry offsets, and a label (and sink label id) per entry.
    private char[] stackMap;
    private int mapCount;
    private int nextMap;
    private int[] mapLabels = new int[0];
    private int[] mapLabelIds = new int[0];
    /** Labels that are no stack-map points, pairs (chain or position, sink label id); 0 is the common exit. */
    private int[] localLabels = new int[8];
    private int localLabelCount;

    // Exception ranges.
    private int[] handlers;
    private int handlerCount;
    /** Per exception-table entry: the open range's index (or -1) and the handler's code position. */
    private int[] handlerPoints = new int[0];
    /** Triples (entry, start, end) of the ranges as emitted. */
    private int[] codeRanges = new int[0];
    private int codeRangeCount;

    /** Results of parseSignature: argument words (the receiver included) and the result type code (0 void). */
    int signatureWords;
    int signatureResult;

    // Names the compiler looks for, resolved once per class.
    private int initializerName;
    private int voidSignature;
    private int newInstanceName;
    private int classClass;

    public Compiler() {
    }

    /** The image header's option word: some bits reserve r9. */
    public void setOptions(int headerOptions) {
        options = headerOptions;
    }

    /**
     * Whether backward branches test the thread-switch request (on by
     * default). The runtime's scheduler, monitors and allocator turn it off:
     * no other thread may run in the middle of them.
     */
    public void setPreemptionChecks(boolean on) {
        preemptionChecks = on;
    }

    boolean preemptionChecks = true;

    /** The driver's mode word (bit 2: code may be split into fragments). */
    public void setMode(int compilerMode) {
        mode = compilerMode;
    }

    /** Whether the classes compiled are the runtime's own, whose calls of the raw-memory facade are expanded. */
    public void setImageClasses(boolean runtimeClasses) {
        imageClasses = runtimeClasses;
    }

    /** The back end and the compiler state for a new suite. */
    public void reset() {
        BackEnd.reset();
        sink = null;
    }

    int registersAvailable() {
        return (options & R9_RESERVED) != 0 ? 5 : 6;
    }

    // --- classes and methods ---------------------------------------------------

    /**
     * Compiles every method of a class into the current sink, in list
     * order, and records the no-argument constructor in the class record.
     */
    public void compileClass(int cls) {
        sink = CodeSink.current();
        BackEnd.attach(this, sink);
        methodClass = cls;
        constantPool = (ConstantPool) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_CONSTANT_POOL));
        initializerName = SymbolTable.methodNames().lookup("<clinit>", false);
        newInstanceName = SymbolTable.methodNames().lookup("newInstance", false);
        voidSignature = decoder.encode("()V");
        classClass = ClassRegistry.findClass("java.lang.Class", true);
        try {
            for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
                boolean absolute = compileMethod(m);
                if ((m.flags & ObjectLayout.METHOD_CONSTRUCTOR) != 0 && MemberLookup.sameId(m.signatureId, voidSignature)) {
                    sink.writeCodeAddress(cls + ObjectLayout.CLASS_CONSTRUCTOR, m.code, absolute);
                    int flags = ClassRegistry.flagsOf(cls) & ~(ObjectLayout.CLASS_PUBLIC_CONSTRUCTOR
                            | ObjectLayout.CLASS_PRIVATE_CONSTRUCTOR);
                    Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags | (m.flags & 3) << 14);
                }
            }
        } finally {
            stack.release();
            localIsReference = new byte[0];
            mapLabels = new int[0];
            mapLabelIds = new int[0];
            constantPool = null;
            method = null;
            bytecode = null;
            stackMap = null;
            handlers = null;
        }
    }

    /**
     * Compiles one method and binds the calls that waited for it. Returns
     * whether its code is absolute (a trap entry or native code rather than
     * code of this sink).
     */
    public boolean compileMethod(MethodInfo m) {
        int oldCode = m.code;
        boolean absolute;
        int code;
        if (m.bytecode == null) {
            absolute = true;
            if ((m.flags & ObjectLayout.ACC_NATIVE) != 0 && oldCode != 0 && (oldCode & 1) == 0) {
                // A native bound to its function already keeps it.
                return true;
            }
            code = TrapEntries.error();
            m.maxLocals = 0;
        } else {
            byte[] body = m.bytecode;
            m.code = 0;
            m.bytecode = null;
            LinkContext.set(ClassRegistry.nameOf(m.cls));
            LinkContext.setMethod(m.nameId);
            absolute = false;
            try {
                code = translateMethod(m, body);
            } catch (OutOfMemoryError e) {
                BackEnd.closeFragment();
                throw e;
            } catch (CompilerError e) {
                BackEnd.closeFragment();
                throw e;
            } catch (Throwable e) {
                code = errorStub(m, e);
                absolute = code != codeStart;
            } finally {
                m.stackMap = null;
                m.handlers = null;
                LinkContext.clear();
            }
        }
        m.code = code;
        BackEnd.bindTo(oldCode, m.label, code, absolute);
        m.label = 0;
        return absolute;
    }

    /**
     * The code of a method that failed: the linker's trap for the error; a
     * static initialiser keeps its entry stub and the class's initialiser
     * becomes the trap, so that initialising the class fails.
     */
    private int errorStub(MethodInfo m, Throwable error) {
        BackEnd.closeFragment();
        int trap = Linker.trapFor(error);
        sink.compileFailed(m, error);
        if ((m.flags & ObjectLayout.METHOD_STATIC_INITIALIZER) != 0 && stubEnd != 0) {
            sink.writeCodeAddress(m.cls + ObjectLayout.CLASS_STATIC_INITIALIZER, trap, true);
            m.maxLocals = stubEnd - codeStart;
            return codeStart;
        }
        m.maxLocals = 0;
        return trap;
    }

    // --- the method loop -------------------------------------------------------

    /** Translates one method; returns its code address. */
    int translateMethod(MethodInfo m, byte[] code) {
        method = m;
        bytecode = code;
        pc = 0;
        stubEnd = 0;
        boolean isStatic = (m.flags & ObjectLayout.ACC_STATIC) != 0;
        boolean initializer = (m.flags & ObjectLayout.METHOD_STATIC_INITIALIZER) != 0;
        prepareStackMap(m.stackMap);
        localLabelCount = 0;
        newLocalLabel();
        prepareHandlers(m.handlers);

        parseSignature(m.signatureId, isStatic);
        int argWords = signatureWords;
        returnType = signatureResult;
        int locals = Math.max(m.maxLocals, argWords);
        if (localIsReference.length < locals) {
            localIsReference = new byte[locals];
        }
        for (int i = 0; i < locals; i++) {
            localIsReference[i] = 0;
        }
        markArgumentReferences(m.signatureId, isStatic);
        receiverStored = !isStatic && storesLocalZero(code);
        descriptorBits = (handlerCount > 0 ? 1 : 0) | ((m.flags & ObjectLayout.ACC_SYNCHRONIZED) != 0 ? 2 : 0);
        frame.layOut(m.maxStack, m.maxLocals, argWords, m.flags, returnType, registersAvailable());
        stack.reset(m.maxStack + 3);
        callCount = 0;
        fallsThrough = true;

        int remaining = code.length - (initializer ? 8 * m.virtualSlot : 0);
        codeStart = BackEnd.startMethod(m, BackEnd.codeEstimate(Math.max(remaining, 0), m.maxStack));
        m.code = codeStart;
        if (initializer) {
            BackEnd.loadLiteral(ArmEncoder.R0, methodClass, BackEnd.LITERAL_OBJECT);
            BackEnd.branch(ArmEncoder.AL, false, RuntimeEntries.address(RuntimeEntries.INITIALIZE_CLASS), true);
            BackEnd.flushLiterals();
            stubEnd = BackEnd.position();
            sink.writeCodeAddress(methodClass + ObjectLayout.CLASS_STATIC_INITIALIZER, stubEnd, false);
        }
        frame.prologue(m.flags, descriptorBits, methodClass);
        if (initializer) {
            storeInitialValues();
        }

        int length = code.length;
        while (pc < length) {
            while (nextMap < mapCount && stackMap[nextMap + 1] == pc) {
                enterMapPoint(nextMap++);
            }
            if (nextMap < mapCount && stackMap[nextMap + 1] < pc) {
                throw new Error();
            }
            exceptionPoints();
            instructionStart = pc;
            stack.endInstruction();
            int op = u1();
            wideIndex = op == WIDE;
            if (wideIndex) {
                op = u1();
            }
            fallsThrough = true;
            translate(op);
            stack.endInstruction();
        }
        if (nextMap < mapCount) {
            throw new Error();
        }
        closeRangesAt(length);
        closeOpenRanges();
        bindLocal(0);
        int exitFlags = m.flags;
        if (callCount < 2) {
            exitFlags &= ~CompiledFrame.NEEDS_STACK_CHECK;
        }
        frame.epilogue(exitFlags, returnType);
        BackEnd.flushLiterals();
        BackEnd.emitVeneers();
        int end = BackEnd.position();
        BackEnd.closeFragment();
        checkLabelsBound();
        int size = end - codeStart;
        m.maxLocals = Math.min(size, 0xFFFF);
        compiledBytes += size;
        writeHandlerTable();
        return codeStart;
    }

    /** The stores of the static fields with an initial value, before the initialiser's own code. */
    private void storeInitialValues() {
        for (FieldInfo f = MemberLookup.fieldList(methodClass); f != null; f = f.next) {
            if ((f.flags & ObjectLayout.FIELD_INITIAL_VALUE) != 0) {
                objects.pushFieldConstant(f, ObjectTranslator.typeOfField(f.typeId));
                objects.storeStatic(f);
                stack.endInstruction();
            }
        }
    }

    /** Dispatches one instruction to its translation. */
    private void translate(int op) {
        if (op <= 0x14) {
            constant(op);
        } else if (op <= 0x2d) {
            load(op);
        } else if (op <= 0x35) {
            objects.arrayLoad(op);
        } else if (op <= 0x4e) {
            store(op);
        } else if (op <= 0x56) {
            objects.arrayStore(op);
        } else if (op <= 0x5f) {
            values.shuffle(op);
        } else if (op <= 0x83) {
            arithmetic(op);
        } else if (op == 0x84) {
            int local = localIndex();
            int k = wideIndex ? s2() : s1();
            values.increment(local, k);
        } else if (op <= 0x98) {
            conversion(op);
        } else if (op <= 0xa6 || op == 0xc6 || op == 0xc7) {
            branches.conditional(op);
        } else if (op == 0xa7 || op == 0xc8) {
            branches.jump(op == 0xc8);
        } else if (op == 0xa8 || op == 0xa9 || op == 0xc9) {
            // Subroutines: the class files of this system are built without them.
            throw new Error();
        } else if (op == 0xaa) {
            branches.tableSwitch();
        } else if (op == 0xab) {
            branches.lookupSwitch();
        } else if (op <= 0xb1) {
            objects.returnValue(op == 0xb1 ? 0 : RETURN_TYPES[op - 0xac]);
            fallsThrough = false;
        } else {
            objectOperation(op);
        }
    }

    /** Result types of ireturn .. areturn. */
    private static final int[] RETURN_TYPES = {10, 11, 6, 7, 2};

    private void constant(int op) {
        switch (op) {
        case 0x00:
            return;
        case 0x01:
            stack.pushConstant(OperandStack.REFERENCE, 0);
            return;
        case 0x09:
        case 0x0a:
            stack.pushConstantPair(OperandStack.LONG, OperandStack.LONG_HIGH, op - 0x09, 0);
            return;
        case 0x0b:
        case 0x0c:
        case 0x0d:
            stack.pushConstant(SignatureCodec.FLOAT, FLOAT_CONSTANTS[op - 0x0b]);
            return;
        case 0x0e:
        case 0x0f:
            stack.pushConstantPair(SignatureCodec.DOUBLE, OperandStack.DOUBLE_HIGH, 0, op == 0x0e ? 0 : 0x3ff00000);
            return;
        case 0x10:
            stack.pushConstant(OperandStack.INT, s1());
            return;
        case 0x11:
            stack.pushConstant(OperandStack.INT, s2());
            return;
        case 0x12:
            values.loadConstant(u1());
            return;
        case 0x13:
            values.loadConstant(u2());
            return;
        case 0x14:
            values.loadWideConstant(u2());
            return;
        default:
            stack.pushConstant(OperandStack.INT, op - 0x03);
            return;
        }
    }

    /** The bits of 0.0f, 1.0f and 2.0f. */
    private static final int[] FLOAT_CONSTANTS = {0, 0x3f800000, 0x40000000};

    /** Type codes of the load and store groups: int, long, float, double, reference. */
    private static final int[] LOCAL_TYPES = {10, 11, 6, 7, 2};

    private void load(int op) {
        if (op <= 0x19) {
            values.load(LOCAL_TYPES[op - 0x15], localIndex());
        } else {
            int n = op - 0x1a;
            values.load(LOCAL_TYPES[n >> 2], n & 3);
        }
    }

    private void store(int op) {
        if (op <= 0x3a) {
            values.store(LOCAL_TYPES[op - 0x36], localIndex());
        } else {
            int n = op - 0x3b;
            values.store(LOCAL_TYPES[n >> 2], n & 3);
        }
    }

    /** iadd .. lxor: the int forms inline, the others by helper calls. */
    private void arithmetic(int op) {
        if (values.helperOperation(op)) {
            return;
        }
        if (op >= 0x60 && op <= 0x73) {
            values.intBinary((op - 0x60) >> 2);
        } else if (op == 0x74) {
            values.intUnary(op);
        } else {
            // ishl 0x78, ishr 0x7a, iushr 0x7c, iand 0x7e, ior 0x80, ixor 0x82
            values.intBinary(ValueTranslator.SHL + ((op - 0x78) >> 1));
        }
    }

    private void conversion(int op) {
        if (values.helperOperation(op)) {
            return;
        }
        switch (op) {
        case 0x85:
            values.intToLong();
            return;
        case 0x88:
            values.longToInt();
            return;
        default:
            values.intUnary(op);
            return;
        }
    }

    private void objectOperation(int op) {
        switch (op) {
        case 0xb2:
            objects.getStatic(u2());
            return;
        case 0xb3:
            objects.putStatic(u2());
            return;
        case 0xb4:
            objects.getField(u2());
            return;
        case 0xb5:
            objects.putField(u2());
            return;
        case 0xb6:
        case 0xb7:
        case 0xb8:
        case 0xb9:
            objects.invoke(op, u2());
            return;
        case 0xbb:
            objects.newObject(u2());
            return;
        case 0xbc:
            objects.newArray(true, u1());
            return;
        case 0xbd:
            objects.newArray(false, u2());
            return;
        case 0xbe:
            objects.arrayLength();
            return;
        case 0xbf:
            objects.throwException();
            fallsThrough = false;
            return;
        case 0xc0:
            objects.typeCheck(true, u2());
            return;
        case 0xc1:
            objects.typeCheck(false, u2());
            return;
        case 0xc2:
        case 0xc3:
            objects.monitor(op == 0xc2);
            return;
        case 0xc5: {
            int index = u2();
            objects.newMultiArray(index, u1());
            return;
        }
        default:
            // invokedynamic and the reserved opcodes: nothing.
            pc = instructionStart + Math.max(Bytecodes.length(bytecode, instructionStart), 1);
            return;
        }
    }

    // --- bytecode reading ------------------------------------------------------

    int u1() {
        return bytecode[pc++] & 0xFF;
    }

    int s1() {
        return bytecode[pc++];
    }

    int u2() {
        int value = Bytecodes.half(bytecode, pc);
        pc += 2;
        return value;
    }

    int s2() {
        return (short) u2();
    }

    int s4() {
        int value = Bytecodes.word(bytecode, pc);
        pc += 4;
        return value;
    }

    /** A local index: one byte, two after wide. */
    private int localIndex() {
        return wideIndex ? u2() : u1();
    }

    /** The operands of a switch start at the next multiple of 4. */
    void alignSwitch() {
        pc = (pc + 3) & ~3;
    }

    /**
     * Looks at the next instruction without taking it: a store into a local
     * makes that local the store hint, so that the result is computed into
     * its register. Not across a block boundary or an exception point.
     */
    void peekStore() {
        stack.storeHint = -1;
        int next = pc;
        if (next >= bytecode.length || nextMap < mapCount && stackMap[nextMap + 1] == next || isExceptionPoint(next)) {
            return;
        }
        int op = bytecode[next] & 0xFF;
        boolean wide = op == WIDE;
        if (wide) {
            op = bytecode[next + 1] & 0xFF;
        }
        if (op >= 0x36 && op <= 0x3a) {
            stack.storeHint = wide ? Bytecodes.half(bytecode, next + 2) : bytecode[next + 1] & 0xFF;
        } else if (op >= 0x3b && op <= 0x4e) {
            stack.storeHint = (op - 0x3b) & 3;
        } else if (op >= 0xac && op <= 0xb0) {
            stack.storeHint = -2;
        }
    }

    private boolean isExceptionPoint(int at) {
        for (int e = 0; e < handlerCount; e++) {
            if (handlers[4 * e] == at || handlers[4 * e + 1] == at || handlers[4 * e + 2] == at) {
                return true;
            }
        }
        return false;
    }

    /** Whether any instruction stores into local 0. */
    private static boolean storesLocalZero(byte[] code) {
        int at = 0;
        while (at < code.length) {
            int op = code[at] & 0xFF;
            int n = Bytecodes.length(code, at);
            if (n <= 0) {
                return true;
            }
            if (op == WIDE) {
                int real = code[at + 1] & 0xFF;
                if (real >= 0x36 && real <= 0x3a && Bytecodes.half(code, at + 2) == 0) {
                    return true;
                }
            } else if (op >= 0x36 && op <= 0x3a && code[at + 1] == 0
                    || op >= 0x3b && op <= 0x4e && ((op - 0x3b) & 3) == 0) {
                return true;
            }
            at += n;
        }
        return false;
    }

    /** Whether a local is the receiver of an instance method that never overwrites it. */
    boolean isReceiver(int local) {
        return local == 0 && (method.flags & ObjectLayout.ACC_STATIC) == 0 && !receiverStored;
    }

    // --- signatures ------------------------------------------------------------

    /**
     * Argument words (with the receiver of an instance method) and result
     * type of a signature, into signatureWords and signatureResult.
     */
    void parseSignature(int signatureId, boolean isStatic) {
        decoder.start(signatureId);
        int words = isStatic ? 0 : 1;
        int last = -1;
        for (int type = decoder.next(); type != SignatureCodec.END; type = decoder.next()) {
            if (last >= 0) {
                words += CompiledFrame.wide(last) ? 2 : 1;
            }
            last = typeCode(type);
        }
        signatureWords = words;
        signatureResult = last < 0 ? 0 : last;
    }

    /** Sets localIsReference for the receiver and the reference arguments. */
    private void markArgumentReferences(int signatureId, boolean isStatic) {
        decoder.start(signatureId);
        int local = 0;
        if (!isStatic) {
            localIsReference[local++] = 1;
        }
        int pending = -1;
        for (int type = decoder.next(); type != SignatureCodec.END; type = decoder.next()) {
            if (pending >= 0) {
                if (pending == OperandStack.REFERENCE) {
                    localIsReference[local] = 1;
                }
                local += CompiledFrame.wide(pending) ? 2 : 1;
            }
            pending = typeCode(type);
        }
    }

    /** A decoded signature type as a type code: primitives 4-11, 0 void, anything else a reference. */
    private static int typeCode(int type) {
        if (type == 0 || MemberLookup.isPrimitiveType(type)) {
            return type;
        }
        return OperandStack.REFERENCE;
    }

    // --- things the translations ask -------------------------------------------

    boolean expandsFacade(int cls) {
        return imageClasses && MemoryIntrinsics.FACADE.equals(ClassRegistry.nameOf(cls));
    }

    /** Whether class c is the compiled method's class or one of its superclasses. */
    boolean isOwnClassOrSuperclass(int c) {
        for (int k = methodClass; k != 0; k = MemberLookup.superclassOf(k)) {
            if (k == c) {
                return true;
            }
        }
        return false;
    }

    /** The static initialiser a class declares, or null. */
    MethodInfo staticInitializerOf(int cls) {
        if (initializerName == 0) {
            return null;
        }
        return MemberLookup.declaredMethod(cls, initializerName, voidSignature);
    }

    /** A call of java.lang.Class.newInstance(), which is compiled as newInstanceChecked(Class). */
    boolean isNewInstance(MethodInfo m) {
        return m.cls == classClass && newInstanceName != 0 && MemberLookup.sameId(m.nameId, newInstanceName)
                && signatureWords == 1;
    }

    MethodInfo newInstanceChecked() {
        int name = SymbolTable.methodNames().lookup("newInstanceChecked", false);
        int signature = decoder.encode("(Ljava.lang.Class;)Ljava.lang.Object;");
        MethodInfo m = name == 0 ? null : MemberLookup.declaredMethod(classClass, name, signature);
        if (m == null) {
            throw LinkContext.methodNotFound("java.lang.Class", "newInstanceChecked", "(Ljava.lang.Class;)Ljava.lang.Object;");
        }
        return m;
    }

    // --- labels ----------------------------------------------------------------

    private void prepareStackMap(char[] map) {
        stackMap = map;
        mapCount = map == null ? 0 : map[0];
        nextMap = 0;
        if (mapLabels.length < mapCount) {
            mapLabels = new int[mapCount];
            mapLabelIds = new int[mapCount];
        }
        for (int i = 0; i < mapCount; i++) {
            mapLabels[i] = 0;
            mapLabelIds[i] = 0;
            if (i > 0 && map[i + 1] <= map[i]) {
                throw new Error();
            }
        }
    }

    /** The index of the stack-map entry at a bytecode offset; there must be one. */
    int mapIndex(int offset) {
        int lo = 0;
        int hi = mapCount - 1;
        while (lo <= hi) {
            int mid = (lo + hi) >> 1;
            int at = stackMap[mid + 1];
            if (at == offset) {
                return mid;
            }
            if (at < offset) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        throw new Error();
    }

    void branchToMap(int condition, int label) {
        mapLabels[label] = BackEnd.branch(condition, false, mapLabels[label], false);
    }

    int newLocalLabel() {
        if (2 * localLabelCount + 2 > localLabels.length) {
            int[] bigger = new int[2 * localLabels.length];
            System.arraycopy(localLabels, 0, bigger, 0, localLabels.length);
            localLabels = bigger;
        }
        localLabels[2 * localLabelCount] = 0;
        localLabels[2 * localLabelCount + 1] = 0;
        return localLabelCount++;
    }

    void branchToLocal(int condition, int label) {
        localLabels[2 * label] = BackEnd.branch(condition, false, localLabels[2 * label], false);
    }

    void bindLocal(int label) {
        localLabels[2 * label] = BackEnd.bind(localLabels[2 * label], localLabels[2 * label + 1]);
        localLabels[2 * label + 1] = 0;
    }

    /** b to the common exit. */
    void branchToEpilogue() {
        branchToLocal(ArmEncoder.AL, 0);
    }

    /** A label that a branch waits for but that was never bound is an internal inconsistency. */
    private void checkLabelsBound() {
        for (int i = 0; i < mapCount; i++) {
            if ((mapLabels[i] & 1) != 0) {
                throw new Error();
            }
        }
    }

    /**
     * A stack-map point: the stack is flushed when the previous instruction
     * falls in, then declared with the map's slot types; the locals that hold
     * references come from the map; the caches start empty; the label is bound.
     */
    private void enterMapPoint(int i) {
        if (fallsThrough) {
            stack.flush();
        }
        int localsList = stackMap[mapCount + 1 + 2 * i];
        int stackList = stackMap[mapCount + 2 + 2 * i];
        int local = 0;
        if (localsList != 0) {
            int count = stackMap[localsList];
            for (int k = 1; k <= count; k++) {
                int item = stackMap[localsList + k];
                boolean wide = item == 3 || item == 4;
                localIsReference[local++] = (byte) (item >= 6 ? 1 : 0);
                if (wide) {
                    localIsReference[local++] = 0;
                }
            }
        }
        while (local < frame.maxLocals) {
            localIsReference[local++] = 0;
        }
        int slots = 0;
        if (stackList != 0) {
            int count = stackMap[stackList];
            for (int k = 1; k <= count; k++) {
                int item = stackMap[stackList + k];
                switch (item) {
                case 1:
                case 0:
                    stack.type[slots++] = -OperandStack.INT;
                    break;
                case 2:
                    stack.type[slots++] = -SignatureCodec.FLOAT;
                    break;
                case 3:
                    stack.type[slots++] = -SignatureCodec.DOUBLE;
                    stack.type[slots++] = -OperandStack.DOUBLE_HIGH;
                    break;
                case 4:
                    stack.type[slots++] = -OperandStack.LONG;
                    stack.type[slots++] = -OperandStack.LONG_HIGH;
                    break;
                default:
                    stack.type[slots++] = -OperandStack.REFERENCE;
                    break;
                }
            }
        }
        stack.declare(slots);
        stack.clearCaches();
        mapLabels[i] = BackEnd.bind(mapLabels[i], mapLabelIds[i]);
        mapLabelIds[i] = 0;
    }

    // --- exception ranges ------------------------------------------------------

    private void prepareHandlers(int[] table) {
        handlers = table;
        handlerCount = table == null ? 0 : table.length / 4;
        if (handlerPoints.length < 2 * handlerCount) {
            handlerPoints = new int[2 * handlerCount];
        }
        for (int e = 0; e < handlerCount; e++) {
            handlerPoints[2 * e] = -1;
            handlerPoints[2 * e + 1] = 0;
        }
        if (codeRanges.length < 3 * handlerCount) {
            codeRanges = new int[3 * handlerCount];
        }
        codeRangeCount = 0;
    }

    /** The exception-table entries that start, end or have their handler at pc. */
    private void exceptionPoints() {
        for (int e = 0; e < handlerCount; e++) {
            if (handlers[4 * e + 1] == pc) {
                closeRange(e, BackEnd.position());
            }
            if (handlers[4 * e] == pc) {
                openRange(e, BackEnd.position());
            }
            if (handlers[4 * e + 2] == pc) {
                // The stack-map entry here declared the exception in r0.
                if (nextMap == 0 || stackMap[nextMap] != pc || stack.depth != 1) {
                    throw new Error();
                }
                stack.type[0] = 0;
                handlerPoints[2 * e + 1] = BackEnd.position();
            }
        }
    }

    private void openRange(int e, int start) {
        if (3 * codeRangeCount + 3 > codeRanges.length) {
            int[] bigger = new int[2 * codeRanges.length + 6];
            System.arraycopy(codeRanges, 0, bigger, 0, 3 * codeRangeCount);
            codeRanges = bigger;
        }
        codeRanges[3 * codeRangeCount] = e;
        codeRanges[3 * codeRangeCount + 1] = start;
        codeRanges[3 * codeRangeCount + 2] = start;
        handlerPoints[2 * e] = codeRangeCount++;
    }

    private void closeRange(int e, int end) {
        int range = handlerPoints[2 * e];
        if (range >= 0) {
            codeRanges[3 * range + 2] = end;
            handlerPoints[2 * e] = -1;
        }
    }

    private void closeRangesAt(int offset) {
        for (int e = 0; e < handlerCount; e++) {
            if (handlers[4 * e + 1] == offset) {
                closeRange(e, BackEnd.position());
            }
        }
    }

    private void closeOpenRanges() {
        for (int e = 0; e < handlerCount; e++) {
            closeRange(e, BackEnd.position());
        }
    }

    /**
     * The handler table after the method's code, and the frame descriptor
     * patched to point at it. A table the sink cannot place raises
     * OutOfMemoryError.
     */
    private void writeHandlerTable() {
        if ((descriptorBits & 1) == 0) {
            return;
        }
        int area = sink.allocData(method, codeRangeCount * 16 + 4);
        if (area == 0) {
            throw new OutOfMemoryError("no room for the handler table of " + ClassRegistry.nameOf(methodClass)
                    + "." + method.getName() + " (" + (codeRangeCount * 16 + 4) + " bytes)");
        }
        BackEnd.patchDescriptor(area);
        int at = area;
        for (int e = 0; e < handlerCount; e++) {
            int handler = handlerPoints[2 * e + 1];
            if (handler == 0) {
                throw new Error();
            }
            int catchType = handlers[4 * e + 3];
            int catchClass = catchType == 0 ? 0 : constantPool.resolveClass(catchType, true);
            for (int r = 0; r < codeRangeCount; r++) {
                if (codeRanges[3 * r] != e) {
                    continue;
                }
                sink.writeCodeAddress(at, codeRanges[3 * r + 1], false);
                sink.writeCodeAddress(at + 4, codeRanges[3 * r + 2], false);
                sink.writeCodeAddress(at + 8, handler, false);
                sink.writeReference(at + 12, catchClass);
                at += 16;
            }
        }
        sink.writeWord(at, 0);
    }

    // --- the back end's questions ------------------------------------------------

    public int temporaryRegister(int avoid) {
        return stack.temporary(avoid);
    }

    /**
     * The code continues in a new fragment: open exception ranges end at the
     * old fragment's end and go on at the new start, and the last reference
     * map is repeated there (a call may be on its way).
     */
    public void fragmentSwitched(int oldStart, int oldEnd, int newStart) {
        for (int e = 0; e < handlerCount; e++) {
            if (handlerPoints[2 * e] >= 0) {
                closeRange(e, oldEnd);
                openRange(e, newStart);
            }
        }
        frame.repeatLastMap(newStart);
    }

    /**
     * After a sink flushed its code below flush: the chains of the method
     * being compiled (its stack-map and local labels) and the back end's own
     * are split there.
     */
    public void relinkChains(int flush) {
        for (int i = 0; i < mapCount; i++) {
            mapLabels[i] = BackEnd.relinkChain(mapLabels[i], mapLabelIds[i], flush);
            mapLabelIds[i] = BackEnd.relinkedLabel();
        }
        for (int i = 0; i < localLabelCount; i++) {
            localLabels[2 * i] = BackEnd.relinkChain(localLabels[2 * i], localLabels[2 * i + 1], flush);
            localLabels[2 * i + 1] = BackEnd.relinkedLabel();
        }
        BackEnd.relink(flush);
    }

    /** The same for the code fields of a loaded class's methods. */
    public static void relinkClassChains(int cls, int flush) {
        for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
            m.code = BackEnd.relinkChain(m.code, m.label, flush);
            m.label = BackEnd.relinkedLabel();
        }
    }
}
