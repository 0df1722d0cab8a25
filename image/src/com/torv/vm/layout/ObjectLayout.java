package com.torv.vm.layout;

/**
 * Byte offsets and flag bits of the object model, shared by the runtime, the
 * loader and the image builder. Every object starts with three words:
 *
 * <pre>
 *  +0  type block address (word 0 of the class's TypeBlock)
 *  +4  header word: identity hash (bits 8-31), pin count (4-7), mark state (0-1; 3 = image object)
 *  +8  lock word: 0 unlocked, odd 2i+1 = monitor-table slot i
 * +12  fields; arrays: +12 length, +16 elements at their natural width
 * </pre>
 *
 * A class record (an instance of java.lang.Class, 84 bytes):
 *
 * <pre>
 * +12 flags            +16 name (String)      +20 superclass       +24 interfaces (Class[])
 * +28 instance size    +32 slots << 16 | depth                     +36 type block
 * +40 constructor code +44 static initialiser code                 +48 class number
 * +52 init state       +56 field rows << 16 | method rows
 * +60..+80 six reference words of loaded classes; an image record's rows start at +60
 * </pre>
 *
 * Rows (16 bytes each, methods first), key = name id | type or signature id << 16:
 * method: flags, key, code address, code size << 16 | virtual slot;
 * field: flags, key, instance offset / static slot address / constant, constant high word.
 *
 * A type block is addressed at its word 0 (the class record); word 1 is the
 * first interface-table node, words 2.. the virtual slots; word -1 the instance
 * size (arrays: 0x80000000 | 0x100 for references | log2 width), words -2..-5
 * the ancestors at depths 1..4, and below them the reference-offset map of
 * signed halfwords from typeBlock - 22 downward, ended by -(2 * entries).
 */
public final class ObjectLayout {
    // Object header.
    public static final int TYPE_BLOCK = 0;
    public static final int HEADER_WORD = 4;
    public static final int LOCK_WORD = 8;
    public static final int FIRST_FIELD = 12;
    public static final int HEADER_SIZE = 12;
    public static final int MARK_IMAGE = 3;

    // Arrays.
    public static final int ARRAY_LENGTH = 12;
    public static final int ARRAY_ELEMENTS = 16;

    // Class records.
    public static final int CLASS_FLAGS = 12;
    public static final int CLASS_NAME = 16;
    public static final int CLASS_SUPERCLASS = 20;
    public static final int CLASS_INTERFACES = 24;
    public static final int CLASS_INSTANCE_SIZE = 28;
    public static final int CLASS_VTABLE_INFO = 32;
    public static final int CLASS_TYPE_BLOCK = 36;
    public static final int CLASS_CONSTRUCTOR = 40;
    public static final int CLASS_STATIC_INITIALIZER = 44;
    public static final int CLASS_INDEX = 48;
    public static final int CLASS_INIT_STATE = 52;
    public static final int CLASS_ENTRY_COUNTS = 56;
    /** Loaded classes: superclass name, later the statics holder. */
    public static final int CLASS_SUPERCLASS_NAME = 60;
    public static final int CLASS_STATICS = 60;
    /** Loaded classes: interface names, later the code blocks or the load error. */
    public static final int CLASS_INTERFACE_NAMES = 64;
    public static final int CLASS_CODE_BLOCKS = 64;
    public static final int CLASS_LOAD_ERROR = 64;
    public static final int CLASS_CONSTANT_POOL = 68;
    public static final int CLASS_FIELD_LIST = 76;
    public static final int CLASS_METHOD_LIST = 80;
    public static final int CLASS_RECORD_SIZE = 84;
    /** Image records: first row. */
    public static final int CLASS_ROWS = 60;
    public static final int ROW_SIZE = 16;
    /** The words of a row. */
    public static final int ROW_FLAGS = 0;
    public static final int ROW_KEY = 4;
    /** A method's code address; a field's offset, static slot address or constant. */
    public static final int ROW_VALUE = 8;
    /** A method's code size << 16 | virtual slot; a field constant's high word. */
    public static final int ROW_EXTRA = 12;

    // Class flags above the Java access flags.
    public static final int ACC_PUBLIC = 0x0001;
    public static final int ACC_PRIVATE = 0x0002;
    public static final int ACC_PROTECTED = 0x0004;
    public static final int ACC_STATIC = 0x0008;
    public static final int ACC_FINAL = 0x0010;
    public static final int ACC_SUPER = 0x0020;
    public static final int ACC_SYNCHRONIZED = 0x0020;
    public static final int ACC_VOLATILE = 0x0040;
    public static final int ACC_TRANSIENT = 0x0080;
    public static final int ACC_NATIVE = 0x0100;
    public static final int ACC_INTERFACE = 0x0200;
    public static final int ACC_ABSTRACT = 0x0400;
    public static final int ACC_STRICT = 0x0800;
    public static final int CLASS_PUBLIC_CONSTRUCTOR = 0x4000;
    public static final int CLASS_PRIVATE_CONSTRUCTOR = 0x8000;
    public static final int CLASS_VERIFIED = 0x00010000;
    public static final int CLASS_PREPARING = 0x00020000;
    public static final int CLASS_PREPARED = 0x00040000;
    public static final int CLASS_LINKED = 0x00080000;
    public static final int CLASS_INIT_STARTED = 0x00100000;
    public static final int CLASS_INITIALIZED = 0x00200000;
    public static final int CLASS_INSTANTIABLE = 0x00400000;
    public static final int CLASS_APPLICATION = 0x00800000;
    public static final int CLASS_PRIMITIVE = 0x01000000;
    public static final int CLASS_ARRAY = 0x02000000;
    public static final int CLASS_THROWABLE = 0x08000000;
    public static final int CLASS_FINALIZABLE = 0x10000000;
    public static final int CLASS_IMAGE = 0x20000000;
    public static final int CLASS_TYPE_BLOCK_BUILT = 0x40000000;
    public static final int CLASS_API = 0x80000000;
    /** Verified, prepared, linked, initialisation started and done: every image class. */
    public static final int CLASS_IMAGE_STATES = 0x003D0000;

    // Method row and record flags.
    public static final int METHOD_DISPATCHED = 0x00200000;
    public static final int METHOD_HAS_HANDLERS = 0x00010000;
    /** The method contains a call: its prologue checks the stack limit, its epilogue is a preemption point. */
    public static final int METHOD_CALLS = 0x00100000;
    public static final int METHOD_HAS_EXCEPTIONS = 0x00400000;
    public static final int METHOD_CONSTRUCTOR = 0x04000000;
    public static final int METHOD_STATIC_INITIALIZER = 0x10000000;
    public static final int METHOD_DIRECT_NATIVE = 0x20000000;
    public static final int METHOD_NATIVE_FRAME = 0x00800000;
    public static final int MEMBER_API = 0x80000000;
    public static final int NOT_VIRTUAL = 0xFFFF;

    // Field row and record flags.
    public static final int FIELD_INLINE_CONSTANT = 0x01000000;
    public static final int FIELD_INITIAL_VALUE = 0x04000000;

    // Type blocks.
    public static final int TB_CLASS = 0;
    public static final int TB_INTERFACE_TABLE = 4;
    public static final int TB_FIRST_SLOT = 8;
    public static final int TB_INSTANCE_SIZE = -4;
    /** The ancestor at depth d (1..4) is at word -1 - d. */
    public static final int TB_REFERENCE_MAP = -22;
    public static final int TB_ARRAY = 0x80000000;
    public static final int TB_ARRAY_OF_REFERENCES = 0x100;
    /** An interface-table node: the interface's class record, the next node (0 ends the chain), its slots. */
    public static final int ITABLE_NODE_INTERFACE = 0;
    public static final int ITABLE_NODE_NEXT = 4;

    // Strings (image and heap).
    public static final int STRING_VALUE = 12;
    public static final int STRING_OFFSET = 16;
    public static final int STRING_COUNT = 20;
    public static final int STRING_NEXT = 24;
    public static final int STRING_INTERNED = 28;
    public static final int STRING_IMAGE_MARK = 29;
    public static final int STRING_INSTANCE_SIZE = 30;

    // Throwables (the runtime sets the detail message of exceptions it makes without a constructor).
    public static final int THROWABLE_STACK_TRACE = 12;
    public static final int THROWABLE_MESSAGE = 16;

    private ObjectLayout() {
    }
}
