package com.torv.vm;

import com.torv.tools.imagebuilder.SimulatedMemory;

/** Selects the simulated address space that the host {@code Memory} works on. */
public final class HostMemory {
    private static SimulatedMemory space;

    public static void install(SimulatedMemory memory) {
        space = memory;
    }

    static SimulatedMemory space() {
        if (space == null) {
            throw new IllegalStateException("no simulated memory installed");
        }
        return space;
    }

    private HostMemory() {
    }
}
