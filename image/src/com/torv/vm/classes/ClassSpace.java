package com.torv.vm.classes;

/**
 * Where new class records are placed, and how linking code finds a class by
 * name: the code sink of the running compilation. The class registry asks
 * the space it was given; without one, records cannot be placed and names
 * are looked up by the registry's own linking rule.
 */
public interface ClassSpace {
    /** Data of size bytes for owner, 4-byte aligned; 0 when nothing can be placed. */
    int allocData(Object owner, int size);

    /**
     * A zeroed record of ObjectLayout.CLASS_RECORD_SIZE bytes that never
     * moves, or 0 when none can be placed.
     */
    int allocClassRecord();

    /** A class for linking by name: made on demand for arrays, a placeholder for unknown names. */
    int lookupClass(String name);

    /**
     * Whether the classes placed here are the runtime's own, built into the
     * image: their internal classes are visible to each other, their
     * run-time state is that of the image, and the raw-memory facade is
     * expanded inline in their code.
     */
    boolean isImage();

    /** Stores the address of an object (a class record is passed as its address). */
    void writeReference(int address, int objectAddress);
}
