package com.torv.loader.verify;

import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.classfile.ConstantPool;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.layout.ObjectLayout;

/**
 * One step of the verifier: checks the instruction at pc against the
 * current state, applies its effect and returns the next pc. Every operand
 * is checked to lie inside the code (41) before it is read, and a switch
 * never moves the pc backwards.
 */
final class Instructions {
    private static final int INT = VerifierState.INT;
    private static final int FLOAT = VerifierState.FLOAT;
    private static final int LONG = VerifierState.LONG;
    private static final int DOUBLE = VerifierState.DOUBLE;
    private static final int NULL = VerifierState.NULL;
    private static final int ANY = VerifierState.ANY_REFERENCE;

    /** The load and store kinds of the typed local instructions: int, long, float, double, reference. */
    private static final int[] KINDS = {INT, LONG, FLOAT, DOUBLE, ANY};
    /** newarray codes of the element types of iaload..saload and iastore..sastore; 0 for references. */
    private static final int[] ARRAY_CODES = {10, 11, 6, 7, 0, 8, 5, 9};
    private static final int[] ELEMENT_TYPES = {INT, LONG, FLOAT, DOUBLE, 0, INT, INT, INT};

    private final Verifier v;
    private final MemberChecks members;
    /** The primitive array classes by newarray code, and Object[]; found once per class. */
    private final int[] arrayClasses = new int[12];
    private int objectArray;

    Instructions(Verifier verifier) {
        v = verifier;
        members = new MemberChecks(verifier);
    }

    /** Forgets the array classes found for the previous class. */
    void forgetClasses() {
        for (int i = 0; i < arrayClasses.length; i++) {
            arrayClasses[i] = 0;
        }
        objectArray = 0;
    }

    /** Fails with 41 unless count bytes from pc lie inside the code. */
    private void need(int pc, int count) {
        if (pc + count > v.code.length) {
            throw v.fail(41);
        }
    }

    int step(int pc) {
        byte[] code = v.code;
        int op = code[pc] & 0xFF;
        // One switch over the opcode, compiled as a jump table, instead of a chain of range tests.
        switch (op) {
        case 0:
            return pc + 1;
        case 1:
            v.push(NULL);
            return pc + 1;
        case 2: case 3: case 4: case 5: case 6: case 7: case 8: // iconst_m1..iconst_5
            v.push(INT);
            return pc + 1;
        case 9: case 10: // lconst
            v.pushPair(LONG);
            return pc + 1;
        case 11: case 12: case 13: // fconst
            v.push(FLOAT);
            return pc + 1;
        case 14: case 15: // dconst
            v.pushPair(DOUBLE);
            return pc + 1;
        case 16: // bipush
            need(pc, 2);
            v.push(INT);
            return pc + 2;
        case 17: // sipush
            need(pc, 3);
            v.push(INT);
            return pc + 3;
        case 18: case 19: case 20:
            return constant(op, pc);
        case 21: case 22: case 23: case 24: case 25: // iload..aload
            need(pc, 2);
            load(op - 21, code[pc + 1] & 0xFF);
            return pc + 2;
        case 26: case 27: case 28: case 29: case 30: case 31: case 32: case 33:
        case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 41:
        case 42: case 43: case 44: case 45: // iload_0..aload_3
            load((op - 26) >> 2, (op - 26) & 3);
            return pc + 1;
        case 46: case 47: case 48: case 49: case 50: case 51: case 52: case 53:
            arrayLoad(op - 46);
            return pc + 1;
        case 54: case 55: case 56: case 57: case 58: // istore..astore
            need(pc, 2);
            store(op - 54, code[pc + 1] & 0xFF);
            return pc + 2;
        case 59: case 60: case 61: case 62: case 63: case 64: case 65: case 66:
        case 67: case 68: case 69: case 70: case 71: case 72: case 73: case 74:
        case 75: case 76: case 77: case 78: // istore_0..astore_3
            store((op - 59) >> 2, (op - 59) & 3);
            return pc + 1;
        case 79: case 80: case 81: case 82: case 83: case 84: case 85: case 86:
            arrayStore(op - 79);
            return pc + 1;
        case 87: case 88: case 89: case 90: case 91: case 92: case 93: case 94:
        case 95:
            stackOp(op);
            return pc + 1;
        case 96: case 97: case 98: case 99: case 100: case 101: case 102: case 103:
        case 104: case 105: case 106: case 107: case 108: case 109: case 110: case 111:
        case 112: case 113: case 114: case 115: case 116: case 117: case 118: case 119:
        case 120: case 121: case 122: case 123: case 124: case 125: case 126: case 127:
        case 128: case 129: case 130: case 131:
            arithmetic(op);
            return pc + 1;
        case 132: // iinc
            need(pc, 3);
            v.useLocal(code[pc + 1] & 0xFF, INT);
            v.storeLocal(code[pc + 1] & 0xFF, INT);
            return pc + 3;
        case 133: case 134: case 135: case 136: case 137: case 138: case 139: case 140:
        case 141: case 142: case 143: case 144: case 145: case 146: case 147:
            conversion(op);
            return pc + 1;
        case 148: case 149: case 150: case 151: case 152: { // lcmp, fcmpl/g, dcmpl/g
            int type = op == 148 ? LONG : op <= 150 ? FLOAT : DOUBLE;
            v.popType(type);
            v.popType(type);
            v.push(INT);
            return pc + 1;
        }
        case 153: case 154: case 155: case 156: case 157: case 158: case 159: case 160:
        case 161: case 162: case 163: case 164: case 165: case 166: case 198: case 199:
            need(pc, 3);
            if (op <= 158) {
                v.pop(INT);
            } else if (op <= 164) {
                v.pop(INT);
                v.pop(INT);
            } else if (op <= 166) {
                v.pop(ANY);
                v.pop(ANY);
            } else {
                v.pop(ANY);
            }
            v.checkBranch(pc, pc + (short) Bytecodes.half(code, pc + 1));
            return pc + 3;
        case 167: case 200: { // goto, goto_w
            need(pc, op == 167 ? 3 : 5);
            int offset = op == 167 ? (short) Bytecodes.half(code, pc + 1) : Bytecodes.word(code, pc + 1);
            v.checkBranch(pc, pc + offset);
            v.endsFlow();
            return pc + (op == 167 ? 3 : 5);
        }
        case 170: case 171:
            return tableOrLookup(op, pc);
        case 172: case 173: case 174: case 175: case 176: case 177:
            returns(op);
            v.endsFlow();
            return pc + 1;
        case 178: case 179: case 180: case 181:
            need(pc, 3);
            members.field(op, pc);
            return pc + 3;
        case 182: case 183: case 184: case 185:
            need(pc, op == 185 ? 5 : 3);
            members.invoke(op, pc);
            return pc + (op == 185 ? 5 : 3);
        default:
            return objects(op, pc);
        }
    }

    // --- constants and locals ----------------------------------------------------

    private int constant(int op, int pc) {
        int length = op == 18 ? 2 : 3;
        need(pc, length);
        int index = op == 18 ? v.code[pc + 1] & 0xFF : Bytecodes.half(v.code, pc + 1);
        ConstantPool pool = v.constantPool;
        if (index >= pool.count) {
            throw v.fail(120);
        }
        int tag = pool.tag(index);
        if (op == 20) {
            if (tag == ConstantPool.LONG) {
                v.pushPair(LONG);
            } else if (tag == ConstantPool.DOUBLE) {
                v.pushPair(DOUBLE);
            } else {
                throw v.fail(14);
            }
        } else if (tag == ConstantPool.STRING) {
            v.push(v.stringClass);
        } else if (tag == ConstantPool.INTEGER) {
            v.push(INT);
        } else if (tag == ConstantPool.FLOAT) {
            v.push(FLOAT);
        } else {
            throw v.fail(14);
        }
        return pc + length;
    }

    /** A typed load: kind 0 int, 1 long, 2 float, 3 double, 4 reference. */
    private void load(int kind, int index) {
        int type = KINDS[kind];
        if (type == LONG || type == DOUBLE) {
            v.useLocal(index, type);
            v.useLocal(index + 1, type == LONG ? VerifierState.LONG_2 : VerifierState.DOUBLE_2);
            v.pushPair(type);
        } else {
            v.push(v.useLocal(index, type));
        }
    }

    private void store(int kind, int index) {
        int type = KINDS[kind];
        if (type == LONG || type == DOUBLE) {
            v.popPair(type);
            v.storePair(index, type);
        } else {
            v.storeLocal(index, v.pop(type));
        }
    }

    // --- arrays ------------------------------------------------------------------

    private int arrayClass(int newarrayCode) {
        if (arrayClasses[newarrayCode] == 0) {
            arrayClasses[newarrayCode] = ClassRegistry.primitiveArrayClass(newarrayCode);
        }
        return arrayClasses[newarrayCode];
    }

    private int objectArray() {
        if (objectArray == 0) {
            objectArray = v.namedType("[Ljava.lang.Object;");
        }
        return objectArray;
    }

    private static boolean isArray(int type) {
        return type >= 16 && (type & 1) == 0 && (ClassRegistry.flagsOf(type) & ObjectLayout.CLASS_ARRAY) != 0;
    }

    /** The element type of an array type (null stays null). */
    private static int elementOf(int array) {
        return array == NULL ? NULL : VerifierState.classType(MemberLookup.superclassOf(array));
    }

    /** iaload..saload: which 0..7. */
    private void arrayLoad(int which) {
        v.pop(INT);
        if (which == 4) { // aaload
            int array = v.pop(v.objectClass);
            if (!v.isAssignable(array, objectArray())) {
                throw v.fail(16);
            }
            v.push(elementOf(array));
        } else if (which == 5) { // baload
            int array = v.pop(v.objectClass);
            if (array != NULL && array != arrayClass(8) && array != arrayClass(4)) {
                throw v.fail(15);
            }
            v.push(INT);
        } else {
            v.pop(arrayClass(ARRAY_CODES[which]));
            v.pushType(ELEMENT_TYPES[which]);
        }
    }

    /** iastore..sastore: which 0..7. */
    private void arrayStore(int which) {
        if (which == 4) { // aastore
            int value = v.popCategory1();
            v.pop(INT);
            int array = v.popCategory1();
            if (!v.isAssignable(value, v.objectClass) || !v.isAssignable(array, objectArray())) {
                throw v.fail(18);
            }
            int element = elementOf(array);
            if (array != NULL && (isArray(element) || isArray(value)) && !v.isAssignable(value, element)) {
                throw v.fail(18);
            }
        } else if (which == 5) { // bastore
            v.pop(INT);
            v.pop(INT);
            int array = v.pop(v.objectClass);
            if (array != NULL && array != arrayClass(8) && array != arrayClass(4)) {
                throw v.fail(17);
            }
        } else {
            v.popType(ELEMENT_TYPES[which]);
            v.pop(INT);
            v.pop(arrayClass(ARRAY_CODES[which]));
        }
    }

    // --- the stack -----------------------------------------------------------------

    private void stackOp(int op) {
        int a;
        int b;
        int c;
        int d;
        switch (op) {
        case 87: // pop
            v.popCategory1();
            return;
        case 88: // pop2
            v.popFirstWord();
            v.popSecondWord();
            return;
        case 89: // dup
            a = v.popCategory1();
            v.push(a);
            v.push(a);
            return;
        case 90: // dup_x1
            a = v.popCategory1();
            b = v.popCategory1();
            v.push(a);
            v.push(b);
            v.push(a);
            return;
        case 91: // dup_x2
            a = v.popCategory1();
            b = v.popFirstWord();
            c = v.popSecondWord();
            v.push(a);
            v.push(c);
            v.push(b);
            v.push(a);
            return;
        case 92: // dup2
            a = v.popFirstWord();
            b = v.popSecondWord();
            v.push(b);
            v.push(a);
            v.push(b);
            v.push(a);
            return;
        case 93: // dup2_x1
            a = v.popFirstWord();
            b = v.popSecondWord();
            c = v.popCategory1();
            v.push(b);
            v.push(a);
            v.push(c);
            v.push(b);
            v.push(a);
            return;
        case 94: // dup2_x2
            a = v.popFirstWord();
            b = v.popSecondWord();
            c = v.popFirstWord();
            d = v.popSecondWord();
            v.push(b);
            v.push(a);
            v.push(d);
            v.push(c);
            v.push(b);
            v.push(a);
            return;
        default: // swap
            a = v.popCategory1();
            b = v.popCategory1();
            v.push(a);
            v.push(b);
        }
    }

    // --- arithmetic and conversions --------------------------------------------------

    private static final int[] ARITHMETIC_TYPES = {INT, LONG, FLOAT, DOUBLE};

    private void arithmetic(int op) {
        if (op >= 120) { // shifts and logic
            int type = (op & 1) == 0 ? INT : LONG;
            if (op <= 125) { // ishl..lushr: the shift count is an int
                v.pop(INT);
            } else {
                v.popType(type);
            }
            v.popType(type);
            v.pushType(type);
            return;
        }
        int type = ARITHMETIC_TYPES[(op - 96) & 3];
        v.popType(type);
        if (op < 116) { // binary; ineg..dneg are unary
            v.popType(type);
        }
        v.pushType(type);
    }

    /** Source and destination types of i2l..i2s. */
    private static final int[] CONVERSIONS = {
        INT, LONG, INT, FLOAT, INT, DOUBLE, LONG, INT, LONG, FLOAT, LONG, DOUBLE,
        FLOAT, INT, FLOAT, LONG, FLOAT, DOUBLE, DOUBLE, INT, DOUBLE, LONG, DOUBLE, FLOAT,
        INT, INT, INT, INT, INT, INT,
    };

    private void conversion(int op) {
        int i = 2 * (op - 133);
        v.popType(CONVERSIONS[i]);
        v.pushType(CONVERSIONS[i + 1]);
    }

    // --- control -------------------------------------------------------------------

    private int tableOrLookup(int op, int pc) {
        byte[] code = v.code;
        int base = (pc + 4) & ~3;
        need(base, op == 170 ? 12 : 8);
        long end;
        if (op == 170) {
            int low = Bytecodes.word(code, base + 4);
            int high = Bytecodes.word(code, base + 8);
            if (low > high) {
                throw v.fail(26);
            }
            end = base + 12 + 4 * ((long) high - low + 1);
        } else {
            int pairs = Bytecodes.word(code, base + 4);
            if (pairs < 0) {
                throw v.fail(26);
            }
            end = base + 8 + 8 * (long) pairs;
        }
        if (end > code.length) {
            throw v.fail(41);
        }
        v.pop(INT);
        v.checkBranch(pc, pc + Bytecodes.word(code, base));
        if (op == 170) {
            for (int at = base + 12; at < end; at += 4) {
                v.checkBranch(pc, pc + Bytecodes.word(code, at));
            }
        } else {
            for (int at = base + 8; at < end; at += 8) {
                if (at > base + 8 && Bytecodes.word(code, at) <= Bytecodes.word(code, at - 8)) {
                    throw v.fail(13);
                }
                v.checkBranch(pc, pc + Bytecodes.word(code, at + 4));
            }
        }
        v.endsFlow();
        return (int) end;
    }

    private void returns(int op) {
        if (op == 177) {
            if (v.returnType != 0) {
                throw v.fail(31);
            }
            if (v.thisUninit != 0 && v.isInit(v.method.nameId)) {
                throw v.fail(32);
            }
            return;
        }
        int value;
        if (op == 176) {
            value = v.pop(v.objectClass);
        } else {
            value = KINDS[op - 172]; // int, long, float, double
            v.popType(value);
        }
        if (v.returnType == 0) {
            throw v.fail(29);
        }
        if (!v.isAssignable(value, v.returnType)) {
            throw v.fail(30);
        }
    }

    // --- objects -------------------------------------------------------------------

    private int objects(int op, int pc) {
        byte[] code = v.code;
        switch (op) {
        case 187: // new
            need(pc, 3);
            members.newObject(pc);
            return pc + 3;
        case 188: { // newarray
            need(pc, 2);
            int type = code[pc + 1] & 0xFF;
            if (type < 4 || type > 11) {
                throw v.fail(26);
            }
            v.pop(INT);
            v.push(arrayClass(type));
            return pc + 2;
        }
        case 189: { // anewarray
            need(pc, 3);
            int index = Bytecodes.half(code, pc + 1);
            int element = v.classConstant(index);
            v.pop(INT);
            v.push(element == VerifierState.FAILED ? element : arrayOf(index));
            return pc + 3;
        }
        case 190: { // arraylength
            int array = v.pop(v.objectClass);
            if (array != NULL && !isArray(array)) {
                throw v.fail(27);
            }
            v.push(INT);
            return pc + 1;
        }
        case 191: // athrow
            v.pop(v.throwableClass);
            v.endsFlow();
            return pc + 1;
        case 192: // checkcast
        case 193: { // instanceof
            need(pc, 3);
            int type = v.classConstant(Bytecodes.half(code, pc + 1));
            v.pop(v.objectClass);
            v.push(op == 192 ? type : INT);
            return pc + 3;
        }
        case 194: // monitorenter
        case 195: // monitorexit
            v.pop(v.objectClass);
            return pc + 1;
        case 196:
            return wide(pc);
        case 197: { // multianewarray
            need(pc, 4);
            int index = Bytecodes.half(code, pc + 1);
            int type = v.classConstant(index);
            int dimensions = code[pc + 3] & 0xFF;
            String name = v.constantPool.className(index);
            int depth = 0;
            while (depth < name.length() && name.charAt(depth) == '[') {
                depth++;
            }
            if (dimensions == 0 || depth < dimensions) {
                throw v.fail(28);
            }
            for (int i = 0; i < dimensions; i++) {
                v.pop(INT);
            }
            v.push(type);
            return pc + 4;
        }
        default: // jsr, ret, jsr_w, 186, and every opcode above 200
            throw v.fail(26);
        }
    }

    /** The array class of anewarray's element, FAILED when it cannot be made. */
    private int arrayOf(int index) {
        try {
            return VerifierState.classType(v.constantPool.arrayClassOf(index));
        } catch (OutOfMemoryError e) {
            throw e;
        } catch (Error e) {
            return VerifierState.FAILED;
        }
    }

    private int wide(int pc) {
        need(pc, 2);
        int op = v.code[pc + 1] & 0xFF;
        if (op == 132) { // iinc
            need(pc, 6);
            int index = Bytecodes.half(v.code, pc + 2);
            v.useLocal(index, INT);
            v.storeLocal(index, INT);
            return pc + 6;
        }
        if (op >= 21 && op <= 25) {
            need(pc, 4);
            load(op - 21, Bytecodes.half(v.code, pc + 2));
            return pc + 4;
        }
        if (op >= 54 && op <= 58) {
            need(pc, 4);
            store(op - 54, Bytecodes.half(v.code, pc + 2));
            return pc + 4;
        }
        throw v.fail(26);
    }
}
