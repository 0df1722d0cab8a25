package com.torv.loader.verify;

import com.torv.loader.classfile.ConstantPool;
import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;

/**
 * The bytecode verifier of loaded classes: one linear pass per method over
 * verification types, with the types at branch targets, handlers and after
 * every unconditional transfer taken from the method's StackMap. No fixed
 * point is computed. A violation fails the whole class with
 * NoClassDefFoundError "verify error " + code + " in " + class name.
 *
 * Everything the compiler later trusts is checked here: every instruction
 * lies inside the code, every branch target and handler has a frame, every
 * frame lies on an instruction boundary, every catch type and StackMap
 * class item names a Class constant, and every uninitialised-object item
 * names a new that was verified.
 */
public final class Verifier extends VerifierState {
    private static Verifier instance;

    private final Instructions instructions = new Instructions(this);
    private boolean noFallThrough;
    /** The name id of constructors, looked up once per class rather than at every call site. */
    private int initName;
    /**
     * The method's stack-map lists expanded at their first use (a frame is
     * entered once and checked by every branch to it): per list (2 * frame,
     * then 2 * frame + 1 for its stack), where it starts in expanded, -1
     * before. There: its slot count, whether it holds the uninitialised
     * this, then the slots' types.
     */
    private int[] listAt = new int[0];
    private int[] expanded = new int[0];
    private int expandedTop;
    /** How many lists of the method's map are expanded, and whether one of them names a new. */
    private int listsExpanded;
    private boolean uninitializedItems;

    private Verifier() {
    }

    /** Forgets the verifier object and its arrays (the loader's reset). */
    public static void reset() {
        instance = null;
    }

    /**
     * Verifies every method of the class that has bytecode, in list order,
     * and marks those that invoke others. Returns normally when the class
     * is correct.
     */
    public static void verifyClass(int cls) {
        if (instance == null) {
            instance = new Verifier();
        }
        instance.verify(cls);
    }

    private void verify(int cls) {
        currentClass = cls;
        instructions.forgetClasses();
        className = ClassRegistry.nameOf(cls);
        objectClass = ClassRegistry.findClass("java.lang.Object", true);
        throwableClass = ClassRegistry.findClass("java.lang.Throwable", true);
        stringClass = ClassRegistry.findClass("java.lang.String", true);
        initName = SymbolTable.methodNames().lookup("<init>", false);
        constantPool = (ConstantPool) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_CONSTANT_POOL));
        LinkContext.set(className);
        try {
            for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
                if (m.bytecode != null) {
                    prepare(m);
                    verifyMethod();
                    checkNewSites();
                }
            }
        } finally {
            method = null;
            code = null;
            constantPool = null;
            LinkContext.clear();
        }
    }

    // --- method entry ----------------------------------------------------------

    private void prepare(MethodInfo m) {
        method = m;
        code = m.bytecode;
        maxLocals = m.maxLocals;
        maxStack = m.maxStack;
        if (stack.length < maxStack + 1) {
            stack = new int[maxStack + 1];
        }
        if (locals.length < maxLocals) {
            locals = new int[maxLocals];
        }
        char[] map = m.stackMap;
        int lists = map == null ? 0 : 2 * map[0];
        if (listAt.length < lists) {
            listAt = new int[lists];
        }
        for (int i = 0; i < lists; i++) {
            listAt[i] = -1;
        }
        expandedTop = 0;
        listsExpanded = 0;
        uninitializedItems = false;
        int words = (code.length + 31) / 32;
        if (newSites.length < words) {
            newSites = new int[words];
        }
        for (int i = 0; i < words; i++) {
            newSites[i] = 0;
        }
        stackDepth = 0;
        thisUninit = 0;
        int[] handlers = m.handlers;
        if (handlers != null) {
            for (int i = 0; i + 3 < handlers.length; i += 4) {
                int catchType = handlers[i + 3];
                if (catchType != 0) {
                    int type = classConstant(catchType);
                    if (type != FAILED && !isAssignable(type, throwableClass)) {
                        throw fail(12);
                    }
                }
            }
        }
        for (int i = 0; i < maxLocals; i++) {
            locals[i] = TOP;
        }
        int slot = 0;
        // java.lang.Object's constructor has no superclass constructor to call.
        boolean constructor = isInit(m.nameId) && MemberLookup.superclassOf(currentClass) != 0;
        if ((m.flags & ObjectLayout.ACC_STATIC) == 0) {
            if (constructor) {
                thisUninit = 1;
            }
            slot = putParameter(slot, constructor ? UNINIT_THIS : currentClass);
        }
        // Parameters, then the result (0 for void), then the end mark.
        decoder.start(m.signatureId);
        int result = decoder.next();
        for (int next = decoder.next(); next != SignatureCodec.END && result != SignatureCodec.END;
                next = decoder.next()) {
            slot = putParameter(slot, descriptorType(result));
            result = next;
        }
        returnType = result == 0 || result == SignatureCodec.END ? 0 : descriptorType(result);
    }

    /** Enters a parameter's type; longs and doubles take two slots. */
    private int putParameter(int slot, int type) {
        int size = type == LONG || type == DOUBLE ? 2 : 1;
        if (slot + size > 255 || slot + size > maxLocals) {
            throw LinkContext.formatError();
        }
        locals[slot] = type;
        if (size == 2) {
            locals[slot + 1] = type == LONG ? LONG_2 : DOUBLE_2;
        }
        return slot + size;
    }

    boolean isInit(int nameId) {
        return MemberLookup.sameId(nameId, initName);
    }

    // --- the linear pass -------------------------------------------------------

    private void verifyMethod() {
        char[] map = method.stackMap;
        int frames = map == null ? 0 : map[0];
        // With the offsets strictly ascending, the frame at pc is the next one in order or none, so the
        // search of each instruction's frame is left out; other maps take the search, whatever it finds.
        boolean ascending = true;
        for (int i = 1; i < frames; i++) {
            if (map[1 + i] <= map[i]) {
                ascending = false;
            }
        }
        // The pcs that any exception range covers lie in [protectedLow, protectedHigh).
        int[] handlers = method.handlers;
        int protectedLow = Integer.MAX_VALUE;
        int protectedHigh = Integer.MIN_VALUE;
        for (int i = 0; handlers != null && i + 3 < handlers.length; i += 4) {
            protectedLow = Math.min(protectedLow, handlers[i]);
            protectedHigh = Math.max(protectedHigh, handlers[i + 1]);
        }
        int length = code.length;
        int pc = 0;
        int k = 0;
        // The offset of frame k, kept from one instruction to the next.
        int f = frames > 0 ? map[1] : Integer.MAX_VALUE;
        noFallThrough = false;
        while (true) {
            if (pc >= length) {
                if (k < frames) {
                    throw fail(33);
                }
                if (pc != length) {
                    throw fail(41);
                }
                if (!noFallThrough) {
                    throw fail(34);
                }
                return;
            }
            boolean atFrame = false;
            if (f <= pc) {
                if (f < pc) {
                    throw fail(33);
                }
                k++;
                f = k < frames ? map[1 + k] : Integer.MAX_VALUE;
                atFrame = true;
            }
            if (!ascending) {
                checkFrame(pc, noFallThrough ? 6 : 3, 10);
            } else if (atFrame) {
                applyFrame(k - 1, noFallThrough ? 6 : 3, 10);
            } else if (noFallThrough) {
                throw fail(10);
            }
            if (pc >= protectedLow && pc < protectedHigh) {
                checkHandlers(pc);
            }
            noFallThrough = false;
            int next = instructions.step(pc);
            if (next - pc > 1 && handlers != null) {
                checkRangesOutside(pc, next);
            }
            pc = next;
        }
    }

    /** Sets the no-fall-through flag: the instruction just verified never falls through. */
    void endsFlow() {
        noFallThrough = true;
    }

    /** The state before an instruction in a protected range must match each handler's frame. */
    private void checkHandlers(int pc) {
        int[] handlers = method.handlers;
        if (handlers == null) {
            return;
        }
        for (int i = 0; i + 3 < handlers.length; i += 4) {
            if (handlers[i] <= pc && pc < handlers[i + 1]) {
                int savedDepth = stackDepth;
                int savedBottom = stack[0];
                stackDepth = 0;
                push(handlers[i + 3] == 0 ? throwableClass : classConstant(handlers[i + 3]));
                checkFrame(handlers[i + 2], 5, 8);
                stackDepth = savedDepth;
                stack[0] = savedBottom;
            }
        }
    }

    /** No exception range may start or end strictly inside the instruction from pc to next. */
    private void checkRangesOutside(int pc, int next) {
        int[] handlers = method.handlers;
        if (handlers == null) {
            return;
        }
        for (int i = 0; i + 3 < handlers.length; i += 4) {
            int start = handlers[i];
            int end = handlers[i + 1];
            if ((start > pc && start < next) || (end > pc && end < next)) {
                throw fail(43);
            }
        }
    }

    /** Whether pc lies in any exception range. */
    boolean isProtected(int pc) {
        int[] handlers = method.handlers;
        if (handlers == null) {
            return false;
        }
        for (int i = 0; i + 3 < handlers.length; i += 4) {
            if (handlers[i] <= pc && pc < handlers[i + 1]) {
                return true;
            }
        }
        return false;
    }

    // --- frames ----------------------------------------------------------------

    private static final int CHECK = 1;
    private static final int LOAD = 2;
    private static final int MUST_EXIST = 4;

    /**
     * Checks the current state against the frame at offset (CHECK), loads
     * it (LOAD), and fails with code when there is none and MUST_EXIST is
     * set, or when a check fails.
     */
    void checkFrame(int offset, int flags, int failCode) {
        int frame = findFrame(method.stackMap, offset);
        if (frame < 0) {
            if ((flags & MUST_EXIST) != 0) {
                throw fail(failCode);
            }
            return;
        }
        applyFrame(frame, flags, failCode);
    }

    /** checkFrame for the frame of that index in the map. */
    private void applyFrame(int frame, int flags, int failCode) {
        int at = listAt[2 * frame];
        if (at < 0) {
            at = expandList(2 * frame, maxLocals, failCode);
        }
        int[] types = expanded;
        int localCount = types[at];
        boolean localsThisUninit = types[at + 1] != 0;
        int first = at + 2;
        if ((flags & CHECK) != 0) {
            // Most slots hold the frame's own type: isAssignable's first test, without the call.
            for (int i = 0; i < localCount; i++) {
                int actual = locals[i];
                int expected = types[first + i];
                if (actual != expected && !isAssignable(actual, expected)) {
                    throw fail(failCode);
                }
            }
        }
        if ((flags & LOAD) != 0) {
            for (int i = 0; i < localCount; i++) {
                locals[i] = types[first + i];
            }
            for (int i = localCount; i < maxLocals; i++) {
                locals[i] = TOP;
            }
        }
        at = listAt[2 * frame + 1];
        if (at < 0) {
            at = expandList(2 * frame + 1, maxStack, failCode);
        }
        types = expanded;
        int depth = types[at];
        boolean holdsThisUninit = localsThisUninit || types[at + 1] != 0;
        first = at + 2;
        if ((flags & CHECK) != 0) {
            if (depth != stackDepth) {
                throw fail(failCode);
            }
            for (int i = 0; i < depth; i++) {
                int actual = stack[i];
                int expected = types[first + i];
                if (actual != expected && !isAssignable(actual, expected)) {
                    throw fail(failCode);
                }
            }
            if (thisUninit != 0 && !holdsThisUninit) {
                throw fail(failCode);
            }
        }
        if ((flags & LOAD) != 0) {
            for (int i = 0; i < depth; i++) {
                stack[i] = types[first + i];
            }
            stackDepth = depth;
            thisUninit = (byte) (holdsThisUninit ? 1 : 0);
        }
    }

    /**
     * Expands a list of the map (2 * frame for its locals, 2 * frame + 1 for
     * its stack) at its first use into expanded[] and returns where it
     * starts there (a list too long for capacity fails with failCode, as it
     * would at any use: the capacity is the method's).
     */
    private int expandList(int list, int capacity, int failCode) {
        char[] map = method.stackMap;
        int at = expandedTop;
        if (expanded.length < at + 2 + capacity) {
            int[] larger = new int[Math.max(2 * expanded.length, at + 2 + capacity + 64)];
            System.arraycopy(expanded, 0, larger, 0, at);
            expanded = larger;
        }
        frameThisUninit = 0;
        int slots = readList(map, map[map[0] + 1 + list], capacity, failCode, expanded, at + 2);
        expanded[at] = slots;
        expanded[at + 1] = frameThisUninit;
        expandedTop = at + 2 + slots;
        listAt[list] = at;
        listsExpanded++;
        return at;
    }

    /** The frame at exactly this offset by binary search over the ascending offsets, or -1. */
    private static int findFrame(char[] map, int offset) {
        if (map == null) {
            return -1;
        }
        int low = 0;
        int high = map[0] - 1;
        while (low <= high) {
            int middle = (low + high) >>> 1;
            int at = map[1 + middle];
            if (at < offset) {
                low = middle + 1;
            } else if (at > offset) {
                high = middle - 1;
            } else {
                return middle;
            }
        }
        return -1;
    }

    /**
     * Expands a StackMap list into into[first...] (two slots for longs and
     * doubles); returns the slot count, at most capacity (else failCode).
     */
    private int readList(char[] map, int at, int capacity, int failCode, int[] into, int first) {
        if (at == 0) {
            return 0;
        }
        int count = map[at];
        int slots = 0;
        for (int i = 1; i <= count; i++) {
            int entry = map[at + i];
            int size = entry == DOUBLE || entry == LONG ? 2 : 1;
            if (slots + size > capacity) {
                throw fail(failCode);
            }
            if (entry == DOUBLE || entry == LONG) {
                into[first + slots++] = entry;
                into[first + slots++] = entry == LONG ? LONG_2 : DOUBLE_2;
            } else if (entry < UNINIT_THIS) {
                // top, int, float, null: the item is the type (stackMapType's last case, without the call).
                into[first + slots++] = entry;
            } else {
                if (entry >= 0x8000) {
                    uninitializedItems = true;
                }
                into[first + slots++] = stackMapType(entry);
            }
        }
        return slots;
    }

    /** The type of a single-slot StackMap item. */
    private int stackMapType(int entry) {
        if (entry == UNINIT_THIS) {
            frameThisUninit = 1;
            return UNINIT_THIS;
        }
        if (entry >= 0x8000) {
            return 16 * (entry - 0x8000) + 17;
        }
        if (entry >= 7) {
            return classConstant(entry - 7);
        }
        return entry; // top, int, float, null
    }

    /** A branch from pc: the target needs a frame that matches; a backward one leaves nothing uninitialised. */
    void checkBranch(int pc, int target) {
        checkFrame(target, CHECK | MUST_EXIST, 8);
        if (target < pc) {
            for (int i = 0; i < maxLocals; i++) {
                if (isUninitialized(locals[i])) {
                    throw fail(9);
                }
            }
            for (int i = 0; i < stackDepth; i++) {
                if (isUninitialized(stack[i])) {
                    throw fail(9);
                }
            }
        }
    }

    /** Marks a verified new at pc. */
    void markNew(int pc) {
        newSites[pc >> 5] |= 1 << (pc & 31);
    }

    /** Every uninitialised-object item of the StackMap names a verified new. */
    private void checkNewSites() {
        char[] map = method.stackMap;
        if (map == null) {
            return;
        }
        int frames = map[0];
        // Every list expanded (the walk entered every frame) and none naming a new: nothing to check.
        if (listsExpanded == 2 * frames && !uninitializedItems) {
            return;
        }
        for (int f = 0; f < frames; f++) {
            for (int which = 1; which <= 2; which++) {
                int at = map[frames + which + 2 * f];
                int count = at == 0 ? 0 : map[at];
                for (int i = 1; i <= count; i++) {
                    int entry = map[at + i];
                    if (entry >= 0x8000) {
                        int offset = entry - 0x8000;
                        if (offset >= code.length || (newSites[offset >> 5] & 1 << (offset & 31)) == 0) {
                            throw fail(42);
                        }
                    }
                }
            }
        }
    }
}
