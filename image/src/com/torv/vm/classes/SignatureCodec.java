package com.torv.vm.classes;

import com.torv.vm.layout.ObjectLayout;

/**
 * Method descriptors as strings of 4-bit type codes, and their signature ids.
 *
 * <pre>
 * code  in a signature          code  in a signature
 *  0    java.lang.Object          8   byte
 *  1    java.lang.String          9   short
 *  2    int[]                    10   int
 *  3    byte[]                   11   long
 *  4    boolean                  12   char[]
 *  5    char                     13   void
 *  6    float                    14   end mark
 *  7    double                   15   escape, a class number follows:
 *                                       15 n2 n1 n0          number 0..0xEFF
 *                                       15 15 n3 n2 n1 n0    16-bit number (loaded classes)
 * </pre>
 *
 * A signature is its argument types, then the result type, then the end mark
 * unless the result is void. Nibbles fill each byte low half first. At most
 * three nibbles, or four whose last is the end mark (dropped), are carried in
 * the id itself:
 *
 * <pre>
 * id = 0xF000 | nibble 2 << 8 | nibble 1 << 4 | nibble 0
 * </pre>
 *
 * Longer ones are the bytes of an entry of the signature table, whose id they
 * get. Ids are signed 16-bit values; a class that cannot be looked up while a
 * descriptor is compacted is written as the number -32768.
 *
 * Decoding ({@link #start}, {@link #next}) yields primitive codes 4..11, class
 * numbers (the codes 0-3 and 12 stand for the class numbers of their classes),
 * 0 for a void result and then 14. One instance encodes for the loader; a
 * decoder is a fresh instance, or any instance between encodings.
 */
public final class SignatureCodec {
    public static final int OBJECT = 0;
    public static final int STRING = 1;
    public static final int INT_ARRAY = 2;
    /** What the descriptor-character mapping gives for every reference type. */
    public static final int REFERENCE = 2;
    public static final int BYTE_ARRAY = 3;
    public static final int BOOLEAN = 4;
    public static final int CHAR = 5;
    public static final int FLOAT = 6;
    public static final int DOUBLE = 7;
    public static final int BYTE = 8;
    public static final int SHORT = 9;
    public static final int INT = 10;
    public static final int LONG = 11;
    public static final int CHAR_ARRAY = 12;
    public static final int VOID = 13;
    public static final int END = 14;
    public static final int ESCAPE = 15;
    /** Stands for a class that could not be looked up. */
    public static final int BAD_CLASS = -32768;

    private static final int INLINE = 0xF000;
    /** 255 argument types and a result of up to six nibbles each, and the end mark. */
    private static final int BUFFER_SIZE = 771;

    /** Classes the codes 0, 1, 2, 3 and 12 stand for, in that order. */
    private static final String[] CODED_CLASSES = {
        "java.lang.Object", "java.lang.String", "[I", "[B", "[C"
    };
    /** Their class numbers, each fetched on first need; 0 until then. */
    private static final int[] codedNumbers = new int[CODED_CLASSES.length];

    private byte[] buffer;
    /** Encoding: the byte being filled. Decoding: the signature's length in bytes. */
    private int position;
    private boolean half;
    private boolean isVoid;
    private int signature;
    /** Decoding: index of the next nibble; -1 once the end was reached. */
    private int nibble;

    /** The code of a descriptor character: 4..11 for primitives, 2 for 'L' and '[', else 0. */
    public static int typeCode(char descriptor) {
        switch (descriptor) {
        case 'Z':
            return BOOLEAN;
        case 'C':
            return CHAR;
        case 'F':
            return FLOAT;
        case 'D':
            return DOUBLE;
        case 'B':
            return BYTE;
        case 'S':
            return SHORT;
        case 'I':
            return INT;
        case 'J':
            return LONG;
        case 'L':
        case '[':
            return REFERENCE;
        default:
            return 0;
        }
    }

    // --- encoding ------------------------------------------------------------

    /** The signature id of a method descriptor written with '.' between package names. */
    public int encode(String descriptor) {
        if (buffer == null) {
            buffer = new byte[BUFFER_SIZE];
        }
        position = 0;
        half = false;
        isVoid = false;
        buffer[1] = 0;
        int length = descriptor.length();
        if (length == 0 || descriptor.charAt(0) != '(') {
            throw LinkContext.formatError();
        }
        int i = 1;
        while (i < length && descriptor.charAt(i) != ')') {
            i = encodeType(descriptor, i);
        }
        if (i + 1 >= length) {
            throw LinkContext.formatError();
        }
        if (encodeType(descriptor, i + 1) != length) {
            throw LinkContext.formatError();
        }
        if (!isVoid) {
            putNibble(END);
        }
        int nibbles = 2 * position + (half ? 1 : 0);
        if (nibbles <= 3 || (nibbles == 4 && !isVoid)) {
            return (short) (INLINE | (buffer[1] & 0x0F) << 8 | (buffer[0] & 0xFF));
        }
        int bytes = position + (half ? 1 : 0);
        return (short) SymbolTable.signatures().lookup(buffer, bytes, true);
    }

    /** Encodes the type that starts at index i; returns the index after it. */
    private int encodeType(String descriptor, int i) {
        char c = descriptor.charAt(i);
        int code = typeCode(c);
        if (code >= BOOLEAN) {
            putNibble(code);
            return i + 1;
        }
        if (code == 0) {
            putNibble(VOID);
            isVoid = true;
            return i + 1;
        }
        int end;
        String name;
        if (c == '[') {
            if (i + 1 >= descriptor.length()) {
                throw LinkContext.formatError();
            }
            char element = descriptor.charAt(i + 1);
            if (element == 'I' || element == 'B' || element == 'C') {
                putNibble(element == 'I' ? INT_ARRAY : element == 'B' ? BYTE_ARRAY : CHAR_ARRAY);
                return i + 2;
            }
            end = i + 1;
            while (end < descriptor.length() && descriptor.charAt(end) == '[') {
                end++;
            }
            if (end >= descriptor.length()) {
                throw LinkContext.formatError();
            }
            if (descriptor.charAt(end) == 'L') {
                end = classNameEnd(descriptor, end) + 1;
            } else if (typeCode(descriptor.charAt(end)) >= BOOLEAN) {
                end++;
            } else {
                throw LinkContext.formatError();
            }
            name = descriptor.substring(i, end);
        } else {
            int semicolon = classNameEnd(descriptor, i);
            name = descriptor.substring(i + 1, semicolon);
            end = semicolon + 1;
        }
        putClass(classNumber(name));
        return end;
    }

    /** Index of the ';' that ends the class name after the 'L' at index i. */
    private static int classNameEnd(String descriptor, int i) {
        int semicolon = i + 1;
        while (semicolon < descriptor.length() && descriptor.charAt(semicolon) != ';') {
            semicolon++;
        }
        if (semicolon == descriptor.length() || semicolon == i + 1) {
            throw LinkContext.formatError();
        }
        return semicolon;
    }

    /** The number of a named class through the sink's linking lookup; -32768 when that fails. */
    private static int classNumber(String name) {
        int cls;
        try {
            cls = ClassRegistry.lookupClass(name);
        } catch (Error e) {
            return BAD_CLASS;
        }
        return cls == 0 ? BAD_CLASS : ClassRegistry.numberOf(cls);
    }

    private void putClass(int number) {
        if (number != BAD_CLASS && number == codedNumber(OBJECT)) {
            putNibble(OBJECT);
        } else if (number != BAD_CLASS && number == codedNumber(STRING)) {
            putNibble(STRING);
        } else if ((number & 0x7FFFFF00) < 0xF00) {
            putNibble(ESCAPE);
            putNibble(number >> 8);
            putNibble(number >> 4);
            putNibble(number);
        } else {
            putNibble(ESCAPE);
            putNibble(ESCAPE);
            putNibble(number >> 12);
            putNibble(number >> 8);
            putNibble(number >> 4);
            putNibble(number);
        }
    }

    private void putNibble(int value) {
        if (position >= BUFFER_SIZE) {
            throw LinkContext.formatError();
        }
        value &= 0x0F;
        if (!half) {
            buffer[position] = (byte) value;
            half = true;
        } else {
            buffer[position] |= (byte) (value << 4);
            position++;
            half = false;
        }
    }

    // --- decoding ------------------------------------------------------------

    /** Starts decoding a signature id. */
    public void start(int id) {
        signature = id & 0xFFFF;
        nibble = 0;
        if ((signature & INLINE) == INLINE) {
            return;
        }
        if (buffer == null) {
            buffer = new byte[BUFFER_SIZE];
        }
        int length = SymbolTable.signatures().getBytes(signature, buffer);
        if (length < 0 || length > BUFFER_SIZE) {
            throw new IllegalArgumentException("no signature 0x" + Integer.toHexString(signature));
        }
        position = length;
    }

    /**
     * The next type: a primitive code 4..11, a class number, 0 for a void
     * result, then 14 (and 14 again on every later call). A void result ends
     * the signature as the end mark does.
     */
    public int next() {
        // The first nibble, most types whole, without the call (nextNibble in line).
        int index = nibble;
        int code = END;
        if (index >= 0) {
            nibble = index + 1;
            int id = signature;
            if ((id & INLINE) == INLINE) {
                if (index < 3) {
                    code = id >> (4 * index) & 0x0F;
                }
            } else if (index < 2 * position) {
                code = buffer[index >> 1] >> (4 * (index & 1)) & 0x0F;
            }
        }
        if (code == ESCAPE) {
            int first = nextNibble();
            if (first == ESCAPE) {
                int number = nextNibble() << 12;
                number |= nextNibble() << 8;
                number |= nextNibble() << 4;
                return (short) (number | nextNibble());
            }
            int number = first << 8;
            number |= nextNibble() << 4;
            return number | nextNibble();
        }
        switch (code) {
        case OBJECT:
        case STRING:
        case INT_ARRAY:
        case BYTE_ARRAY:
        case CHAR_ARRAY:
            return codedNumber(code);
        case VOID:
            nibble = -1;
            return 0;
        case END:
            nibble = -1;
            return END;
        default:
            return code;
        }
    }

    /** The next nibble, 14 past the end; every read stays inside the signature. */
    private int nextNibble() {
        int index = nibble;
        if (index < 0) {
            return END;
        }
        nibble = index + 1;
        if ((signature & INLINE) == INLINE) {
            return index < 3 ? signature >> (4 * index) & 0x0F : END;
        }
        return index < 2 * position ? buffer[index >> 1] >> (4 * (index & 1)) & 0x0F : END;
    }

    /**
     * The descriptor text of a signature id, for messages: "(" + arguments +
     * ")" + result, class names with '.'. Decodes with a fresh instance.
     */
    public static String text(int id) {
        SignatureCodec decoder = new SignatureCodec();
        decoder.start(id);
        StringBuffer text = new StringBuffer("(");
        String last = null;
        for (int type = decoder.next(); type != END; type = decoder.next()) {
            if (last != null) {
                text.append(last);
            }
            last = typeText(type);
        }
        text.append(')');
        if (last != null) {
            text.append(last);
        }
        return text.toString();
    }

    private static String typeText(int type) {
        switch (type) {
        case 0:
            return "V";
        case BOOLEAN:
            return "Z";
        case CHAR:
            return "C";
        case FLOAT:
            return "F";
        case DOUBLE:
            return "D";
        case BYTE:
            return "B";
        case SHORT:
            return "S";
        case INT:
            return "I";
        case LONG:
            return "J";
        default:
            break;
        }
        int cls = type >= 16 || type < 0 ? ClassRegistry.getClassById(type) : 0;
        if (cls == 0) {
            return type == BAD_CLASS ? "Lcom.torv.BAD_CLASS;" : "Lcom.torv.UNKNOWN_CLASS;";
        }
        String name = ClassRegistry.nameOf(cls);
        if (name == null) {
            name = "SystemClass" + type;
        }
        return (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_ARRAY) != 0 ? name : "L" + name + ";";
    }

    /**
     * Forgets the class numbers of the coded classes, for a new class table
     * (the image builder, or a test, that sets up another image).
     */
    public static void resetClassNumbers() {
        // At boot this runs before the static initialisers: the table may not exist yet.
        if (codedNumbers == null) {
            return;
        }
        for (int i = 0; i < codedNumbers.length; i++) {
            codedNumbers[i] = 0;
        }
    }

    /** The class number that the code 0, 1, 2, 3 or 12 stands for, fetched on first need. */
    private static int codedNumber(int code) {
        int index = code == CHAR_ARRAY ? 4 : code;
        int number = codedNumbers[index];
        if (number == 0) {
            int cls = ClassRegistry.findClass(CODED_CLASSES[index], true);
            if (cls == 0) {
                throw new Error("no class " + CODED_CLASSES[index]);
            }
            number = ClassRegistry.numberOf(cls);
            codedNumbers[index] = number;
        }
        return number;
    }
}
