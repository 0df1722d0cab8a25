package com.torv.tools.imagebuilder;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Stand-in addresses for code that lives in the native part of torv (C
 * functions bound to native methods, hand-written runtime entries). The
 * builder cannot know their addresses: the linker of the native build does.
 * Each symbol gets a distinct address in a window that is never mapped, and
 * every word that receives one is written as a symbolic relocation.
 */
final class NativeSymbols {
    private static final int BASE = 0xE0000000;
    private static final int LIMIT = 0xF0000000;

    private final Map<String, Integer> handles = new HashMap<>();
    private final List<String> symbols = new ArrayList<>();

    int handle(String symbol) {
        Integer known = handles.get(symbol);
        if (known != null) {
            return known;
        }
        int handle = BASE + 4 * symbols.size();
        if (Integer.compareUnsigned(handle, LIMIT) >= 0) {
            throw new IllegalStateException("too many native symbols");
        }
        handles.put(symbol, handle);
        symbols.add(symbol);
        return handle;
    }

    static boolean isHandle(int address) {
        return Integer.compareUnsigned(address - BASE, LIMIT - BASE) < 0;
    }

    /** The symbol of a handle; an error for any other address. */
    String symbol(int handle) {
        int index = (handle - BASE) >>> 2;
        if (!isHandle(handle) || (handle & 3) != 0 || index >= symbols.size()) {
            throw new IllegalArgumentException("not a native symbol: " + SimulatedMemory.hex(handle));
        }
        return symbols.get(index);
    }

    List<String> all() {
        return symbols;
    }
}
