package com.torv.loader.compiler;

/**
 * The one registry of the runtime entry points and helper routines that
 * compiled code calls, and of the runtime words it reads, each known by name.
 * The compiler asks for an entry by its index constant; whoever sets up the
 * compiler first gives every name its address: the image builder from the
 * code it places and from native-symbol stand-ins, the runtime from its own
 * image.
 *
 * An entry without an address fails loudly: the compiler raises
 * CompilerError, which no method swallows into an error stub.
 */
public final class RuntimeEntries {
    // Traps and runtime support (the Error and NoClassDefFoundError traps are TrapEntries').
    public static final int TRAP_NULL_POINTER = 0;
    public static final int TRAP_ARRAY_INDEX = 1;
    public static final int TRAP_CLASS_CAST = 2;
    public static final int TRAP_ARITHMETIC = 3;
    public static final int CHECK_STACK_LIMIT = 4;
    public static final int CHECK_FRAME_STACK_LIMIT = 5;
    public static final int MONITOR_ENTER = 6;
    public static final int MONITOR_EXIT = 7;
    public static final int THROW_EXCEPTION = 8;
    public static final int LOOKUP_INTERFACE_TABLE = 9;
    public static final int SAVE_NATIVE_REGISTERS = 10;
    public static final int PREEMPTION_ENTRY = 11;
    /** A data word, not code: the switch request (compiled code reads it below POLL_PAGE). */
    public static final int SWITCH_REQUEST = 12;
    // Objects and types.
    public static final int ALLOC_OBJECT = 13;
    public static final int ALLOC_ARRAY = 14;
    public static final int ALLOC_MULTI_ARRAY = 15;
    public static final int CHECK_CAST = 16;
    public static final int INSTANCE_OF = 17;
    public static final int ARRAY_STORE_CHECK = 18;
    public static final int INITIALIZE_CLASS = 19;
    // Integer and long arithmetic.
    public static final int IDIV = 20;
    public static final int IREM = 21;
    public static final int LADD = 22;
    public static final int LSUB = 23;
    public static final int LMUL = 24;
    public static final int LDIV = 25;
    public static final int LREM = 26;
    public static final int LAND = 27;
    public static final int LOR = 28;
    public static final int LXOR = 29;
    public static final int LNEG = 30;
    public static final int LSHL = 31;
    public static final int LSHR = 32;
    public static final int LUSHR = 33;
    public static final int LCMP = 34;
    // Floating point.
    public static final int FADD = 35;
    public static final int FSUB = 36;
    public static final int FMUL = 37;
    public static final int FDIV = 38;
    public static final int FREM = 39;
    public static final int FNEG = 40;
    public static final int I2F = 41;
    public static final int L2F = 42;
    public static final int F2I = 43;
    public static final int F2L = 44;
    public static final int F2D = 45;
    public static final int FCMPL = 46;
    public static final int FCMPG = 47;
    public static final int DADD = 48;
    public static final int DSUB = 49;
    public static final int DMUL = 50;
    public static final int DDIV = 51;
    public static final int DREM = 52;
    public static final int DNEG = 53;
    public static final int I2D = 54;
    public static final int L2D = 55;
    public static final int D2I = 56;
    public static final int D2L = 57;
    public static final int D2F = 58;
    public static final int DCMPL = 59;
    public static final int DCMPG = 60;
    /** The entry test of a method that is a preemption point: the stack check, else the switch. */
    public static final int CHECK_STACK_OR_SWITCH = 61;
    /** ldiv and lrem by a constant, with its multiplier (see DivisionMagic). */
    public static final int LDIV_CONSTANT = 62;
    public static final int LREM_CONSTANT = 63;
    /** Zeroes r1 bytes from r0 (any alignment, any count); a leaf with no safepoint. */
    public static final int CLEAR_MEMORY = 64;
    /** MONITOR_ENTER and MONITOR_EXIT with the object in r4 (a synchronized method's own monitor). */
    public static final int MONITOR_ENTER_R4 = 65;
    public static final int MONITOR_EXIT_R4 = 66;
    /** CHECK_CAST and INSTANCE_OF with the class's type block in r1 in place of its record. */
    public static final int CHECK_CAST_BLOCK = 67;
    public static final int INSTANCE_OF_BLOCK = 68;
    /** A data page, not code: the page a back edge's poll loads from (see RuntimeLayout's POLL_PAGE_SIZE). */
    public static final int POLL_PAGE = 69;

    /**
     * The names, by index constant, in a class of their own: RuntimeEntries
     * has no static initialiser, so that compiled calls of address() need no
     * initialisation test before them.
     */
    private static final class Names {
        static final String[] ALL = {
            "RuntimeSupport.trapNullPointer",
            "RuntimeSupport.trapArrayIndex",
            "RuntimeSupport.trapClassCast",
            "RuntimeSupport.trapArithmetic",
            "RuntimeSupport.checkStackLimit",
            "RuntimeSupport.checkFrameStackLimit",
            "RuntimeSupport.monitorEnter",
            "RuntimeSupport.monitorExit",
            "RuntimeSupport.throwException",
            "RuntimeSupport.lookupInterfaceTable",
            "RuntimeSupport.saveNativeRegisters",
            "ThreadContext.preemptionEntry",
            "Scheduler.switchRequest",
            "Heap.allocObject",
            "Heap.allocArray",
            "Heap.allocMultiArray",
            "VM.checkCast",
            "VM.instanceOf",
            "VM.arrayStoreCheck",
            "VM.initializeClass",
            "Arithmetic.idiv",
            "Arithmetic.irem",
            "Arithmetic.ladd",
            "Arithmetic.lsub",
            "Arithmetic.lmul",
            "Arithmetic.ldiv",
            "Arithmetic.lrem",
            "Arithmetic.land",
            "Arithmetic.lor",
            "Arithmetic.lxor",
            "Arithmetic.lneg",
            "Arithmetic.lshl",
            "Arithmetic.lshr",
            "Arithmetic.lushr",
            "Arithmetic.lcmp",
            "SoftFloat.fadd",
            "SoftFloat.fsub",
            "SoftFloat.fmul",
            "SoftFloat.fdiv",
            "SoftFloat.frem",
            "SoftFloat.fneg",
            "SoftFloat.i2f",
            "SoftFloat.l2f",
            "SoftFloat.f2i",
            "SoftFloat.f2l",
            "SoftFloat.f2d",
            "SoftFloat.fcmpl",
            "SoftFloat.fcmpg",
            "SoftFloat.dadd",
            "SoftFloat.dsub",
            "SoftFloat.dmul",
            "SoftFloat.ddiv",
            "SoftFloat.drem",
            "SoftFloat.dneg",
            "SoftFloat.i2d",
            "SoftFloat.l2d",
            "SoftFloat.d2i",
            "SoftFloat.d2l",
            "SoftFloat.d2f",
            "SoftFloat.dcmpl",
            "SoftFloat.dcmpg",
            "RuntimeSupport.checkStackLimitOrSwitch",
            "Arithmetic.ldivConstant",
            "Arithmetic.lremConstant",
            "RuntimeSupport.clearMemory",
            "RuntimeSupport.monitorEnterR4",
            "RuntimeSupport.monitorExitR4",
            "RuntimeSupport.checkCastBlock",
            "RuntimeSupport.instanceOfBlock",
            "Scheduler.pollPage",
        };
    }

    /** The addresses by index constant, made by the first define (null: none is set). */
    private static int[] addresses;

    public static int count() {
        return Names.ALL.length;
    }

    public static String name(int entry) {
        return Names.ALL[entry];
    }

    /** The index constant of a name, or -1. */
    public static int find(String name) {
        String[] names = Names.ALL;
        for (int i = 0; i < names.length; i++) {
            if (names[i].equals(name)) {
                return i;
            }
        }
        return -1;
    }

    /** Gives a named entry its address; a name the registry does not know is refused. */
    public static void define(String name, int address) {
        int entry = find(name);
        if (entry < 0) {
            throw new IllegalArgumentException("no runtime entry " + name);
        }
        if (addresses == null) {
            addresses = new int[Names.ALL.length];
        }
        addresses[entry] = address;
    }

    /** The address of an entry; one that was never given an address raises CompilerError. */
    public static int address(int entry) {
        int[] known = addresses;
        int address = known == null ? 0 : known[entry];
        if (address == 0) {
            throw new CompilerError("runtime entry not set: " + Names.ALL[entry]);
        }
        return address;
    }

    /** Forgets every address. */
    public static void clear() {
        int[] known = addresses;
        if (known != null) {
            for (int i = 0; i < known.length; i++) {
                known[i] = 0;
            }
        }
    }

    private RuntimeEntries() {
    }
}
