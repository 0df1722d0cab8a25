package com.torv.tools.imagebuilder;

/**
 * The statics area: every static field of every image class and the
 * runtime's global words, outside the image in writable memory.
 *
 * <pre>
 * start                      reference statics (collector roots), header words 22-23
 * start + 4 * references     the header mirror: 33 global words the boot fills from
 *                            header words 4-34 (globals 0-30), the free-list sentinel's
 *                            address (31) and the address of header word 4 (32)
 * then                       primitive statics, each class's block 4-byte aligned
 * end                        (exclusive), at most 4095 bytes after start
 * </pre>
 *
 * Compiled code reaches a slot as base - k with base = start + 4095 and
 * 1 <= k <= 4095, so the whole area must lie within those 4095 bytes. The
 * number of reference slots is known from the first pass; the second pass
 * puts the primitive block right after them.
 */
final class StaticsLayout {
    static final int REACH = 4095;
    static final int MIRROR_WORDS = 33;

    private final int start;
    private final int referenceCapacity;
    private int references;
    private int primitiveBytes = 4 * MIRROR_WORDS;

    /** referenceCapacity: reference slots that precede the primitive block. */
    StaticsLayout(int start, int referenceCapacity) {
        this.start = start;
        this.referenceCapacity = referenceCapacity;
    }

    int allocateReferences(int count) {
        int address = start + 4 * references;
        references += count;
        return address;
    }

    int allocatePrimitives(int size) {
        int address = primitiveStart() + primitiveBytes;
        primitiveBytes += (size + 3) & ~3;
        return address;
    }

    int start() {
        return start;
    }

    int referenceEnd() {
        return start + 4 * references;
    }

    int primitiveStart() {
        return start + 4 * referenceCapacity;
    }

    /** The header mirror: the first words of the primitive part. */
    int mirror() {
        return primitiveStart();
    }

    int end() {
        return primitiveStart() + primitiveBytes;
    }

    int references() {
        return references;
    }

    /** After all classes are prepared: the reference block fits its place and the area its reach. */
    void check() {
        if (references > referenceCapacity) {
            throw new IllegalStateException(references + " reference statics exceed the " + referenceCapacity + " planned");
        }
        if (end() - start > REACH) {
            throw new IllegalStateException("statics need " + (end() - start) + " bytes, more than the " + REACH
                    + " that compiled code can reach");
        }
    }
}
