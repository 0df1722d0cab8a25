package com.torv.loader.image;

import com.torv.loader.code.ImageFullError;
import java.io.IOException;

/**
 * The paged sink of compiled images: a ring of eight 8192-byte pages, the
 * oldest four written out whenever a block would start past the ring. Every
 * word that needs a real address at load time is left in its page as a link
 * of a relocation chain:
 *
 * <pre>
 * bits 15-31  signed distance in bytes to the next word of the chain (0 for the last)
 * bits 0-14   payload; bit 9 marks an ARM branch, bits 10-14 its condition << 1 | link
 *
 * family     recorded by                        key                         payload
 * in-image   code addresses, branches inside    (target - 0x40000000) >> 9  target & 0x1FF
 * symbol     symbol references                  symbol >> 9                 symbol & 0x1FF
 * absolute   branches to code outside           target & ~0x1FF             target & 0x1FF
 * statics    0x55xxxxxx addresses               value & 0xFFFF8000          value & 0x7FFF
 * </pre>
 *
 * A chain ends at a word that, read as unsigned, is below 0x8000. While a
 * chain's words are in the ring it is kept newest first; when pages are
 * written it is split so that the written part visits its words page by
 * page in ascending page order, and the rest stays in the ring.
 */
public abstract class ImageWriterSink extends RelocatingCodeSink {
    static final int RING = 8;
    private static final int LAST_WORD = 0x8000;

    int[] inImageChains = new int[32];
    int[] symbolChains = new int[32];
    int[] absoluteChains = new int[32];
    int[] absoluteKeys = new int[32];
    int absoluteCount;
    int[] staticChains = new int[32];
    int[] staticKeys = new int[32];
    int staticCount;
    /** The relocation block being assembled, in words. */
    int[] relocation = new int[64];
    int relocationWords;
    /** Scratch of the chain split: the first word of the written part, 0 for none. */
    private int chainFirst;
    private int[] keptWords = new int[16];
    private Relinker relinker;

    protected ImageWriterSink() {
        initPages(RING);
        for (int i = 0; i < RING; i++) {
            addPage(new byte[PAGE_SIZE]);
        }
        blockStart = VIRTUAL_BASE;
    }

    /** Who settles the compiler's pending references before pages are written. */
    public final void setRelinker(Relinker r) {
        relinker = r;
    }

    public int allocCode(Object owner, int size, int minimumSize) {
        if (blockLimit != 0) {
            abandonOpenBlock();
        }
        while (true) {
            if ((blockStart >>> PAGE_SHIFT) >= firstPage + RING) {
                flushRing();
            }
            int offset = blockStart & (PAGE_SIZE - 1);
            if (offset + size <= PAGE_SIZE) {
                blockLimit = blockStart + size;
                return blockStart;
            }
            if (minimumSize >= 0 && PAGE_SIZE - offset >= minimumSize) {
                blockLimit = (blockStart | (PAGE_SIZE - 1)) + 1;
                return blockStart;
            }
            if (minimumSize > PAGE_SIZE || size > PAGE_SIZE && minimumSize < 0) {
                throw new ImageFullError("a block of more than a page: " + size);
            }
            blockStart = (blockStart | (PAGE_SIZE - 1)) + 1;
        }
    }

    /** Data of up to a page; 0 for more. */
    public int allocData(Object owner, int size) {
        if (size > PAGE_SIZE || size < 0) {
            return 0;
        }
        int at = allocCode(owner, size, -1);
        endBlock(owner, blockLimit);
        return at;
    }

    public void endBlock(Object owner, int end) {
        int slot = slotOf(blockStart);
        pageFill[slot] = end - slotBase(slot);
        blockStart = (end + 3) & ~3;
        blockLimit = 0;
    }

    /** Maps are per page and written with their pages. */
    public void finishMaps() {
    }

    public void finish() {
    }

    // --- relocations ---------------------------------------------------------

    /**
     * A word of real memory (a class record the loader fills) keeps the
     * virtual address as it is: the linker reads it there and relocates it
     * when it writes the record into the image.
     */
    public void writeCodeAddress(int address, int target, boolean absolute) {
        if (absolute || target == 0 || !isVirtual(address)) {
            writeWord(address, target);
            return;
        }
        int granule = granule(target);
        inImageChains = room(inImageChains, granule);
        inImageChains[granule] = record(inImageChains[granule], address, target & 0x1FF);
    }

    public void writeBranch(int address, int instruction, boolean absolute) {
        if (!isVirtual(address)) {
            throw new Error("a branch outside the image's pages: " + Integer.toHexString(address));
        }
        int target = branchTarget(address, instruction);
        int payload = (target & 0x1FF) | branchKind(instruction);
        if (absolute) {
            int i = keyIndex(absoluteKeys, absoluteCount, target & ~0x1FF);
            if (i == absoluteCount) {
                absoluteKeys = room(absoluteKeys, i);
                absoluteChains = room(absoluteChains, i);
                absoluteKeys[i] = target & ~0x1FF;
                absoluteCount++;
            }
            absoluteChains[i] = record(absoluteChains[i], address, payload);
        } else {
            int granule = granule(target);
            inImageChains = room(inImageChains, granule);
            inImageChains[granule] = record(inImageChains[granule], address, payload);
        }
    }

    public void writeStaticAddress(int address, int value) {
        if ((value >>> 24) != 0x55 || !isVirtual(address)) {
            writeWord(address, value);
            return;
        }
        int key = value & 0xFFFF8000;
        int i = keyIndex(staticKeys, staticCount, key);
        if (i == staticCount) {
            staticKeys = room(staticKeys, i);
            staticChains = room(staticChains, i);
            staticKeys[i] = key;
            staticCount++;
        }
        staticChains[i] = record(staticChains[i], address, value & 0x7FFF);
    }

    public void chainSymbol(int address, int symbol, int kind) {
        if (symbol <= 0) {
            throw new IllegalArgumentException("symbol " + symbol);
        }
        if (!isVirtual(address)) {
            throw new Error("a symbol reference outside the image's pages: " + Integer.toHexString(address));
        }
        int group = symbol >> 9;
        symbolChains = room(symbolChains, group);
        symbolChains[group] = record(symbolChains[group], address, (symbol & 0x1FF) | kind);
    }

    private static int granule(int target) {
        if (target < VIRTUAL_BASE) {
            throw new Error("a code address outside the image: " + Integer.toHexString(target));
        }
        return (target - VIRTUAL_BASE) >> 9;
    }

    /** The word at address becomes the chain's head, linked to the previous one. */
    private int record(int head, int address, int payload) {
        if ((address & 3) != 0) {
            throw new Error("a relocated word must be aligned: " + Integer.toHexString(address));
        }
        writeWord(address, payload | (head == 0 ? 0 : link(address, head)));
        return address;
    }

    /** The link bits from a word to the next one of its chain. */
    private static int link(int from, int to) {
        int distance = to - from;
        if (distance < -0x10000 || distance > 0xFFFF || distance == 0) {
            throw new Error("a relocation chain beyond the ring");
        }
        return distance << 15;
    }

    private int next(int address) {
        int word = readWord(address);
        return (word >>> 0) < LAST_WORD && word >= 0 ? 0 : address + (word >> 15);
    }

    private void setLink(int address, int to) {
        int word = readWord(address) & 0x7FFF;
        writeWord(address, to == 0 ? word : word | link(address, to));
    }

    private static int keyIndex(int[] keys, int count, int key) {
        int i = 0;
        while (i < count && keys[i] != key) {
            i++;
        }
        return i;
    }

    private static int[] room(int[] array, int index) {
        if (index < array.length) {
            return array;
        }
        int n = array.length;
        while (n <= index) {
            n *= 2;
        }
        return grown(array, n);
    }

    // --- abandoned blocks ----------------------------------------------------

    /** Takes the words of the open block out of every chain: its code is written again elsewhere. */
    private void abandonOpenBlock() {
        int from = blockStart;
        for (int i = 0; i < inImageChains.length; i++) {
            inImageChains[i] = unlinkFrom(inImageChains[i], from);
        }
        for (int i = 0; i < symbolChains.length; i++) {
            symbolChains[i] = unlinkFrom(symbolChains[i], from);
        }
        for (int i = 0; i < absoluteCount; i++) {
            absoluteChains[i] = unlinkFrom(absoluteChains[i], from);
        }
        for (int i = 0; i < staticCount; i++) {
            staticChains[i] = unlinkFrom(staticChains[i], from);
        }
        blockLimit = 0;
    }

    private int unlinkFrom(int head, int from) {
        int kept = 0;
        boolean dropped = false;
        for (int h = head; h != 0; h = next(h)) {
            if (h - from >= 0) {
                dropped = true;
            } else {
                keptWords = room(keptWords, kept);
                keptWords[kept++] = h;
            }
        }
        if (!dropped) {
            return head;
        }
        for (int i = 0; i < kept; i++) {
            setLink(keptWords[i], i + 1 < kept ? keptWords[i + 1] : 0);
        }
        return kept == 0 ? 0 : keptWords[0];
    }

    // --- writing pages -------------------------------------------------------

    /** The ring is full: the oldest four pages go out, then their maps are written. */
    private void flushRing() {
        if (relinker != null) {
            relinker.relinkBelow((firstPage + 4) << PAGE_SHIFT);
        }
        Object[] builders = new Object[4];
        int[] ends = new int[4];
        for (int k = 0; k < 4; k++) {
            int slot = (firstSlot + k) & (RING - 1);
            builders[k] = pageMapBuilders[slot];
            pageMapBuilders[slot] = null;
            ends[k] = slotBase(slot) + pageFill[slot];
        }
        try {
            flushPages(4);
        } catch (IOException e) {
            throw new ImageFullError(e.getMessage());
        }
        for (int k = 0; k < 4; k++) {
            buildMap(builders, k, ends[k]);
        }
    }

    /** Writes the maps of every page still in the ring. */
    final void buildRingMaps() {
        for (int page = firstPage; page < firstPage + RING; page++) {
            if (page >= firstPage) {
                int slot = slotOf(page << PAGE_SHIFT);
                buildMap(pageMapBuilders, slot, (page << PAGE_SHIFT) + pageFill[slot]);
            }
        }
    }

    /** Writes the oldest count pages with the relocations that lie in them; a page group. */
    abstract void flushPages(int count) throws IOException;

    /**
     * Assembles the relocation block of the oldest count pages in
     * {@link #relocation}: four sections (in-image, symbol, absolute,
     * statics), each a count n and n pairs (key, first word).
     */
    final void buildRelocationBlock(int count) {
        relocationWords = 0;
        section(inImageChains, null, inImageChains.length, count);
        section(symbolChains, null, symbolChains.length, count);
        section(absoluteChains, absoluteKeys, absoluteCount, count);
        section(staticChains, staticKeys, staticCount, count);
    }

    private void section(int[] heads, int[] keys, int n, int count) {
        int countAt = relocationWords;
        put(0);
        int pairs = 0;
        for (int i = 0; i < n; i++) {
            if (heads[i] == 0) {
                continue;
            }
            heads[i] = split(heads[i], count);
            if (chainFirst != 0) {
                put(keys == null ? i : keys[i]);
                put(chainFirst);
                pairs++;
            }
        }
        relocation[countAt] = pairs;
    }

    private void put(int word) {
        relocation = room(relocation, relocationWords);
        relocation[relocationWords++] = word;
    }

    /**
     * Splits a chain for the oldest count pages: their words are joined page
     * by page, ascending (the first of them left in chainFirst); the words of
     * later pages stay chained, and the chain's new head is returned.
     */
    private int split(int head, int count) {
        for (int k = 0; k < count; k++) {
            lastSeen[k] = 0;
            firstSeen[k] = 0;
        }
        int later = 0;
        for (int h = head; h != 0;) {
            int next = next(h);
            int k = (h >>> PAGE_SHIFT) - firstPage;
            if (k < count) {
                setLink(h, lastSeen[k]);
                if (firstSeen[k] == 0) {
                    firstSeen[k] = h;
                }
                lastSeen[k] = h;
            } else {
                setLink(h, later);
                later = h;
            }
            h = next;
        }
        chainFirst = 0;
        int end = 0;
        for (int k = 0; k < count; k++) {
            if (lastSeen[k] == 0) {
                continue;
            }
            if (chainFirst == 0) {
                chainFirst = lastSeen[k];
            } else {
                setLink(end, lastSeen[k]);
            }
            end = firstSeen[k];
        }
        return later;
    }

    /** The oldest count slots become free for the next pages. */
    final void advanceRing(int count) {
        for (int k = 0; k < count; k++) {
            pageFill[firstSlot] = 0;
            firstSlot = (firstSlot + 1) & (RING - 1);
            firstPage++;
        }
    }

    /** The virtual end of what was placed: the open block's end, or the next free position. */
    final int placedEnd() {
        return blockLimit != 0 ? blockLimit : blockStart;
    }
}
