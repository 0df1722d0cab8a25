package com.torv.tools.imagebuilder;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Map;

/**
 * The 32-bit little-endian address space in which the builder lays out the
 * image and runs the shared loader code.
 *
 * Memory exists only inside mapped regions; an access outside them, or a
 * misaligned word or halfword access, is an error that names the address.
 * Pages of 4 KiB are created on the first store and read as zero before.
 *
 * Besides the bytes, the memory records what each word holds when it is not
 * plain data: a reference to an object, a code address, or the address of a
 * native function known only by its symbol. The image writer emits native
 * symbol words as relocations and checks references against the objects laid
 * out.
 *
 * Host objects (Strings, member records) get addresses on request: an
 * {@link ObjectPlacer} may place an object in the image (an image String for a
 * java.lang.String, say); any other object gets a handle in a window that is
 * never mapped, so that the shared code can keep it in a word and get it back
 * with {@link #objectAt}, but never read through it.
 */
public final class SimulatedMemory {
    public enum Kind { DATA, REFERENCE, CODE_ADDRESS, NATIVE_SYMBOL }

    /** Gives a host object an address in the image, or 0 to leave it a handle. */
    public interface ObjectPlacer {
        int place(Object object);
    }

    /** A named range of the address space with a bump allocator. */
    public static final class Region {
        public final String name;
        public final int start;
        public final int size;
        private int used;

        Region(String name, int start, int size) {
            this.name = name;
            this.start = start;
            this.size = size;
        }

        public int used() {
            return used;
        }

        public int end() {
            return start + used;
        }

        /** Takes everything up to address as used (code written past the end, then closed). */
        public void useUpTo(int address) {
            int offset = address - start;
            if (offset < used || offset > size) {
                throw new IllegalStateException("region " + name + ": cannot end at " + hex(address));
            }
            used = (offset + 3) & ~3;
        }

        boolean contains(int address) {
            return Integer.compareUnsigned(address - start, size) < 0;
        }
    }

    /** Handles of unplaced host objects live here: 16-byte steps, never mapped. */
    public static final int HANDLE_BASE = 0xF0000000;
    private static final int PAGE_SHIFT = 12;
    private static final int PAGE_SIZE = 1 << PAGE_SHIFT;

    private final List<Region> regions = new ArrayList<>();
    private final Map<Integer, byte[]> pages = new HashMap<>();
    private final Map<Integer, Kind> kinds = new HashMap<>();
    private final Map<Integer, Object> targets = new HashMap<>();
    private final Map<Object, Integer> addresses = new IdentityHashMap<>();
    private final Map<Integer, Object> objects = new HashMap<>();
    private ObjectPlacer placer = object -> 0;
    private int handles;

    public Region map(String name, int start, int size) {
        if (size <= 0 || (start & 3) != 0 || Integer.toUnsignedLong(start) + size > 0x1_0000_0000L
                || Integer.compareUnsigned(start + size - 1, HANDLE_BASE) >= 0) {
            throw new IllegalArgumentException("bad region " + name + " at " + hex(start) + " size " + size);
        }
        for (Region r : regions) {
            if (Integer.compareUnsigned(start, r.start + r.size) < 0 && Integer.compareUnsigned(r.start, start + size) < 0) {
                throw new IllegalArgumentException("region " + name + " overlaps " + r.name);
            }
        }
        Region region = new Region(name, start, size);
        regions.add(region);
        return region;
    }

    /** Allocates size bytes in a region at the given power-of-two alignment. */
    public int allocate(Region region, int size, int alignment) {
        if (size < 0 || Integer.bitCount(alignment) != 1) {
            throw new IllegalArgumentException("bad allocation of " + size + " aligned " + alignment);
        }
        int offset = (region.used + alignment - 1) & -alignment;
        if (offset < 0 || (long) offset + size > region.size) {
            throw new IllegalStateException("region " + region.name + " is full (" + region.size + " bytes)");
        }
        region.used = offset + size;
        return region.start + offset;
    }

    public void setPlacer(ObjectPlacer placer) {
        this.placer = placer;
    }

    // --- bytes ---------------------------------------------------------------

    public int loadByte(int address) {
        byte[] page = pages.get(checked(address, 1));
        return page == null ? 0 : page[address & (PAGE_SIZE - 1)] & 0xFF;
    }

    public int loadHalf(int address) {
        checked(address, 2);
        return loadByte(address) | loadByte(address + 1) << 8;
    }

    public int loadWord(int address) {
        checked(address, 4);
        return loadHalf(address) | loadHalf(address + 2) << 16;
    }

    public void storeByte(int address, int value) {
        int pageNumber = checked(address, 1);
        pages.computeIfAbsent(pageNumber, n -> new byte[PAGE_SIZE])[address & (PAGE_SIZE - 1)] = (byte) value;
        forget(address & ~3);
    }

    public void storeHalf(int address, int value) {
        checked(address, 2);
        storeByte(address, value);
        storeByte(address + 1, value >>> 8);
    }

    public void storeWord(int address, int value) {
        checked(address, 4);
        storeHalf(address, value);
        storeHalf(address + 2, value >>> 16);
    }

    /** Copies bytes into memory. */
    public void storeBytes(int address, byte[] bytes) {
        for (int i = 0; i < bytes.length; i++) {
            storeByte(address + i, bytes[i]);
        }
    }

    // --- what words hold -----------------------------------------------------

    /** Stores the address of an object placed in the image and records it as a reference. */
    public void storeReference(int address, int target) {
        storeWord(address, target);
        if (target != 0) {
            kinds.put(address, Kind.REFERENCE);
        }
    }

    /** Stores an address inside compiled code and records it as such. */
    public void storeCodeAddress(int address, int target) {
        storeWord(address, target);
        kinds.put(address, Kind.CODE_ADDRESS);
    }

    /** Records that the word holds the address of a native function known by its symbol. */
    public void storeNativeSymbol(int address, String symbol) {
        storeWord(address, 0);
        kinds.put(address, Kind.NATIVE_SYMBOL);
        targets.put(address, symbol);
    }

    /** Whether the aligned word at address lies in a mapped region. */
    public boolean isMappedWord(int address) {
        if ((address & 3) != 0) {
            return false;
        }
        for (Region r : regions) {
            if (r.contains(address)) {
                return true;
            }
        }
        return false;
    }

    public Kind kindAt(int address) {
        checked(address, 4);
        return kinds.getOrDefault(address, Kind.DATA);
    }

    /** The native symbol a word names, or null. */
    public String symbolAt(int address) {
        return kindAt(address) == Kind.NATIVE_SYMBOL ? (String) targets.get(address) : null;
    }

    private void forget(int wordAddress) {
        if (kinds.remove(wordAddress) != null) {
            targets.remove(wordAddress);
        }
    }

    // --- host objects --------------------------------------------------------

    /** Declares that a host object stands at an address of the image. */
    public void bind(Object object, int address) {
        Integer old = addresses.putIfAbsent(object, address);
        if (old != null && old != address) {
            throw new IllegalStateException("object already at " + hex(old));
        }
        // The first object bound at an address stays its host face.
        objects.putIfAbsent(address, object);
    }

    public int addressOf(Object object) {
        if (object == null) {
            return 0;
        }
        Integer known = addresses.get(object);
        if (known != null) {
            return known;
        }
        int placed = placer.place(object);
        if (placed == 0) {
            placed = HANDLE_BASE + 16 * handles++;
            if (Integer.compareUnsigned(placed, HANDLE_BASE) < 0) {
                throw new IllegalStateException("out of host handles");
            }
        }
        bind(object, placed);
        return placed;
    }

    /**
     * The host object at an address. An image object that has no host
     * counterpart (a class record, an array laid out by the builder) is
     * represented by one {@link Ref} per address, so that shared code can keep
     * it in an Object slot and turn it back into the same address.
     */
    public Object objectAt(int address) {
        if (address == 0) {
            return null;
        }
        Object object = objects.get(address);
        if (object == null) {
            if (isHandle(address)) {
                throw new IllegalStateException("no host object at " + hex(address));
            }
            checked(address, 4);
            object = new Ref(address);
            bind(object, address);
        }
        return object;
    }

    /** Stand-in for an image object that exists only in simulated memory. */
    public static final class Ref {
        public final int address;

        Ref(int address) {
            this.address = address;
        }

        @Override
        public String toString() {
            return "object at " + hex(address);
        }
    }

    /** True for the address of an object that lives only on the host. */
    public static boolean isHandle(int address) {
        return Integer.compareUnsigned(address, HANDLE_BASE) >= 0;
    }

    // --- checks --------------------------------------------------------------

    /** Checks that [address, address + width) is mapped and aligned; returns the page number. */
    private int checked(int address, int width) {
        if ((address & (width - 1)) != 0) {
            throw new IllegalStateException("misaligned " + width + "-byte access at " + hex(address));
        }
        for (Region r : regions) {
            if (r.contains(address)) {
                return address >>> PAGE_SHIFT;
            }
        }
        throw new IllegalStateException((isHandle(address) ? "access through a host handle at " : "unmapped address ")
                + hex(address));
    }

    public static String hex(int value) {
        return String.format("0x%08X", value);
    }
}
