package com.torv.loader.load;

import com.torv.loader.classfile.ConstantPool;
import com.torv.loader.image.Sha256;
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
 *
 * The file lies where others may write, so each record's length and
 * SHA-256 stay in memory; a record is read back whole, in one read, and a
 * record whose bytes no longer match fails its class: no phase works on
 * bytes that an earlier phase did not see.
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
    private final Sha256 sha = new Sha256();
    /** The records written, in ascending start order: start, length and digest of each. */
    private int[] starts = new int[16];
    private int[] lengths = new int[16];
    private byte[][] digests = new byte[16][];
    private int records;
    /** The record being read back and the read position inside it. */
    private byte[] record;
    private int cursor;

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
            remember(start);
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
            record = fetch(Memory.loadWord(cls + ObjectLayout.CLASS_CONSTRUCTOR));
            cursor = 0;
            int count = half();
            byte[] tags = new byte[count];
            bytes(tags);
            int[] values = new int[count];
            ints(values);
            ConstantPool pool = new ConstantPool(cls, count, tags, values);
            Memory.storeWord(cls + ObjectLayout.CLASS_CONSTANT_POOL, Memory.addressOf(pool));
            for (MethodInfo m = MemberLookup.methodList(cls); m != null; m = m.next) {
                int n = half();
                if (n > 0) {
                    m.bytecode = new byte[n];
                    bytes(m.bytecode);
                }
                n = half();
                if (n > 0) {
                    m.handlers = new int[n];
                    ints(m.handlers);
                }
                n = half();
                if (n > 0) {
                    char[] map = new char[n];
                    for (int i = 0; i < n; i++) {
                        map[i] = (char) half();
                    }
                    m.stackMap = map;
                }
            }
            if (cursor != record.length) {
                throw new IOException("swap record of another class");
            }
        } catch (IOException e) {
            drop(cls);
            throw swapError(e);
        } finally {
            record = null;
        }
    }

    /** Keeps the length and digest of the record just written at start. */
    private void remember(int start) {
        if (records > 0 && start - starts[records - 1] <= 0) {
            throw new Error("swap file written out of order");
        }
        if (records == starts.length) {
            int n = 2 * records;
            int[] s = new int[n];
            int[] l = new int[n];
            byte[][] d = new byte[n][];
            System.arraycopy(starts, 0, s, 0, records);
            System.arraycopy(lengths, 0, l, 0, records);
            System.arraycopy(digests, 0, d, 0, records);
            starts = s;
            lengths = l;
            digests = d;
        }
        sha.update(buffer, 0, length);
        starts[records] = start;
        lengths[records] = length;
        digests[records] = sha.digest();
        records++;
    }

    /** The record written at start, read in one piece and checked against its digest. */
    private byte[] fetch(int start) throws IOException {
        int low = 0;
        int high = records - 1;
        while (low <= high) {
            int mid = (low + high) >>> 1;
            if (starts[mid] == start) {
                byte[] bytes = new byte[lengths[mid]];
                input.readFully(start, bytes, 0, bytes.length);
                sha.update(bytes, 0, bytes.length);
                byte[] digest = sha.digest();
                byte[] expected = digests[mid];
                int differ = 0;
                for (int i = 0; i < digest.length; i++) {
                    differ |= digest[i] ^ expected[i];
                }
                if (differ != 0) {
                    throw new IOException("swap record changed on disk");
                }
                return bytes;
            }
            if (starts[mid] - start < 0) {
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        throw new IOException("no swap record at " + start);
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

    private int half() throws IOException {
        need(2);
        int value = (record[cursor] & 0xFF) | (record[cursor + 1] & 0xFF) << 8;
        cursor += 2;
        return value;
    }

    private void bytes(byte[] into) throws IOException {
        need(into.length);
        System.arraycopy(record, cursor, into, 0, into.length);
        cursor += into.length;
    }

    private void ints(int[] into) throws IOException {
        need(4 * into.length);
        for (int i = 0; i < into.length; i++) {
            int b = cursor + 4 * i;
            into[i] = (record[b] & 0xFF) | (record[b + 1] & 0xFF) << 8 | (record[b + 2] & 0xFF) << 16
                    | record[b + 3] << 24;
        }
        cursor += 4 * into.length;
    }

    private void need(int count) throws IOException {
        if (count > record.length - cursor) {
            throw new IOException("swap record cut short");
        }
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
