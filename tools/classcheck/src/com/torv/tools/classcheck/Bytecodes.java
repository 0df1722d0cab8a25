package com.torv.tools.classcheck;

/** Instruction lengths and branch kinds of JVM bytecode, as far as the checker needs them. */
final class Bytecodes {
    static final int JSR = 0xa8;
    static final int RET = 0xa9;
    static final int TABLESWITCH = 0xaa;
    static final int LOOKUPSWITCH = 0xab;
    static final int WIDE = 0xc4;
    static final int JSR_W = 0xc9;

    /** Length of each fixed-size instruction; 0 marks the variable-length ones. */
    private static final byte[] LENGTH = new byte[256];

    static {
        java.util.Arrays.fill(LENGTH, (byte) 1);
        set(2, 0x10);                                 // bipush
        set(3, 0x11);                                 // sipush
        set(2, 0x12);                                 // ldc
        set(3, 0x13, 0x14);                           // ldc_w, ldc2_w
        for (int op = 0x15; op <= 0x19; op++) set(2, op);   // loads with index
        for (int op = 0x36; op <= 0x3a; op++) set(2, op);   // stores with index
        set(3, 0x84);                                 // iinc
        for (int op = 0x99; op <= 0xa8; op++) set(3, op);   // if*, goto, jsr
        set(2, 0xa9);                                 // ret
        set(0, TABLESWITCH, LOOKUPSWITCH, WIDE);
        for (int op = 0xb2; op <= 0xb8; op++) set(3, op);   // field access, invokes
        set(5, 0xb9);                                 // invokeinterface
        set(5, 0xba);                                 // invokedynamic
        set(3, 0xbb);                                 // new
        set(2, 0xbc);                                 // newarray
        set(3, 0xbd, 0xc0, 0xc1);                     // anewarray, checkcast, instanceof
        set(4, 0xc5);                                 // multianewarray
        set(3, 0xc6, 0xc7);                           // ifnull, ifnonnull
        set(5, 0xc8, 0xc9);                           // goto_w, jsr_w
    }

    private static void set(int length, int... ops) {
        for (int op : ops) LENGTH[op] = (byte) length;
    }

    static boolean isBranch(int op) {
        return (op >= 0x99 && op <= 0xa8) || op == TABLESWITCH || op == LOOKUPSWITCH
                || op == 0xc6 || op == 0xc7 || op == 0xc8 || op == JSR_W;
    }

    /** Length of the instruction at pc; throws when it runs past the end of the code. */
    static int length(byte[] code, int pc) {
        int op = code[pc] & 0xFF;
        int n = LENGTH[op];
        if (n == 0) {
            if (op == WIDE) {
                n = ((code[pc + 1] & 0xFF) == 0x84) ? 6 : 4;
            } else {
                int base = (pc + 4) & ~3;              // operands are 4-byte aligned
                if (op == TABLESWITCH) {
                    int low = word(code, base + 4), high = word(code, base + 8);
                    n = base - pc + 12 + 4 * (high - low + 1);
                } else {
                    n = base - pc + 8 + 8 * word(code, base + 4);
                }
            }
        }
        if (n <= 0 || pc + n > code.length) {
            throw new IllegalArgumentException("instruction at " + pc + " runs past the code");
        }
        return n;
    }

    private static int word(byte[] code, int at) {
        return (code[at] << 24) | ((code[at + 1] & 0xFF) << 16) | ((code[at + 2] & 0xFF) << 8) | (code[at + 3] & 0xFF);
    }

    private Bytecodes() {}
}
