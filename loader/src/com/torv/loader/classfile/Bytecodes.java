package com.torv.loader.classfile;

/**
 * Instruction lengths and kinds of JVM bytecode, shared by everything that
 * walks method code.
 */
public final class Bytecodes {
    public static final int AASTORE = 0x53;
    public static final int GETSTATIC = 0xb2;
    public static final int PUTSTATIC = 0xb3;
    public static final int GOTO = 0xa7;
    public static final int INVOKEVIRTUAL = 0xb6;
    public static final int INVOKESPECIAL = 0xb7;
    public static final int INVOKEINTERFACE = 0xb9;
    public static final int INVOKESTATIC = 0xb8;
    public static final int NEW = 0xbb;
    public static final int JSR = 0xa8;
    public static final int RET = 0xa9;
    public static final int TABLESWITCH = 0xaa;
    public static final int LOOKUPSWITCH = 0xab;
    public static final int MONITORENTER = 0xc2;
    public static final int MONITOREXIT = 0xc3;
    public static final int WIDE = 0xc4;
    public static final int GOTO_W = 0xc8;
    public static final int JSR_W = 0xc9;

    /**
     * Length of each instruction, by opcode, as a digit; 0 for the
     * variable-length ones. A constant text rather than an array filled at
     * start-up: the class then has no static initialiser, so the calls of
     * the walks over code need no initialisation test. Public so that a hot
     * walk can read a fixed length in line (see length for the others).
     */
    public static final String LENGTH =
              "1111111111111111" // 00
            + "2323322222111111" // 10
            + "1111111111111111" // 20
            + "1111112222211111" // 30
            + "1111111111111111" // 40
            + "1111111111111111" // 50
            + "1111111111111111" // 60
            + "1111111111111111" // 70
            + "1111311111111111" // 80
            + "1111111113333333" // 90
            + "3333333332001111" // a0
            + "1133333335532311" // b0
            + "3311043355111111" // c0
            + "1111111111111111" // d0
            + "1111111111111111" // e0
            + "1111111111111111"; // f0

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
        int n = LENGTH.charAt(op) - '0';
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
