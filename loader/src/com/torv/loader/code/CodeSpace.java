package com.torv.loader.code;

import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;

/**
 * The pinned blocks that the code and data of a compiled suite live in. One
 * process-wide table serves every code space, so blocks freed by one suite
 * are reused by the next; a code space is one owner in it, and the table
 * holds at most 512 owned blocks, which bounds what compiled suites take of
 * the heap.
 *
 * A block is a pinned byte[] made by {@link SuiteServices}; it is known by
 * the address of its first data byte. Freed 8192-byte blocks (pages) stay
 * in the table, gathered at its start, and are handed to the next owner as
 * they are, without clearing.
 */
public class CodeSpace {
    /** Owned blocks at most, over every code space. */
    public static final int MAX_BLOCKS = 512;
    /** The size of a page, the block that outlives its owner. */
    public static final int PAGE_SIZE = 8192;

    /** A block (a pinned byte[]) or null per entry. */
    private static Object[] blocks;
    /** 0 for a free entry, else the owner's id. */
    private static int[] owners;
    private static int used;
    private static int lastId;

    private final int id;

    public CodeSpace() {
        makeTables();
        id = ++lastId;
    }

    /** The tables, made on first use and again after forgetBlocks. */
    private static void makeTables() {
        if (blocks == null) {
            blocks = new Object[32];
            owners = new int[32];
        }
    }

    /** This code space's id, 1 for the first one made. */
    public final int id() {
        return id;
    }

    /** Blocks owned by every code space together. */
    public static int usedBlocks() {
        return used;
    }

    /**
     * Takes count blocks of size bytes for this owner and stores the address
     * of each one's first data byte in out. False, with nothing taken, when
     * the table would hold more than 512 owned blocks or the heap has no
     * room.
     */
    public boolean allocate(int count, int[] out, int size) {
        if (count < 0 || size < 0 || out == null || out.length < count) {
            throw new IllegalArgumentException("bad block request");
        }
        if (count > MAX_BLOCKS - used) {
            return false;
        }
        makeTables();
        grow(used + count);
        int granted = 0;
        for (int i = 0; i < blocks.length && granted < count; i++) {
            if (owners[i] != 0) {
                continue;
            }
            int entry = i;
            Object block = blocks[i];
            if (block == null || sizeOf(block) != size) {
                Object made = SuiteServices.current().newPinnedBytes(size);
                if (made == null) {
                    releaseGranted(out, granted);
                    return false;
                }
                if (block != null) {
                    // Keep the page where it is when an empty entry can take the new block.
                    int empty = emptyEntryAfter(i);
                    if (empty >= 0) {
                        entry = empty;
                    }
                }
                blocks[entry] = made;
            }
            owners[entry] = id;
            used++;
            out[granted++] = dataAddress(blocks[entry]);
            if (entry != i) {
                // Entry i is still free: it may take a later block of this request.
                i--;
            }
        }
        return true;
    }

    /** One block of size bytes: its address, or -1 when none can be had. */
    public int allocateOne(int size) {
        int[] out = new int[1];
        return allocate(1, out, size) ? out[0] : -1;
    }

    /** The block (a byte[]) whose first data byte is at address, or null. */
    public static Object arrayOf(int address) {
        if (blocks == null) {
            return null;
        }
        for (int i = 0; i < blocks.length; i++) {
            if (blocks[i] != null && dataAddress(blocks[i]) == address) {
                return blocks[i];
            }
        }
        return null;
    }

    /**
     * Copies length bytes of source from offset to address, inside the block
     * of this owner whose first 8192 bytes hold address; an Error when there
     * is none or the bytes would run past its end.
     */
    public void write(int address, byte[] source, int offset, int length) {
        if (offset < 0 || length < 0 || offset > source.length - length) {
            throw new IndexOutOfBoundsException();
        }
        for (int i = 0; blocks != null && i < blocks.length; i++) {
            Object block = blocks[i];
            if (owners[i] != id || block == null) {
                continue;
            }
            int start = dataAddress(block);
            int size = sizeOf(block);
            int window = size < PAGE_SIZE ? size : PAGE_SIZE;
            if (address - start >= 0 && address - start < window) {
                if (length > size - (address - start)) {
                    throw new Error("write past the end of a code block");
                }
                copy(address, source, offset, length);
                return;
            }
        }
        throw new Error("no code block of this owner at " + Integer.toHexString(address));
    }

    /** Whether address lies inside a block of this owner (for range checks of patched words). */
    public boolean owns(int address, int length) {
        for (int i = 0; blocks != null && i < blocks.length; i++) {
            Object block = blocks[i];
            if (owners[i] == id && block != null) {
                int offset = address - dataAddress(block);
                if (offset >= 0 && length >= 0 && offset <= sizeOf(block) - length) {
                    return true;
                }
            }
        }
        return false;
    }

    /**
     * Gives back every block of this owner. Pages stay in the table for the
     * next owner and move down into the lowest empty entry; other blocks are
     * dropped.
     */
    public void release() {
        if (blocks == null) {
            return;
        }
        for (int i = 0; i < blocks.length; i++) {
            if (owners[i] != id) {
                continue;
            }
            owners[i] = 0;
            used--;
            Object block = blocks[i];
            if (block != null && sizeOf(block) != PAGE_SIZE) {
                blocks[i] = null;
                block = null;
            }
            if (block != null) {
                for (int j = 0; j < i; j++) {
                    if (blocks[j] == null) {
                        blocks[j] = block;
                        blocks[i] = null;
                        break;
                    }
                }
            }
        }
    }

    /**
     * At VM stop, once the owners have released: the heap the blocks live in
     * goes back to the port layer, so the table forgets every block, kept
     * pages included, and the next VM starts with an empty table and the
     * whole block budget.
     */
    public static void forgetBlocks() {
        blocks = null;
        owners = null;
        used = 0;
    }

    /** The blocks granted so far by a failed allocate go back. */
    private void releaseGranted(int[] out, int granted) {
        for (int k = 0; k < granted; k++) {
            for (int i = 0; i < blocks.length; i++) {
                if (owners[i] == id && blocks[i] != null && dataAddress(blocks[i]) == out[k]) {
                    owners[i] = 0;
                    used--;
                    if (sizeOf(blocks[i]) != PAGE_SIZE) {
                        blocks[i] = null;
                    }
                }
            }
        }
    }

    /** The first entry after i that holds no block and no owner, or -1. */
    private static int emptyEntryAfter(int i) {
        for (int j = i + 1; j < blocks.length; j++) {
            if (blocks[j] == null && owners[j] == 0) {
                return j;
            }
        }
        return -1;
    }

    private static void grow(int needed) {
        int length = blocks.length;
        if (length >= needed) {
            return;
        }
        while (length < needed) {
            length *= 2;
        }
        Object[] moreBlocks = new Object[length];
        int[] moreOwners = new int[length];
        System.arraycopy(blocks, 0, moreBlocks, 0, blocks.length);
        System.arraycopy(owners, 0, moreOwners, 0, owners.length);
        blocks = moreBlocks;
        owners = moreOwners;
    }

    /** Address of a block's first data byte. */
    static int dataAddress(Object block) {
        return Memory.addressOf(block) + ObjectLayout.ARRAY_ELEMENTS;
    }

    static int sizeOf(Object block) {
        return Memory.loadWord(Memory.addressOf(block) + ObjectLayout.ARRAY_LENGTH);
    }

    /** Stores the bytes a word at a time where the address is aligned. */
    private static void copy(int address, byte[] source, int offset, int length) {
        int end = offset + length;
        while (offset < end && (address & 3) != 0) {
            Memory.storeByte(address++, source[offset++]);
        }
        while (end - offset >= 4) {
            Memory.storeWord(address, (source[offset] & 0xFF) | (source[offset + 1] & 0xFF) << 8
                    | (source[offset + 2] & 0xFF) << 16 | source[offset + 3] << 24);
            address += 4;
            offset += 4;
        }
        while (offset < end) {
            Memory.storeByte(address++, source[offset++]);
        }
    }
}
