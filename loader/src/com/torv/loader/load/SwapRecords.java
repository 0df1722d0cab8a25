package com.torv.loader.load;

import com.torv.loader.classfile.ConstantPool;
import com.torv.vm.Memory;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;
import java.io.IOException;

/**
 * The swap file of the class loader: one record per defined class, written
 * when the class is defined, read back for each phase that needs it.
 * Counts and lengths are unsigned 16-bit little-endian, ints 32-bit
 * little-endian:
 *
 * <pre>
 * count                     the constant pool's count
 * tags                      count bytes
 * values                    count ints
 * per method, list order:   bytecode length, bytecode
 *                           handler-table length, its ints
 *                           stack-map length, its 16-bit characters
 *                           (absent parts: length 0)
 * </pre>
 *
 * The record's start is kept in the class record's constructor word until
 * the class is compiled. An I/O error fails the class with the error's
 * text; its parts are dropped all the same, so no later phase sees a class
 * without its bytecode.
 */
public final class SwapRecords {
    /** The writing side of the swap file. */
    public interface Output {
        /** Where the next byte written lands. */
        int position() throws IOException;

        void write(byte[] bytes, int offset, int length) throws IOException;
    }

    /** The reading side of the same file. */
    public interface Input {
        /** Reads exactly length bytes from position on. */
        void readFully(int position, byte[] bytes, int offset, int length) throws IOException;
    }

    private final Output output;
    private final Input input;
    private byte[] buffer = new byte[256];
    private int length;

    SwapRecords(Output output, Input input) {
        this.output = output;
        this.input = input;
    }

    /** Writes a defined class's record and drops what it holds. */
    void writeOut(int cls) {
        try {
            ConstantPool pool = poolOf(cls);
            length = 0;
            putHalf(pool.count);
            for (int i = 0; i < pool.count; i++) {
                putByte(pool.tags[i]);
            }
            for (int i = 0; i < pool.count; i++) {
                putInt(pool.values[i]);
            }
            for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
                byte[] code = m.bytecode;
                putHalf(code == null ? 0 : code.length);
                for (int i = 0; code != null && i < code.length; i++) {
                    putByte(code[i]);
                }
                int[] handlers = m.handlers;
                putHalf(handlers == null ? 0 : handlers.length);
                for (int i = 0; handlers != null && i < handlers.length; i++) {
                    putInt(handlers[i]);
                }
                char[] map = m.stackMap;
                putHalf(map == null ? 0 : map.length);
                for (int i = 0; map != null && i < map.length; i++) {
                    putHalf(map[i]);
                }
            }
            int start = output.position();
            output.write(buffer, 0, length);
            Memory.storeWord(cls + ObjectLayout.CLASS_CONSTRUCTOR, start);
        } catch (IOException e) {
            throw swapError(e);
        } finally {
            drop(cls);
        }
    }

    /** Reads a class's record back into its constant pool and methods. */
    void readBack(int cls) {
        if (Memory.loadWord(cls + ObjectLayout.CLASS_CONSTANT_POOL) != 0) {
            return;
        }
        try {
            int at = Memory.loadWord(cls + ObjectLayout.CLASS_CONSTRUCTOR);
            int count = readHalf(at);
            at += 2;
            byte[] tags = new byte[count];
            input.readFully(at, tags, 0, count);
            at += count;
            int[] values = new int[count];
            at = readInts(at, values);
            ConstantPool pool = new ConstantPool(cls, count, tags, values);
            Memory.storeWord(cls + ObjectLayout.CLASS_CONSTANT_POOL, Memory.addressOf(pool));
            for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
                int n = readHalf(at);
                at += 2;
                if (n > 0) {
                    m.bytecode = new byte[n];
                    input.readFully(at, m.bytecode, 0, n);
                    at += n;
                }
                n = readHalf(at);
                at += 2;
                if (n > 0) {
                    m.handlers = new int[n];
                    at = readInts(at, m.handlers);
                }
                n = readHalf(at);
                at += 2;
                if (n > 0) {
                    char[] map = new char[n];
                    for (int i = 0; i < n; i++) {
                        map[i] = (char) readHalf(at);
                        at += 2;
                    }
                    m.stackMap = map;
                }
            }
        } catch (IOException e) {
            drop(cls);
            throw swapError(e);
        }
    }

    /** Drops the swapped parts of a class from memory. */
    void drop(int cls) {
        Memory.storeWord(cls + ObjectLayout.CLASS_CONSTANT_POOL, 0);
        for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
            m.bytecode = null;
            m.handlers = null;
            m.stackMap = null;
        }
    }

    private static Error swapError(IOException e) {
        String text = e.getMessage();
        return new Error(text != null ? text : e.toString());
    }

    private static ConstantPool poolOf(int cls) {
        return (ConstantPool) Memory.objectAt(Memory.loadWord(cls + ObjectLayout.CLASS_CONSTANT_POOL));
    }

    private int readHalf(int at) throws IOException {
        input.readFully(at, scratch, 0, 2);
        return (scratch[0] & 0xFF) | (scratch[1] & 0xFF) << 8;
    }

    private final byte[] scratch = new byte[4];

    private int readInts(int at, int[] into) throws IOException {
        byte[] bytes = new byte[4 * into.length];
        input.readFully(at, bytes, 0, bytes.length);
        for (int i = 0; i < into.length; i++) {
            int b = 4 * i;
            into[i] = (bytes[b] & 0xFF) | (bytes[b + 1] & 0xFF) << 8 | (bytes[b + 2] & 0xFF) << 16 | bytes[b + 3] << 24;
        }
        return at + bytes.length;
    }

    private void putByte(int value) {
        if (length == buffer.length) {
            byte[] bigger = new byte[2 * buffer.length];
            System.arraycopy(buffer, 0, bigger, 0, length);
            buffer = bigger;
        }
        buffer[length++] = (byte) value;
    }

    private void putHalf(int value) {
        if ((value & ~0xFFFF) != 0) {
            throw new Error("swap record part too long: " + value);
        }
        putByte(value);
        putByte(value >> 8);
    }

    private void putInt(int value) {
        putByte(value);
        putByte(value >> 8);
        putByte(value >> 16);
        putByte(value >> 24);
    }
}
