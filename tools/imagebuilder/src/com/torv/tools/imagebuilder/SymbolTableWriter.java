package com.torv.tools.imagebuilder;

import com.torv.vm.classes.SymbolTable;

/**
 * A symbol table of the image in the making. Installed in place of a run-time
 * table while the builder reads the runtime's classes, it gives every new name
 * its stored id at once (bucket = hash & 4095, then the next of the positions
 * 1..7 in that bucket), so the ids that the shared loader code writes into
 * class records and signatures are final from the start. {@link #layout} then
 * freezes the names and writes them in the stored form, each bucket in the
 * order its names arrived:
 *
 * <pre>
 * +0       shift word 3
 * +4       4096 bucket addresses (absolute; empty buckets share one 0 byte)
 * +16388   one 0 byte, then for each non-empty bucket in order its entries
 *          (length prefix, name bytes) and a 0 byte
 * </pre>
 *
 * An eighth name in one bucket has no stored id: the lookup fails, and so
 * does the layout, so the image can never lose a symbol silently.
 */
public final class SymbolTableWriter extends SymbolTable {
    private final String title;
    private final byte[][][] buckets = new byte[BUCKETS][][];
    private int count;
    private String overflow;
    private boolean frozen;

    /** A new, empty table; title names it in messages ("method names"). */
    public SymbolTableWriter(String title) {
        super(0);
        this.title = title;
    }

    public int size() {
        return count;
    }

    @Override
    protected int lookupUnstored(int hash, byte[] bytes, int length, boolean create) {
        int bucket = hash & BUCKET_MASK;
        byte[][] names = buckets[bucket];
        int k = 0;
        if (names != null) {
            for (; k < names.length && names[k] != null; k++) {
                if (equal(names[k], bytes, length)) {
                    return bucket << SHIFT | (k + 1);
                }
            }
        }
        if (!create) {
            return 0;
        }
        byte[] name = new byte[length];
        System.arraycopy(bytes, 0, name, 0, length);
        if (frozen) {
            throw new IllegalStateException(title + ": cannot add " + show(name) + " after the table was laid out");
        }
        if (k == INDEX_MASK) {
            StringBuilder message = new StringBuilder(title).append(": bucket ").append(bucket)
                    .append(" already holds ").append(INDEX_MASK).append(" names (");
            for (int i = 0; i < k; i++) {
                message.append(i == 0 ? "" : ", ").append(show(names[i]));
            }
            message.append("); no stored id is left for ").append(show(name));
            if (overflow == null) {
                overflow = message.toString();
            }
            throw new IllegalStateException(message.toString());
        }
        if (names == null) {
            names = new byte[INDEX_MASK][];
            buckets[bucket] = names;
        }
        names[k] = name;
        count++;
        return bucket << SHIFT | (k + 1);
    }

    @Override
    public int getBytes(int id, byte[] dest) {
        id &= 0xFFFF;
        if ((id & 0x8000) != 0) {
            return super.getBytes(id, dest);
        }
        int index = id & INDEX_MASK;
        byte[][] names = buckets[(id >> SHIFT) & BUCKET_MASK];
        if (index == 0 || names == null || names[index - 1] == null) {
            return -1;
        }
        byte[] name = names[index - 1];
        if (dest != null && dest.length >= name.length) {
            System.arraycopy(name, 0, dest, 0, name.length);
        }
        return name.length;
    }

    /**
     * Writes the table into a region and returns its address. The names are
     * frozen from here on: a later lookup finds them with the same ids, and
     * adding a name fails.
     */
    public int layout(SimulatedMemory memory, SimulatedMemory.Region region) {
        if (overflow != null) {
            throw new IllegalStateException(overflow);
        }
        if (frozen) {
            throw new IllegalStateException(title + ": laid out twice");
        }
        int size = HEADER_SIZE + 1;
        for (byte[][] names : buckets) {
            if (names != null) {
                for (int k = 0; k < names.length && names[k] != null; k++) {
                    size += lengthPrefixSize(names[k].length) + names[k].length;
                }
                size++;
            }
        }
        byte[] entries = new byte[size - HEADER_SIZE];
        int table = memory.allocate(region, size, 4);
        int empty = table + HEADER_SIZE;
        int at = 1;
        memory.storeWord(table, SHIFT);
        for (int bucket = 0; bucket < BUCKETS; bucket++) {
            byte[][] names = buckets[bucket];
            if (names == null) {
                memory.storeWord(table + 4 + 4 * bucket, empty);
                continue;
            }
            memory.storeWord(table + 4 + 4 * bucket, empty + at);
            for (int k = 0; k < names.length && names[k] != null; k++) {
                at = putLength(entries, at, names[k].length);
                System.arraycopy(names[k], 0, entries, at, names[k].length);
                at += names[k].length;
            }
            entries[at++] = 0;
        }
        memory.storeBytes(empty, entries);
        frozen = true;
        return table;
    }

    private static boolean equal(byte[] name, byte[] bytes, int length) {
        if (name.length != length) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (name[i] != bytes[i]) {
                return false;
            }
        }
        return true;
    }

    /** A name for a message: quoted when it is printable ASCII (names), else its bytes in hex (signatures). */
    private static String show(byte[] name) {
        boolean printable = true;
        for (byte b : name) {
            printable &= b >= 0x20 && b < 0x7F;
        }
        StringBuilder text = new StringBuilder();
        if (printable) {
            return text.append('"').append(new String(name, java.nio.charset.StandardCharsets.US_ASCII)).append('"')
                    .toString();
        }
        text.append('<');
        for (int i = 0; i < name.length; i++) {
            text.append(i == 0 ? "" : " ").append(String.format("%02x", name[i] & 0xFF));
        }
        return text.append('>').toString();
    }
}
