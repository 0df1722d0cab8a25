package com.torv.loader.classfile;

/**
 * Instruction lengths and kinds of JVM bytecode, shared by everything that
 * walks method code.
 */
public final class Bytecodes {
    public static final int GETSTATIC = 0xb2;
    public static final int PUTSTATIC = 0xb3;
    public static final int INVOKESTATIC = 0xb8;
    public static final int NEW = 0xbb;
    public static final int JSR = 0xa8;
    public static final int RET = 0xa9;
    public static final int TABLESWITCH = 0xaa;
    public static final int LOOKUPSWITCH = 0xab;
    public static final int WIDE = 0xc4;
    public static final int GOTO_W = 0xc8;
    public static final int JSR_W = 0xc9;

    /** Length of each instruction, by opcode; 0 for the variable-length ones. */
    private static final byte[] LENGTH = new byte[256];

    static {
        for (int op = 0; op < 256; op++) {
            LENGTH[op] = 1;
        }
        LENGTH[0x10] = 2;                                   // bipush
        LENGTH[0x11] = 3;                                   // sipush
        LENGTH[0x12] = 2;                                   // ldc
        LENGTH[0x13] = 3;                                   // ldc_w
        LENGTH[0x14] = 3;                                   // ldc2_w
        fill(0x15, 0x19, 2);                                // loads with a local index
        fill(0x36, 0x3a, 2);                                // stores with a local index
        LENGTH[0x84] = 3;                                   // iinc
        fill(0x99, 0xa8, 3);                                // if*, goto, jsr
        LENGTH[RET] = 2;
        LENGTH[TABLESWITCH] = 0;
        LENGTH[LOOKUPSWITCH] = 0;
        fill(0xb2, 0xb8, 3);                                // field access and invokes
        LENGTH[0xb9] = 5;                                   // invokeinterface
        LENGTH[0xba] = 5;                                   // invokedynamic (never valid here)
        LENGTH[NEW] = 3;
        LENGTH[0xbc] = 2;                                   // newarray
        LENGTH[0xbd] = 3;                                   // anewarray
        LENGTH[0xc0] = 3;                                   // checkcast
        LENGTH[0xc1] = 3;                                   // instanceof
        LENGTH[WIDE] = 0;
        LENGTH[0xc5] = 4;                                   // multianewarray
        LENGTH[0xc6] = 3;                                   // ifnull
        LENGTH[0xc7] = 3;                                   // ifnonnull
        LENGTH[GOTO_W] = 5;
        LENGTH[JSR_W] = 5;
    }

    private static void fill(int first, int last, int length) {
        for (int op = first; op <= last; op++) {
            LENGTH[op] = (byte) length;
        }
    }

    /** True for every instruction that can transfer control other than by falling through. */
    public static boolean isBranch(int op) {
        return (op >= 0x99 && op <= JSR) || op == TABLESWITCH || op == LOOKUPSWITCH
                || op == 0xc6 || op == 0xc7 || op == GOTO_W || op == JSR_W;
    }

    /**
     * Length of the instruction at pc, or -1 when it is malformed or runs past
     * the end of the code.
     */
    public static int length(byte[] code, int pc) {
        int op = code[pc] & 0xFF;
        int n = LENGTH[op];
        if (n == 0) {
            if (op == WIDE) {
                if (pc + 1 >= code.length) {
                    return -1;
                }
                n = (code[pc + 1] & 0xFF) == 0x84 ? 6 : 4;
            } else {
                int base = (pc + 4) & ~3;                   // operands are 4-byte aligned
                if (base + (op == TABLESWITCH ? 12 : 8) > code.length) {
                    return -1;
                }
                long words;
                if (op == TABLESWITCH) {
                    words = 3 + ((long) word(code, base + 8) - word(code, base + 4) + 1);
                } else {
                    words = 2 + 2 * (long) word(code, base + 4);
                }
                if (words < 2 || base - pc + 4 * words > code.length - pc) {
                    return -1;
                }
                n = (int) (base - pc + 4 * words);
            }
        }
        return pc + n <= code.length ? n : -1;
    }

    /** The big-endian word at an offset. */
    public static int word(byte[] code, int at) {
        return (code[at] << 24) | ((code[at + 1] & 0xFF) << 16) | ((code[at + 2] & 0xFF) << 8) | (code[at + 3] & 0xFF);
    }

    /** The unsigned big-endian halfword at an offset. */
    public static int half(byte[] code, int at) {
        return ((code[at] & 0xFF) << 8) | (code[at + 1] & 0xFF);
    }

    private Bytecodes() {
    }
}
