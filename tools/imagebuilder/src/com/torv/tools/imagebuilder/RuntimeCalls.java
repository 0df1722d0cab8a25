package com.torv.tools.imagebuilder;

import com.torv.loader.compiler.RuntimeEntries;

/**
 * Gives every runtime entry that compiled code calls its address in the
 * image build: each is native code of torv known by the entry's own name
 * (the hand-written entries and helpers, and until the runtime core's Java
 * classes exist, the placeholders of image/stubs.S), so the link of torv
 * fails for any entry that nothing defines.
 */
final class RuntimeCalls {
    static void define(NativeSymbols natives) {
        RuntimeEntries.clear();
        for (int entry = 0; entry < RuntimeEntries.count(); entry++) {
            String name = RuntimeEntries.name(entry);
            RuntimeEntries.define(name, natives.handle(name));
        }
    }

    private RuntimeCalls() {
    }
}
