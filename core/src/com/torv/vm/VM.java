package com.torv.vm;

/**
 * The object services that compiled code and the class library call for
 * every type test, identity hash and first use of a class, working directly
 * on the object layout of {@link ObjectLayout}.
 *
 * Compiled code passes the arguments in r0-r3 in parameter order: checkCast
 * and instanceOf take (object, class record), arrayStoreCheck (array, index,
 * value), initializeClass (class record). Class records are addresses; they
 * never move. The type tests and the hash neither allocate nor lock.
 *
 * A type test against a class of depth d (1 to 4) compares one word of the
 * object's superclass display (type-block word -1 - d); deeper classes,
 * and arrays against array classes, go through the assignability rule of
 * Class.isAssignableFrom; interfaces through the object's interface-table
 * nodes, which list every interface of the class and its ancestors.
 */
public final class VM {
    /** The deepest ancestor a superclass display holds. */
    private static final int DISPLAY_DEPTH = 4;
    /** Type-block word -1 of an array class: low bits hold log2 of the element width. */
    private static final int ARRAY_WIDTH_LOG = 0xFF;

    /** Identity hashes: bits 8-31 of the header word; 0 means none yet. */
    private static final int HASH_SHIFT = 8;
    private static final int HASH_BITS = 0x00FFFFFF;
    private static final int HASH_SEED_START = 0x0F123456;

    /** The generator of identity hashes; stepped once per hash assigned. */
    private static int hashSeed;

    // --- type tests ------------------------------------------------------------

    /**
     * The instanceof test: false for null. The common answers (the object's
     * own class, an ancestor in the display) come without a call, since
     * compiled code inlines nothing.
     */
    public static boolean instanceOf(Object object, int cls) {
        if (object == null) {
            return false;
        }
        int typeBlock = Memory.loadWord(Memory.addressOf(object) + ObjectLayout.TYPE_BLOCK);
        if (typeBlock == Memory.loadWord(cls + ObjectLayout.CLASS_TYPE_BLOCK)) {
            return true;
        }
        int depth = (short) Memory.loadWord(cls + ObjectLayout.CLASS_VTABLE_INFO);
        if (depth >= 1 && depth <= DISPLAY_DEPTH && Memory.loadWord(typeBlock - 4 - 4 * depth) == cls) {
            return true;
        }
        return isInstanceBeyondDisplay(typeBlock, cls, depth);
    }

    /**
     * The rest of the instanceof test: classes deeper than the display and
     * arrays against array classes by the assignability rule, interfaces by
     * the interface-table nodes.
     */
    private static boolean isInstanceBeyondDisplay(int typeBlock, int cls, int depth) {
        if (depth > DISPLAY_DEPTH) {
            return Linker.isAssignable(cls, Memory.loadWord(typeBlock + ObjectLayout.TB_CLASS));
        }
        if (depth < 1 && isObjectClass(cls)) {
            return true;
        }
        if ((Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS) & ObjectLayout.ACC_INTERFACE) != 0) {
            return hasInterfaceNode(typeBlock, cls);
        }
        if (Memory.loadWord(typeBlock + ObjectLayout.TB_INSTANCE_SIZE) < 0) {
            return Linker.isAssignable(cls, Memory.loadWord(typeBlock + ObjectLayout.TB_CLASS));
        }
        return false;
    }

    /** The checkcast test: null passes; an object that is no instance raises ClassCastException. */
    public static Object checkCast(Object object, int cls) {
        if (object != null && !instanceOf(object, cls)) {
            BuiltinThrows.classCast();
        }
        return object;
    }

    /**
     * aastore: the value must be null or an instance of the array's element
     * class (the array class's superclass word). The type test comes before
     * the bounds test, so a wrong value at a wrong index is an
     * ArrayStoreException.
     */
    public static void arrayStoreCheck(Object array, int index, Object value) {
        if (array == null) {
            BuiltinThrows.nullPointer();
            return;
        }
        int address = Memory.addressOf(array);
        if (value != null) {
            int element = elementClassOf(Memory.loadWord(address + ObjectLayout.TYPE_BLOCK));
            if (!instanceOf(value, element)) {
                BuiltinThrows.arrayStore();
                return;
            }
        }
        if (index < 0 || index >= Memory.loadWord(address + ObjectLayout.ARRAY_LENGTH)) {
            BuiltinThrows.arrayIndex();
            return;
        }
        Memory.storeWord(address + ObjectLayout.ARRAY_ELEMENTS + (index << 2), Memory.addressOf(value));
    }

    /**
     * The unwinder's catch test: does an exception with this type block
     * match a handler's catch class? Catch class 0 catches everything.
     */
    public static boolean isCatchMatch(int typeBlock, int catchClass) {
        if (catchClass == 0) {
            return true;
        }
        int cls = Memory.loadWord(typeBlock + ObjectLayout.TB_CLASS);
        if (cls == catchClass) {
            return true;
        }
        int depth = Linker.depthOf(catchClass);
        if (depth < 1) {
            return depth == 0;
        }
        if (depth <= DISPLAY_DEPTH) {
            return Memory.loadWord(typeBlock - 4 - 4 * depth) == catchClass;
        }
        while (Linker.depthOf(cls) > depth) {
            cls = Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS);
        }
        return cls == catchClass;
    }

    // --- identity hash -----------------------------------------------------------

    /** Sets the hash generator to its start value; part of the runtime core's set-up at VM start. */
    static void startIdentityHash() {
        hashSeed = HASH_SEED_START;
    }

    /**
     * The identity hash: a 24-bit value read as a signed number, assigned
     * from the generator on the first request and kept in the header word,
     * so it stays with the object when the object moves. 0 for null.
     */
    public static int identityHashCode(Object object) {
        if (object == null) {
            return 0;
        }
        int header = Memory.addressOf(object) + ObjectLayout.HEADER_WORD;
        int hash = Memory.loadWord(header) >> HASH_SHIFT;
        if (hash != 0) {
            return hash;
        }
        int s = hashSeed;
        s = s << 1 | ((s >>> 13 ^ s >>> 22) & 1);
        hashSeed = s;
        int word = Memory.loadWord(header);
        if (word >> HASH_SHIFT == 0) {
            // A step whose low 24 bits are all 0 assigns nothing; the next request steps again.
            word |= (s & HASH_BITS) << HASH_SHIFT;
            Memory.storeWord(header, word);
        }
        return word >> HASH_SHIFT;
    }

    // --- class initialisation ------------------------------------------------------

    /** Runs the static initialisation of a class (and first of its superclasses) unless it is done. */
    public static void initializeClass(int cls) {
        ClassInitializer.initialize(cls);
    }

    /** The address of a class's external initialisation-state byte, or 0. */
    public static int initStateOf(int cls) {
        if (cls == 0) {
            BuiltinThrows.nullPointer();
            return 0;
        }
        return Memory.loadWord(cls + ObjectLayout.CLASS_INIT_STATE);
    }

    // --- objects -------------------------------------------------------------------

    /** A copy of an object graph for another task; see {@link ObjectCopier}. */
    public static Object deepCopy(Object object) {
        return ObjectCopier.deepCopy(object);
    }

    public static boolean isArray(Object object) {
        return Memory.loadWord(typeBlockOf(object) + ObjectLayout.TB_INSTANCE_SIZE) < 0;
    }

    /** Bytes an object uses: the instance size, or for an array its header and elements. */
    public static int objectSize(Object object) {
        int shape = Memory.loadWord(typeBlockOf(object) + ObjectLayout.TB_INSTANCE_SIZE);
        if (shape >= 0) {
            return shape;
        }
        int length = Memory.loadWord(Memory.addressOf(object) + ObjectLayout.ARRAY_LENGTH);
        return ObjectLayout.ARRAY_ELEMENTS + (length << (shape & ARRAY_WIDTH_LOG));
    }

    /** Byte-wise comparison of two memory ranges of the same length. */
    public static boolean bytesEqual(int a, int b, int length) {
        for (int i = 0; i < length; i++) {
            if (Memory.loadUnsignedByte(a + i) != Memory.loadUnsignedByte(b + i)) {
                return false;
            }
        }
        return true;
    }

    // --- object monitors -----------------------------------------------------------------
    //
    // A lock word of 0 is unlocked; a ThreadRecord is a thin lock held once by
    // that thread; a MonitorRecord is an inflated monitor. An image object's
    // lock word is a fixed odd number 2i + 1 naming slot i of the monitor
    // table, which holds the same three kinds of state. Re-entry, contention,
    // wait and notify inflate. None of these methods has a preemption point
    // (they have no loops and no call flag); they block only inside
    // MonitorRecord.

    /** Image header word: monitor-table slots preassigned to image objects. */
    static final int HEADER_MONITOR_SLOTS = ImageHeaderWords.MONITOR_SLOTS;

    /** Lock states of image objects by slot: null, a ThreadRecord or a MonitorRecord. */
    private static Object[] monitorTable;
    /** Raised by unwinding a synchronized frame whose monitor the thread does not hold. */
    private static IllegalMonitorStateException unownedMonitor;

    /** At VM start: the monitor table with the image's preassigned slots, and the unwinding error. */
    public static void startMonitors() {
        monitorTable = new Object[Memory.loadWord(SchedulerPort.imageHeader() + 4 * HEADER_MONITOR_SLOTS)];
        unownedMonitor = new IllegalMonitorStateException();
    }

    /** Enlarges the monitor table by n slots for the objects of newly installed classes. */
    public static void growMonitorTable(int n) {
        monitorTable = MonitorRecord.grownTable(monitorTable, n);
    }

    /** monitorenter: a free lock word takes the running thread; anything else goes the slow way. */
    public static void monitorEnter(Object object) {
        if (object == null) {
            BuiltinThrows.nullPointer();
            return;
        }
        int lockWord = Memory.addressOf(object) + ObjectLayout.LOCK_WORD;
        ThreadRecord self = Scheduler.current;
        int word = Memory.loadWord(lockWord);
        if (word == 0) {
            Memory.storeWord(lockWord, Memory.addressOf(self));
            return;
        }
        monitorEnterSlow(object, word, self);
    }

    /** An image object's free slot takes the thread; any other held state inflates and enters. */
    static void monitorEnterSlow(Object object, int word, ThreadRecord t) {
        Object state = lockState(word);
        if (state == null && (word & 1) != 0) {
            monitorTable[word >>> 1] = t;
            return;
        }
        MonitorRecord m = state instanceof MonitorRecord ? (MonitorRecord) state : inflate(object);
        MonitorRecord.enter(m, t);
    }

    /** monitorexit: a thin lock of the running thread is freed; anything else goes the slow way. */
    public static void monitorExit(Object object) {
        if (object == null) {
            BuiltinThrows.nullPointer();
            return;
        }
        int lockWord = Memory.addressOf(object) + ObjectLayout.LOCK_WORD;
        ThreadRecord self = Scheduler.current;
        int word = Memory.loadWord(lockWord);
        if (word == Memory.addressOf(self)) {
            Memory.storeWord(lockWord, 0);
            return;
        }
        monitorExitSlow(object, word, self);
    }

    /** An image object's slot held thinly by the thread is freed; an inflated monitor exits once. */
    static void monitorExitSlow(Object object, int word, ThreadRecord t) {
        Object state = lockState(word);
        if (state == t && (word & 1) != 0) {
            monitorTable[word >>> 1] = null;
            return;
        }
        if (!(state instanceof MonitorRecord)) {
            throw new IllegalMonitorStateException();
        }
        MonitorRecord.exit((MonitorRecord) state);
    }

    /**
     * The object's monitor record, made when it has none; a thin holder
     * keeps its hold, now in the record.
     */
    static MonitorRecord inflate(Object object) {
        int lockWord = Memory.addressOf(object) + ObjectLayout.LOCK_WORD;
        int word = Memory.loadWord(lockWord);
        Object state = lockState(word);
        if (state instanceof MonitorRecord) {
            return (MonitorRecord) state;
        }
        MonitorRecord m = new MonitorRecord();
        if (state != null) {
            MonitorRecord.enter(m, (ThreadRecord) state);
        }
        if ((word & 1) != 0) {
            monitorTable[word >>> 1] = m;
        } else {
            Memory.storeWord(Memory.addressOf(object) + ObjectLayout.LOCK_WORD, Memory.addressOf(m));
        }
        return m;
    }

    /** The object's inflated monitor, inflating only when create is set; else null when it has none. */
    public static Object getMonitorRecord(Object object, boolean create) {
        if (object == null) {
            BuiltinThrows.nullPointer();
            return null;
        }
        Object state = lockState(Memory.loadWord(Memory.addressOf(object) + ObjectLayout.LOCK_WORD));
        if (state instanceof MonitorRecord) {
            return state;
        }
        return create ? inflate(object) : null;
    }

    /** Whether the running thread holds the object's lock, thinly or inflated. */
    public static boolean ownsMonitor(Object object) {
        if (object == null) {
            BuiltinThrows.nullPointer();
            return false;
        }
        ThreadRecord self = Scheduler.current;
        Object state = lockState(Memory.loadWord(Memory.addressOf(object) + ObjectLayout.LOCK_WORD));
        return state == self || state instanceof MonitorRecord && ((MonitorRecord) state).owner == self;
    }

    /**
     * Unwinding out of a synchronized frame: releases one hold of the running
     * thread on the object's monitor. When it holds none, the exception
     * becomes the preallocated IllegalMonitorStateException (the
     * preallocated OutOfMemoryError stays).
     */
    public static Throwable releaseMonitorOnUnwind(Throwable e, Object object) {
        int lockWord = Memory.addressOf(object) + ObjectLayout.LOCK_WORD;
        ThreadRecord self = Scheduler.current;
        int word = Memory.loadWord(lockWord);
        Object state = lockState(word);
        if (state == self) {
            if ((word & 1) != 0) {
                monitorTable[word >>> 1] = null;
            } else {
                Memory.storeWord(lockWord, 0);
            }
            return e;
        }
        if (state instanceof MonitorRecord && MonitorRecord.exitIfOwner((MonitorRecord) state)) {
            return e;
        }
        return e == Heap.outOfMemory ? e : unownedMonitor;
    }

    /** Object.wait on an inflated monitor the caller owns (time-out in microseconds, 0: none). */
    public static void waitOnMonitor(Object record, long timeout) {
        MonitorRecord.wait((MonitorRecord) record, timeout, true);
    }

    /** Object.notify (all false) and notifyAll (all true) on an inflated monitor. */
    public static void notifyMonitor(Object record, boolean all) {
        if (all) {
            MonitorRecord.notifyAll((MonitorRecord) record);
        } else {
            MonitorRecord.notify((MonitorRecord) record);
        }
    }

    /** The lock state a lock word names: null (free), a ThreadRecord or a MonitorRecord. */
    private static Object lockState(int word) {
        if ((word & 1) != 0) {
            return monitorTable[word >>> 1];
        }
        return Memory.objectAt(word);
    }

    // --- layout helpers --------------------------------------------------------------

    /** The element class of an array type (the array class's superclass word). */
    static int elementClassOf(int arrayTypeBlock) {
        return Memory.loadWord(Memory.loadWord(arrayTypeBlock + ObjectLayout.TB_CLASS) + ObjectLayout.CLASS_SUPERCLASS);
    }

    /** The class record of an object, which is its java.lang.Class. */
    public static Object classObject(Object object) {
        return Memory.objectAt(classOf(object));
    }

    static int typeBlockOf(Object object) {
        return Memory.loadWord(Memory.addressOf(object) + ObjectLayout.TYPE_BLOCK);
    }

    /** The class record of an object. */
    static int classOf(Object object) {
        return Memory.loadWord(typeBlockOf(object) + ObjectLayout.TB_CLASS);
    }

    /** java.lang.Object: the one class at depth 0 without a superclass that is not primitive. */
    private static boolean isObjectClass(int cls) {
        return Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS) == 0
                && (Memory.loadWord(cls + ObjectLayout.CLASS_FLAGS) & ObjectLayout.CLASS_PRIMITIVE) == 0;
    }

    private static boolean hasInterfaceNode(int typeBlock, int iface) {
        for (int node = Memory.loadWord(typeBlock + ObjectLayout.TB_INTERFACE_TABLE); node != 0;
                node = Memory.loadWord(node + 4)) {
            if (Memory.loadWord(node) == iface) {
                return true;
            }
        }
        return false;
    }

    private VM() {
    }
}
