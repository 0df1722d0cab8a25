package com.torv.vm.stacks;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.boot.VMControl;
import com.torv.vm.layout.SafepointMapDecoder;

/**
 * The code map: one block per registered safepoint-map table (format:
 * {@link SafepointMapDecoder}), kept in a list sorted by code start, and
 * the lookup of a call site's reference map by its return address for the
 * stack walks of the collector and the compactor.
 *
 * A block records, from its table's header:
 *
 * <pre>
 * start      the table's code start (word 0)
 * end        start + the table's code length (word 2)
 * count      call-site entries (word 3)
 * entries    address of the first entry: the table + 20
 * extension  just after the last entry: where the extension words begin
 * next       the next block in ascending start order
 * </pre>
 *
 * Blocks are added and never removed: unloaded code keeps its block. The
 * last looked-up return address and its decoded map are cached, so the
 * per-word questions about one frame decode once; lookups allocate nothing.
 */
public final class CodeMapBlock implements Uninterruptible {
    /** The fatal-error text for a return address that no registered table covers. */
    static final String UNKNOWN_ADDRESS = "CodeMap: return address outside compiled code";

    /** The image's table directory: a count, then the first table of each region. */
    private static final int DIRECTORY_NONE = -1;

    int start;
    int end;
    int count;
    int entries;
    int extension;
    CodeMapBlock next;

    /** The list head, a reference static: it keeps every block alive. */
    private static CodeMapBlock head;
    private static SafepointMapDecoder decoder;
    /** The block of the cached return address; null when nothing is cached. */
    private static CodeMapBlock cachedBlock;
    private static int cachedAddress = -1;
    private static int domainCounter;

    /** Registers one table; the domain is accepted and not kept. */
    static void register(int table, int domain) {
        if (decoder == null) {
            decoder = new SafepointMapDecoder();
        }
        CodeMapBlock block = new CodeMapBlock();
        block.start = Memory.loadWord(table + SafepointMapDecoder.CODE_START);
        block.end = block.start + Memory.loadWord(table + SafepointMapDecoder.CODE_LENGTH);
        block.count = Memory.loadWord(table + SafepointMapDecoder.ENTRY_COUNT);
        block.entries = table + SafepointMapDecoder.ENTRIES;
        block.extension = block.entries + 4 * block.count;
        // Grows the scratch words when this table needs more; forgets the last decoding.
        decoder.reserve(table);
        cachedBlock = null;
        cachedAddress = -1;
        if (head == null || head.start >= block.start) {
            block.next = head;
            head = block;
            return;
        }
        CodeMapBlock before = head;
        while (before.next != null && before.next.start < block.start) {
            before = before.next;
        }
        block.next = before.next;
        before.next = block;
    }

    /** Registers the first table of a region and every table its nextTable distances lead to. */
    static void registerRegion(int firstTable) {
        int table = firstTable;
        while (true) {
            register(table, 0);
            int distance = Memory.loadWord(table + SafepointMapDecoder.NEXT_TABLE);
            if (distance == 0) {
                return;
            }
            table += distance;
        }
    }

    /** Registers every region of the image's safepoint-map directory; -1 means none. */
    public static void registerDirectory(int directory) {
        if (directory == DIRECTORY_NONE) {
            return;
        }
        int regions = Memory.loadWord(directory);
        for (int i = 1; i <= regions; i++) {
            registerRegion(Memory.loadWord(directory + 4 * i));
        }
    }

    /**
     * Word j of the reference map of the call site with this return
     * address: with bit 31 set when more words follow, clear for the last
     * word, 0 beyond it. An address in no registered table is a fatal error.
     */
    public static int lookup(int returnAddress, int j) {
        if (returnAddress != cachedAddress || cachedBlock == null) {
            CodeMapBlock block = head;
            while (block != null && !unsignedLess(returnAddress, block.end)) {
                block = block.next;
            }
            if (block == null || unsignedLess(returnAddress, block.start)) {
                VMControl.fatalError(UNKNOWN_ADDRESS, null);
            }
            decoder.decode(block.entries - SafepointMapDecoder.ENTRIES, returnAddress);
            cachedBlock = block;
            cachedAddress = returnAddress;
        }
        return decoder.word(cachedBlock.entries - SafepointMapDecoder.ENTRIES, returnAddress, j);
    }

    /** A new code-domain id: 1, 2, ... */
    static int newDomainId() {
        return ++domainCounter;
    }

    /** Forgets every block (a fresh start of the VM, and host tests). */
    public static void reset() {
        head = null;
        decoder = null;
        cachedBlock = null;
        cachedAddress = -1;
        domainCounter = 0;
    }

    private static boolean unsignedLess(int a, int b) {
        return (a ^ 0x80000000) < (b ^ 0x80000000);
    }
}
