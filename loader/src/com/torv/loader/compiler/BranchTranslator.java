package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.ArmOperand;
import com.torv.loader.arm.BackEnd;

/**
 * Translation of the branches: the conditional branches and goto (with the
 * thread-switch check on backward branches), tableswitch and lookupswitch.
 * Every target is the label of a stack-map entry; the stack is brought to
 * the block-boundary convention before control leaves.
 */
final class BranchTranslator {
    /** Ranges of at least this many lookupswitch pairs become a jump table or a split. */
    private static final int SMALL_RANGE = 5;

    private final Compiler compiler;
    private final OperandStack stack;
    private final CompiledFrame frame;
    private final BackEdgeChecks backEdges;

    /** The pairs of the lookupswitch being compiled, as label indexes for the targets. */
    private int[] switchKeys = new int[16];
    private int[] switchTargets = new int[16];
    private int switchDefault;
    /** The key's register (kept unchanged) and the register of the running difference. */
    private int keyRegister;
    private int running;

    BranchTranslator(Compiler compiler) {
        this.compiler = compiler;
        this.stack = compiler.stack;
        this.frame = compiler.frame;
        this.backEdges = new BackEdgeChecks(compiler);
    }

    /**
     * ifeq .. if_acmpne, ifnull, ifnonnull. Condition index: eq 0, ne 1, lt
     * 2, ge 3, gt 4, le 5; the one-operand forms compare with 0.
     */
    void conditional(int op) {
        int offset = compiler.s2();
        int condition;
        int operands;
        if (op <= 0x9e) {
            condition = op - 0x99;
            operands = 1;
        } else if (op <= 0xa6) {
            condition = op <= 0xa4 ? op - 0x9f : op - 0xa5;
            operands = 2;
        } else {
            condition = op - 0xc6;
            operands = 1;
        }
        int label = compiler.labels.mapIndex(compiler.instructionStart + offset);
        stack.depth -= operands;
        // A reference tested against null: its key is non-null where the test says so.
        int tested = nullTested(op, stack.depth);
        int takenKey = condition == 1 ? tested : 0;
        int fallKey = condition == 0 ? tested : 0;
        // ifeq after an instanceof of a local: falling through, the local holds an instance of the class.
        int typed = op == 0x99 ? compiler.objects.instanceOfTestedAt(compiler.instructionStart) : 0;
        if (compiler.instructionStart == compiler.earlyReturn.bodyTest) {
            // The entry's guard made this test and returned on one side: the body knows the answer.
            if (compiler.earlyReturn.bodyTestTaken) {
                int target = compiler.instructionStart + offset;
                if (compiler.labels.nextOffset >= target) {
                    // Nothing else reaches the returning side: it is left out, and the body goes on at the target.
                    learnNonNull(takenKey);
                    compiler.pc = target;
                    return;
                }
                stack.flush();
                compiler.labels.branchToMap(ArmEncoder.AL, label);
                compiler.nullFacts.edge(label, stack.caches, takenKey);
            }
            learnNonNull(fallKey);
            learnClass(typed);
            return;
        }
        if (offset <= 0 && backEdges.applies()) {
            backEdges.conditional(condition, operands, label);
            learnNonNull(fallKey);
            learnClass(typed);
            return;
        }
        if (offset <= 0) {
            threadSwitchCheck();
        }
        stack.flush();
        int left = stack.depth;
        int g = stack.entryRegister(left);
        if (operands == 1) {
            // An int that an and just before made and tested for (non-)zero: the and set the flags.
            if (condition > 1 || !compiler.values.flagsHold(left)) {
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, g, 0);
            }
        } else if (stack.kind[left + 1] == OperandStack.CONSTANT) {
            ArmAssembler.compareImmediate(g, stack.value[left + 1], condition <= 1);
        } else {
            int v = stack.entryRegister(left + 1);
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, g, v);
        }
        compiler.labels.branchToMap(ArmEncoder.javaCondition(condition), label);
        compiler.wrappers.afterConditional();
        if (offset > 0) {
            compiler.nullFacts.edge(label, stack.caches, takenKey);
        }
        learnNonNull(fallKey);
        learnClass(typed);
    }

    private void learnClass(int key) {
        if (NullBranchFacts.isLocalKey(key)) {
            stack.caches.addNonNull(key);
            stack.caches.addClassFact(key, compiler.objects.instanceOfClass());
        }
    }

    /**
     * The cache key of the reference that ifnull, ifnonnull, if_acmpeq or
     * if_acmpne (popped, from slot s) compares with null; 0 for any other test.
     */
    private int nullTested(int op, int s) {
        if (op == 0xc6 || op == 0xc7) {
            return stack.origin[s];
        }
        if (op == 0xa5 || op == 0xa6) {
            if (isNull(s + 1)) {
                return stack.origin[s];
            }
            if (isNull(s)) {
                return stack.origin[s + 1];
            }
        }
        return 0;
    }

    private boolean isNull(int s) {
        return stack.kind[s] == OperandStack.CONSTANT && stack.value[s] == 0;
    }

    /**
     * The path that continues after the branch knows the local non-null. A
     * field's key is not learnt: the tested value may have been read before
     * a call that changed the field.
     */
    private void learnNonNull(int key) {
        if (NullBranchFacts.isLocalKey(key)) {
            stack.caches.addNonNull(key);
        }
    }

    /** goto and goto_w; a jump to the next instruction emits nothing. */
    void jump(boolean wideOffset) {
        int offset = wideOffset ? compiler.s4() : compiler.s2();
        int target = compiler.instructionStart + offset;
        if (target == compiler.pc) {
            return;
        }
        if (offset > 0) {
            // The target's opcode read here: most forward jumps lead to no return, and pass without the call.
            byte[] code = compiler.bytecode;
            int op = target < code.length ? code[target] & 0xFF : 0;
            if (op >= 0xac && op <= 0xb1 && returnsInPlace(op)) {
                return;
            }
        }
        int label = compiler.labels.mapIndex(target);
        if (offset <= 0 && backEdges.applies()) {
            backEdges.jump(label);
            compiler.fallsThrough = false;
            BackEnd.maybeFlushLiterals();
            return;
        }
        if (offset <= 0) {
            threadSwitchCheck();
        } else if (!wideOffset && stack.depth == 0) {
            compiler.heldStrings.enterFrom(compiler.instructionStart);
            compiler.fills.emit(compiler.instructionStart, target);
        }
        stack.flush();
        compiler.labels.branchToMap(ArmEncoder.AL, label);
        if (offset > 0) {
            compiler.nullFacts.edge(label, stack.caches, 0);
        }
        compiler.fallsThrough = false;
        BackEnd.maybeFlushLiterals();
    }

    /**
     * A goto to a return ("c ? a : b" returned) returns here when the exit
     * is only the frame's pop, or when the return here carries a copy of
     * the exit (CompiledFrame.exitCopy): the value on the stack is what the
     * return there would take. op is the return's opcode (ireturn .. return).
     */
    private boolean returnsInPlace(int op) {
        if (!frame.canReturnInPlace(compiler.method.flags) && !frame.exitCopyLeft()) {
            return false;
        }
        compiler.objects.returnValue(BytecodeDispatch.returnType(op));
        compiler.fallsThrough = false;
        return true;
    }

    /**
     * Before a backward branch, ahead of its operands' loads and its
     * comparison: live references in scratch registers, and anything in ip
     * or lr, go to their homes; then, under a map of all live slots, the
     * poll (one load that enters the preemption entry while a switch is
     * requested; see CompiledFrame.poll). The branch's comparison comes
     * after it, so no flags are live across it, and the operands it loads
     * are read after any collection the switch let run. Field-derived
     * knowledge is forgotten, as after a call: another thread may run.
     *
     * <pre>
     * loop:  ...
     *        ldr lr, [rq]          (ldr lr, =page; ldr lr, [lr] without the home)
     *        cmp g, v
     *        blt loop
     * </pre>
     */
    private void threadSwitchCheck() {
        if (!compiler.preemptionChecks) {
            return;
        }
        int live = stack.spillForThreadSwitch();
        frame.recordMap(live);
        frame.poll();
        compiler.heldStrings.reloadAfterPreemption();
        stack.caches.dropFieldKeys(-1);
    }

    // --- tableswitch -----------------------------------------------------------

    void tableSwitch() {
        compiler.alignSwitch();
        int defaultLabel = compiler.labels.mapIndex(compiler.instructionStart + compiler.s4());
        int low = compiler.s4();
        int high = compiler.s4();
        if (high < low) {
            throw new Error();
        }
        int count = high - low + 1;
        int[] labels = new int[count];
        for (int i = 0; i < count; i++) {
            labels[i] = compiler.labels.mapIndex(compiler.instructionStart + compiler.s4());
        }
        stack.depth -= 1;
        stack.flush();
        int f = stack.entryRegister(stack.depth);
        int t = f;
        if (low != 0) {
            t = stack.temporary(f);
            ArmAssembler.addImmediate(t, f, -low);
        }
        jumpTable(t, high - low, labels, 0, defaultLabel);
        compiler.fallsThrough = false;
        BackEnd.maybeFlushLiterals();
    }

    /**
     * The jump table for the index in register t, 0 .. range: cmp, addls pc
     * into the table, b default, one branch per index. The table is reserved
     * in one piece so that no pool or fragment switch splits it.
     */
    private void jumpTable(int t, int range, int[] labels, int first, int defaultLabel) {
        int limit = -1;
        int held = stack.busyMask();
        if (ArmOperand.encodeImmediate(range) < 0) {
            limit = stack.temporary(t);
            ArmAssembler.loadConstant(limit, range);
        }
        BackEnd.reserve(range * 4 + 16);
        if (limit < 0) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, t, range);
        } else {
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.CMP, 0, t, limit);
        }
        ArmAssembler.dataShifted(ArmEncoder.LS, ArmEncoder.ADD, ArmEncoder.PC, ArmEncoder.PC, t, ArmEncoder.LSL, 2);
        compiler.labels.branchToMap(ArmEncoder.AL, defaultLabel);
        for (int i = 0; i <= range; i++) {
            compiler.labels.branchToMap(ArmEncoder.AL, labels[first + i]);
        }
        stack.restoreBusy(held);
    }

    // --- lookupswitch ----------------------------------------------------------

    /**
     * lookupswitch: a tree of tests over the sorted pairs. Equality is tested
     * on a running difference (the key minus the last match tested), which
     * keeps the immediates small and is exact modulo 2^32; the order tests
     * that split a range compare the unchanged key itself, so that keys far
     * apart cannot wrap around.
     */
    void lookupSwitch() {
        compiler.alignSwitch();
        switchDefault = compiler.labels.mapIndex(compiler.instructionStart + compiler.s4());
        int n = compiler.s4();
        if (n < 0) {
            throw new Error();
        }
        if (switchKeys.length < n) {
            switchKeys = new int[n];
            switchTargets = new int[n];
        }
        for (int i = 0; i < n; i++) {
            switchKeys[i] = compiler.s4();
            switchTargets[i] = compiler.labels.mapIndex(compiler.instructionStart + compiler.s4());
            if (i > 0 && switchKeys[i] <= switchKeys[i - 1]) {
                throw new Error();
            }
        }
        stack.depth -= 1;
        stack.flush();
        keyRegister = stack.entryRegister(stack.depth);
        running = stack.temporary(keyRegister);
        emitRange(0, n, 0, keyRegister);
        compiler.fallsThrough = false;
        BackEnd.maybeFlushLiterals();
    }

    /**
     * Emits the tests of pairs lo .. hi - 1, where register source holds the
     * key minus bias; the code never falls out (it ends in the default).
     */
    private void emitRange(int lo, int hi, int bias, int source) {
        int count = hi - lo;
        if (count >= SMALL_RANGE && (long) switchKeys[hi - 1] - switchKeys[lo] == count - 1) {
            int held = stack.busyMask();
            int index = stack.temporary(source);
            ArmAssembler.addImmediate(index, source, bias - switchKeys[lo]);
            jumpTable(index, count - 1, switchTargets, lo, switchDefault);
            stack.restoreBusy(held);
            return;
        }
        if (count >= SMALL_RANGE) {
            int mid = lo + count / 2;
            int runStart = mid;
            while (runStart > lo && switchKeys[runStart - 1] == switchKeys[runStart] - 1) {
                runStart--;
            }
            int runEnd = mid;
            while (runEnd < hi - 1 && switchKeys[runEnd + 1] == switchKeys[runEnd] + 1) {
                runEnd++;
            }
            // A run long enough for a jump table stays whole: the split takes
            // the pair next to it.
            int split = mid;
            if (runEnd - runStart + 1 >= SMALL_RANGE) {
                split = runStart > lo ? runStart - 1 : runEnd + 1;
            }
            if (split > lo && split < hi - 1) {
                int upper = compiler.newLocalLabel();
                int held = stack.busyMask();
                ArmAssembler.compareImmediate(keyRegister, switchKeys[split], false);
                stack.restoreBusy(held);
                compiler.branchToLocal(ArmEncoder.GT, upper);
                compiler.labels.branchToMap(ArmEncoder.EQ, switchTargets[split]);
                emitRange(lo, split, bias, source);
                compiler.bindLocal(upper);
                emitRange(split + 1, hi, bias, source);
                return;
            }
            // A split at either end: that pair is tested, the rest follows.
            int rest = split == lo ? lo + 1 : lo;
            testEqual(split, bias, source);
            emitRange(rest, rest + count - 1, switchKeys[split], running);
            return;
        }
        for (int i = lo; i < hi; i++) {
            testEqual(i, bias, source);
            bias = switchKeys[i];
            source = running;
        }
        compiler.labels.branchToMap(ArmEncoder.AL, switchDefault);
    }

    /** running = source - (match - bias), setting Z when the key equals pair i's match; beq to its target. */
    private void testEqual(int i, int bias, int source) {
        int d = switchKeys[i] - bias;
        int held = stack.busyMask();
        if (ArmOperand.encodeImmediate(d) >= 0) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.SUBS, running, source, d);
        } else if (ArmOperand.encodeImmediate(-d) >= 0) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.ADDS, running, source, -d);
        } else {
            int part = IntArithmetic.splitPart(d);
            if (part != 0) {
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.SUB, running, source, part);
                ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.SUBS, running, running, d & ~part);
            } else {
                int t = stack.temporary(source);
                ArmAssembler.loadConstant(t, d);
                ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.SUBS, running, source, t);
            }
        }
        stack.restoreBusy(held);
        compiler.labels.branchToMap(ArmEncoder.EQ, switchTargets[i]);
    }
}
