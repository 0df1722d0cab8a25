package com.torv.loader.compiler;

import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.BackEnd;
import com.torv.loader.arm.BackEndClient;
import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.classfile.ConstantPool;
import com.torv.loader.code.CodeSink;
import com.torv.loader.link.Linker;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;

/**
 * The one-pass compiler from verified bytecode to ARM code: a walk over
 * each method's bytecode with one translation step per instruction
 * (BytecodeDispatch and the translators), a lazy operand stack
 * (OperandStack), fixed homes and frames (CompiledFrame), and the back end
 * (BackEnd) writing through the current code sink.
 *
 * The stack maps of the method are its block boundaries (StackMapLabels):
 * at each the locals that hold references and the types of the stack slots
 * are taken from the map, the caches are cleared (but for what the loops
 * around it keep, LoopRegions) and the entry's label is bound. Branches go
 * to these labels; forward branches wait in chains until the label is
 * bound. The exception ranges are tracked as the code is
 * emitted and written as the method's handler table (HandlerTable).
 *
 * A method that fails to compile (a link error, an unresolvable constant, an
 * internal limit) gets the linker's trap for its error as code, so that
 * calling it throws; OutOfMemoryError and CompilerError leave the
 * compilation.
 */
public final class Compiler implements BackEndClient {
    /** Compiler mode bit: a method's code may be recorded as several fragments. */
    public static final int MODE_FRAGMENTS = 4;
    /** Image-header option bits that reserve r9 for the statics base. */
    private static final int R9_RESERVED = 0x01100000;

    /** Code bytes of every method compiled since start. */
    public static int compiledBytes;

    CodeSink sink;
    /**
     * The sink's isImage, asked once a method (translateMethod): only an
     * image expands the facade, so the translators ask this before the
     * facade's own tests.
     */
    boolean imageSink;
    private int mode;
    private int options;

    final CompiledFrame frame = new CompiledFrame(this);
    final OperandStack stack = new OperandStack(this, frame);
    final ValueTranslator values = new ValueTranslator(this);
    final ObjectTranslator objects = new ObjectTranslator(this);
    final BranchTranslator branches = new BranchTranslator(this);
    final StringIntrinsics strings = new StringIntrinsics(this);
    final HeldStringFields heldStrings = new HeldStringFields(this);
    final WrapperIntrinsics wrappers = new WrapperIntrinsics(this);
    final VectorIntrinsics vectors = new VectorIntrinsics(this);
    final EarlyReturn earlyReturn = new EarlyReturn();
    final InlineMonitors monitors = new InlineMonitors();
    final InlineAllocation allocation = new InlineAllocation();
    private final BytecodeDispatch dispatch = new BytecodeDispatch(this);
    private final SignatureCodec decoder = new SignatureCodec();
    final StackMapLabels labels = new StackMapLabels(this);
    final LoopRegions loops = new LoopRegions();
    private final LocalWeights localWeights = new LocalWeights();
    final NullBranchFacts nullFacts = new NullBranchFacts();
    final FillLoops fills = new FillLoops(this);
    private final CallCounter calls = new CallCounter(this);
    final HandlerTable handlers = new HandlerTable(this);
    /** The members the class's calls and field accesses resolved. */
    final ResolvedMembers resolved = new ResolvedMembers();

    // The method being compiled.
    MethodInfo method;
    int methodClass;
    ConstantPool constantPool;
    byte[] bytecode;
    int pc;
    int instructionStart;
    /** False after an instruction that cannot continue with the next one. */
    boolean fallsThrough;
    int returnType;
    int callCount;
    int descriptorBits;
    /** The block boundary where the entry test is made instead of at the entry (EntryCheckPoint), -1 for none. */
    int entryCheckAt = -1;
    /** One byte per local: 1 while it holds a reference. */
    byte[] localIsReference = new byte[0];
    /** Every flag of localIsReference at and past this index is 0 (so a clear stops here). */
    int referenceLimit;
    /** The receiver's local 0 is written somewhere in the method, so it may not stay non-null. */
    private boolean receiverStored;
    private int codeStart;
    /** End of the static-initialiser entry stub, 0 while there is none. */
    private int stubEnd;
    /**
     * The calls that wait for the method being compiled (its code field's
     * chain before compilation, 0 or odd), bound to it at the end; kept
     * here, where a flush relinks it, since the code field holds the new
     * code's start meanwhile.
     */
    private MethodInfo waitingFor;
    private int waitingCalls;

    /** Results of parseSignature: argument words (the receiver included) and the result type code (0 void). */
    int signatureWords;
    int signatureResult;
    private static final int SIGNATURE_SLOTS = 64;
    /** parseSignature's answers for the class being compiled: (instance words << 8 | result) by id, 0 for none. */
    private final int[] signatureKeys = new int[SIGNATURE_SLOTS];
    private final int[] signatureAnswers = new int[SIGNATURE_SLOTS];

    // Names the compiler looks for, resolved once per class.
    private int initializerName;
    private int voidSignature;
    private int newInstanceName;
    private int classClass;
    /** The class staticInitializerOf answered last (0 for none yet in this class) and its answer. */
    private int initializerOwner;
    private MethodInfo initializerFound;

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
        // Signature ids hold while a class is compiled: the answers of the last class are dropped.
        for (int i = 0; i < SIGNATURE_SLOTS; i++) {
            signatureAnswers[i] = 0;
        }
        constantPool = (ConstantPool) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_CONSTANT_POOL));
        initializerName = SymbolTable.methodNames().lookup("<clinit>", false);
        initializerOwner = 0;
        initializerFound = null;
        newInstanceName = SymbolTable.methodNames().lookup("newInstance", false);
        voidSignature = decoder.encode("()V");
        classClass = ClassRegistry.findClass("java.lang.Class", true);
        strings.prepare(decoder);
        wrappers.prepare(decoder);
        vectors.prepare(decoder);
        earlyReturn.prepare();
        monitors.prepare();
        allocation.prepare();
        calls.prepare(constantPool == null ? 0 : constantPool.values.length);
        resolved.prepare(constantPool == null ? 0 : constantPool.values.length);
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
            referenceLimit = 0;
            labels.release();
            constantPool = null;
            initializerOwner = 0;
            initializerFound = null;
            method = null;
            bytecode = null;
            handlers.release();
            calls.release();
            resolved.release();
            earlyReturn.prepare();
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
            waitingFor = m;
            waitingCalls = oldCode;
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
                earlyReturn.forget(m);
                code = errorStub(m, e);
                absolute = code != codeStart;
            } finally {
                m.stackMap = null;
                m.handlers = null;
                labels.close();
                LinkContext.clear();
                oldCode = waitingCalls;
                waitingFor = null;
                waitingCalls = 0;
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
        imageSink = sink.isImage();
        bytecode = code;
        pc = 0;
        stubEnd = 0;
        objects.startMethod();
        boolean isStatic = (m.flags & ObjectLayout.ACC_STATIC) != 0;
        boolean initializer = (m.flags & ObjectLayout.METHOD_STATIC_INITIALIZER) != 0;
        labels.prepare(m.stackMap);
        handlers.prepare(m.handlers);
        loops.analyse(code, m.handlers, constantPool, strings);
        nullFacts.analyse(code, m.stackMap, labels, m.handlers, loops);

        parseSignature(m.signatureId, isStatic);
        int argWords = signatureWords;
        returnType = signatureResult;
        int locals = Math.max(m.maxLocals, argWords);
        if (localIsReference.length < locals) {
            localIsReference = new byte[locals];
            referenceLimit = 0;
        }
        // Only the flags below the limit can be 1: the last method's.
        for (int i = referenceLimit - 1; i >= 0; i--) {
            localIsReference[i] = 0;
        }
        referenceLimit = 0;
        markArgumentReferences(m.signatureId, isStatic);
        receiverStored = !isStatic && loops.storesLocalZero();
        descriptorBits = (handlers.isEmpty() ? 0 : 1) | ((m.flags & ObjectLayout.ACC_SYNCHRONIZED) != 0 ? 2 : 0);
        int registers = registersAvailable();
        frame.receiverKept = !isStatic && !receiverStored;
        frame.layOut(m.maxStack, m.maxLocals, argWords, m.flags, returnType, registers, false);
        int[] weights = null;
        if (preemptionChecks && loops.loopCount() > 0) {
            weights = localWeights.compute(code, loops, locals);
            if (weights != null) {
                frame.takeRequestHome(weights, LocalWeights.backEdges(loops), LocalWeights.callsInLoops(loops),
                        m.flags, returnType, registers);
            }
        }
        if (locals - argWords > frame.localRegs) {
            frame.rankLocals(weights != null ? weights : localWeights.compute(code, loops, locals));
        }
        frame.placeHomes();
        stack.reset(m.maxStack + 3);
        heldStrings.startMethod();
        callCount = 0;
        fallsThrough = true;

        int remaining = code.length - (initializer ? 8 * m.virtualSlot : 0);
        int expanded = loops.expansionBytes() + wrappers.guardBytes(code, loops, constantPool)
                + EarlyReturn.BYTES + earlyReturn.callBytes(code, argWords, loops) + FillLoops.estimate(code, loops)
                + HeldStringFields.estimateBytes(code, loops, constantPool, strings)
                + ((m.flags & ObjectLayout.ACC_SYNCHRONIZED) != 0 ? CompiledFrame.SYNC_EXIT_BYTES + CompiledFrame.EXIT_COPY_BYTES : 0);
        int estimate = BackEnd.codeEstimate(Math.max(remaining, 0), expanded, m.maxStack);
        codeStart = BackEnd.startMethod(m, estimate);
        m.code = codeStart;
        if (initializer) {
            BackEnd.loadLiteral(ArmEncoder.R0, methodClass, BackEnd.LITERAL_OBJECT);
            BackEnd.branch(ArmEncoder.AL, false, RuntimeEntries.address(RuntimeEntries.INITIALIZE_CLASS), true);
            BackEnd.flushLiterals();
            stubEnd = BackEnd.position();
            sink.writeCodeAddress(methodClass + ObjectLayout.CLASS_STATIC_INITIALIZER, stubEnd, false);
        }
        boolean switchAtEntry = preemptionChecks && (m.flags & CompiledFrame.NEEDS_STACK_CHECK) != 0
                && calls.atLeastTwo(code, loops);
        int checkAt = descriptorBits == 0 && !initializer && (m.flags & CompiledFrame.NEEDS_STACK_CHECK) != 0
                ? EntryCheckPoint.find(code, m.stackMap, loops) : 0;
        boolean leaf = (m.flags & CompiledFrame.NEEDS_STACK_CHECK) == 0 && loops.loopCount() == 0 && !initializer;
        boolean trapFree = descriptorBits == 0 && (checkAt > 0 || leaf) && EntryCheckPoint.trapFreeBefore(code, loops,
                checkAt > 0 ? checkAt : code.length, !isStatic && !receiverStored);
        earlyReturn.startMethod();
        if (descriptorBits == 0 && !initializer) {
            earlyReturn.emit(m, code, argWords, labels.nextOffset);
        }
        frame.prologue(m.flags, descriptorBits, methodClass, switchAtEntry, checkAt > 0, trapFree);
        entryCheckAt = frame.entryCheckDeferred() ? checkAt : -1;
        if (initializer) {
            storeInitialValues();
        }

        dispatch.walk(code);
        labels.checkAllEntered();
        handlers.closeAll(code.length);
        labels.bindLocal(0);
        int exitFlags = m.flags;
        if (callCount < 2) {
            exitFlags &= ~CompiledFrame.NEEDS_STACK_CHECK;
        }
        frame.epilogue(exitFlags, returnType);
        BackEnd.flushLiterals();
        BackEnd.emitVeneers();
        int end = BackEnd.position();
        BackEnd.closeFragment();
        labels.checkAllBound();
        int size = end - codeStart;
        if (BackEnd.estimateLeft() < 0) {
            sink.estimateExceeded(m, size, estimate);
        }
        m.maxLocals = Math.min(size, 0xFFFF);
        compiledBytes += size;
        if ((descriptorBits & 1) != 0) {
            handlers.write();
        }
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

    // --- bytecode reading ------------------------------------------------------

    int u1() {
        return bytecode[pc++] & 0xFF;
    }

    int s1() {
        return bytecode[pc++];
    }

    int u2() {
        // Bytecodes.half in line: a call fewer for every two-byte operand.
        byte[] code = bytecode;
        int at = pc;
        int value = (code[at] & 0xFF) << 8 | code[at + 1] & 0xFF;
        pc = at + 2;
        return value;
    }

    int s2() {
        // As u2, the high byte sign-extended: without the call.
        byte[] code = bytecode;
        int at = pc;
        int value = code[at] << 8 | code[at + 1] & 0xFF;
        pc = at + 2;
        return value;
    }

    int s4() {
        // Bytecodes.word in line (the switches read every case through here).
        byte[] code = bytecode;
        int at = pc;
        int value = (code[at] << 24 | (code[at + 1] & 0xFF) << 16 | (code[at + 2] & 0xFF) << 8 | code[at + 3] & 0xFF);
        pc = at + 4;
        return value;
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
    /** Whether the next instruction is reached only from this one: no block boundary and no exception point. */
    boolean isPlainSuccessor() {
        return pc < bytecode.length && !labels.isNextPointAt(pc) && !handlers.isPointAt(pc);
    }

    void peekStore() {
        int next = pc;
        byte[] code = bytecode;
        // The hint found is stored once at the end.
        int hint = -1;
        if (next < code.length) {
            int op = code[next] & 0xFF;
            // By the opcode first: the loads and constants below the stores (most next instructions) give
            // none and leave after one compare. A store at a block boundary is no hint; a boundary wants
            // slot 0 in r0 too, so a return there still is. (labels.isNextPointAt(next) in line.)
            if (op >= 0x36) {
                if (op <= 0x4e) {
                    if (next != labels.nextOffset) {
                        hint = op <= 0x3a ? code[next + 1] & 0xFF : (op - 0x3b) & 3;
                    }
                } else if (op >= 0xac && op <= 0xb0) {
                    hint = next == labels.nextOffset ? -2 : -3;
                } else if (op == Bytecodes.WIDE && next != labels.nextOffset) {
                    op = code[next + 1] & 0xFF;
                    if (op >= 0x36 && op <= 0x3a) {
                        hint = (code[next + 2] & 0xFF) << 8 | code[next + 3] & 0xFF;
                    }
                }
                // No hint at an exception point either; tested last, as most next instructions give none.
                // Most are before the next one: isPointAt's first test, without the call.
                if (hint != -1 && next >= handlers.nextPoint && handlers.isPointAt(next)) {
                    hint = -1;
                }
            }
        }
        stack.storeHint = hint;
    }

    /** Whether another path joins the code at offset at, ahead of the current instruction (a stack-map or handler point). */
    boolean joinsAhead(int at) {
        return labels.isNextPointAt(at) || handlers.isPointAt(at);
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
        // The answers of the class so far, by the id's low bits: most calls name a signature seen before.
        int slot = (signatureId ^ signatureId >>> 8) & (SIGNATURE_SLOTS - 1);
        int known = signatureAnswers[slot];
        if (known != 0 && signatureKeys[slot] == signatureId) {
            signatureWords = (known >>> 8) - (isStatic ? 1 : 0);
            signatureResult = known & 0xFF;
            return;
        }
        parseSignatureTypes(signatureId, isStatic);
        // Words counted as for an instance method, so that the answer is never 0.
        signatureKeys[slot] = signatureId;
        signatureAnswers[slot] = (signatureWords + (isStatic ? 1 : 0)) << 8 | signatureResult;
    }

    private void parseSignatureTypes(int signatureId, boolean isStatic) {
        SignatureCodec types = decoder;
        types.start(signatureId);
        int words = isStatic ? 0 : 1;
        int last = -1;
        // typeCode and CompiledFrame.wide in line: this runs for every call compiled.
        for (int type = types.next(); type != SignatureCodec.END; type = types.next()) {
            if (last >= 0) {
                words += last == SignatureCodec.LONG || last == SignatureCodec.DOUBLE ? 2 : 1;
            }
            last = type == 0 || type >= 4 && type <= 11 ? type : OperandStack.REFERENCE;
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
        referenceLimit = local;
    }

    /**
     * A decoded signature type as a type code: primitives 4-11 (MemberLookup.isPrimitiveType), 0 void,
     * anything else a reference.
     */
    private static int typeCode(int type) {
        return type == 0 || type >= 4 && type <= 11 ? type : OperandStack.REFERENCE;
    }

    // --- things the translations ask -------------------------------------------

    boolean expandsFacade(int cls) {
        // Only the image's own classes get the facade inline, whatever a suite names its classes.
        return imageSink && MemoryIntrinsics.FACADE.equals(ClassRegistry.nameOf(cls));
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
        // Static accesses come in runs on one class: the last answer is kept (for the class being compiled).
        if (cls != initializerOwner) {
            initializerOwner = cls;
            initializerFound = MemberLookup.declaredMethod(cls, initializerName, voidSignature);
        }
        return initializerFound;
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

    /** Whether the instruction at offset, at or after the current one, is a point of neither the stack map nor the handler table. */
    boolean isPlainInstruction(int offset) {
        return offset < labels.nextOffset && offset < handlers.nextPoint;
    }

    // --- labels (the translations branch through the compiler) ----------------

    /** The index of the stack-map entry at a bytecode offset; there must be one. */
    int mapIndex(int offset) {
        return labels.mapIndex(offset);
    }

    void branchToMap(int condition, int label) {
        labels.branchToMap(condition, label);
    }

    int newLocalLabel() {
        return labels.newLocalLabel();
    }

    void branchToLocal(int condition, int label) {
        labels.branchToLocal(condition, label);
    }

    void bindLocal(int label) {
        labels.bindLocal(label);
    }

    /** To the common exit: a copy of its in-line way where the frame makes one (CompiledFrame.exitCopy), else b. */
    void branchToEpilogue() {
        if (!frame.exitCopy()) {
            labels.branchToLocal(ArmEncoder.AL, 0);
        }
    }

    /** The offset where the entry test waits for a block boundary, -1 when the prologue made it. */
    int deferredEntryCheck() {
        return entryCheckAt;
    }

    // --- the back end's questions ------------------------------------------------

    public int temporaryRegister(int avoid) {
        return stack.temporary(avoid);
    }

    /**
     * The code continues in a new fragment: open exception ranges end at the
     * branch to it, which cannot trap (not at the old fragment's end: that
     * can be the first address of the next page, which an image relocates
     * with that page), go on at the new start, and the last reference map
     * is repeated there (a call may be on its way).
     */
    public void fragmentSwitched(int oldStart, int branchAt, int oldEnd, int newStart) {
        handlers.fragmentSwitched(branchAt, newStart);
        frame.repeatLastMap(newStart);
    }

    /**
     * After a sink flushed its code below flush: the chains of the method
     * being compiled (the calls waiting for it, its stack-map and local
     * labels) and the back end's own are split there.
     */
    public void relinkChains(int flush) {
        if (waitingFor != null) {
            waitingCalls = BackEnd.relinkChain(waitingCalls, waitingFor.label, flush);
            waitingFor.label = BackEnd.relinkedLabel();
        }
        frame.codeFlushed(flush);
        labels.relinkChains(flush);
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
