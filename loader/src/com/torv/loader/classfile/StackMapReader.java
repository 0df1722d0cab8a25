package com.torv.loader.classfile;

import com.torv.vm.classes.LinkContext;
import com.torv.vm.classes.MethodInfo;

/**
 * Reads the StackMap attribute of a Code attribute into the char array the
 * compiler walks (MethodInfo.stackMap). Faults raise the class-format error
 * of the class being read.
 *
 * <pre>
 * StackMap   u2 n, n frames: u2 offset, locals list, stack list;
 *            list: u2 count, count items: u1 tag 0..8,
 *            tag 7 followed by u2 class, tag 8 by u2 offset of the new
 * </pre>
 *
 * The array, for n frames:
 *
 * <pre>
 * [0]                   n
 * [1 .. n]              bytecode offset of each frame, in attribute order
 * [n + 1 + 2i]          index of frame i's locals list, 0 when empty
 * [n + 2 + 2i]          index of frame i's stack list, 0 when empty
 * [3n + 1 ..]           the lists: a count, then that many items
 *
 * item  0 Top, 1 Integer, 2 Float, 3 Double, 4 Long, 5 Null, 6 UninitializedThis,
 *       7 + constant index     an object of that class (index below 0x7FF9)
 *       0x8000 + offset        an uninitialized object made by the new at offset
 *                              (offset below 0x8000)
 * </pre>
 *
 * A list equal to one stored before is not stored again: its index names
 * the earlier one. Lists are stored only while their index fits a char.
 */
final class StackMapReader {
    private static final int FIRST_OBJECT_ITEM = 7;
    private static final int FIRST_UNINITIALIZED_ITEM = 0x8000;

    /**
     * Reads a StackMap attribute of the method whose Code is being read (its
     * max_locals and max_stack bound the lists) into the array form above.
     */
    static char[] read(ClassFileStream in, MethodInfo method) {
        int frames = in.readU2();
        // Each frame takes at least its offset and two list counts.
        if (frames * 6 > in.remaining()) {
            throw LinkContext.formatError();
        }
        int size = 8 * frames + 1;
        char[] map = in.scratch;
        if (map == null || map.length < size) {
            map = new char[size];
        }
        map[0] = (char) frames;
        int lists = 3 * frames + 1;
        int used = lists;
        for (int i = 0; i < frames; i++) {
            map[i + 1] = (char) in.readU2();
            for (int which = 0; which < 2; which++) {
                int limit = which == 0 ? method.maxLocals : method.maxStack;
                int count = in.readU2();
                if (count > limit) {
                    throw LinkContext.formatError();
                }
                int index = 0;
                if (count > 0) {
                    int needed = used + 1 + count;
                    if (needed > map.length) {
                        char[] bigger = new char[Math.max(needed, 2 * map.length)];
                        System.arraycopy(map, 0, bigger, 0, used);
                        map = bigger;
                    }
                    map[used] = (char) count;
                    for (int k = 1; k <= count; k++) {
                        int item = readItem(in);
                        if (item == 3 || item == 4) {
                            limit--;
                        }
                        map[used + k] = (char) item;
                    }
                    if (count > limit) {
                        throw LinkContext.formatError();
                    }
                    index = sharedList(map, lists, used);
                    if (index == used) {
                        // List indices are chars.
                        if (used > 0xFFFF) {
                            throw LinkContext.formatError();
                        }
                        used = needed;
                    }
                }
                map[frames + 1 + 2 * i + which] = (char) index;
            }
        }
        in.scratch = map;
        char[] result = new char[used];
        System.arraycopy(map, 0, result, 0, used);
        return result;
    }

    private static int readItem(ClassFileStream in) {
        int tag = in.readU1();
        if (tag == 7) {
            int index = in.readU2();
            if (index >= FIRST_UNINITIALIZED_ITEM - FIRST_OBJECT_ITEM) {
                throw LinkContext.formatError();
            }
            return FIRST_OBJECT_ITEM + index;
        }
        if (tag == 8) {
            int offset = in.readU2();
            if (offset >= 0x10000 - FIRST_UNINITIALIZED_ITEM) {
                throw LinkContext.formatError();
            }
            return FIRST_UNINITIALIZED_ITEM + offset;
        }
        if (tag > 8) {
            throw LinkContext.formatError();
        }
        return tag;
    }

    /** The index of a stored list equal to the one just written at index at; at when none is. */
    private static int sharedList(char[] map, int from, int at) {
        int count = map[at];
        for (int list = from; list < at; list += map[list] + 1) {
            if (map[list] != count) {
                continue;
            }
            int k = 1;
            while (k <= count && map[list + k] == map[at + k]) {
                k++;
            }
            if (k > count) {
                return list;
            }
        }
        return at;
    }

    private StackMapReader() {
    }
}
