package com.torv.loader.arm;

import com.torv.loader.compiler.EntryLoads;
import com.torv.loader.compiler.RuntimeEntries;
import com.torv.tools.imagebuilder.Objdump;
import java.util.List;
import java.util.Map;

/**
 * The instructions of compiled code as GNU objdump prints them (ARM state):
 * one line per word, "mnemonic operands", with branch targets shown as
 * offsets from the start of the bytes.
 */
public final class Disassembly {
    private Disassembly() {
    }

    /** objdump's text for each word of the code. */
    public static List<String> of(byte[] code) {
        return Objdump.of(code);
    }

    /**
     * The listing of code at an address, with every branch whose target has
     * a name shown as the mnemonic and that name ("bl RuntimeSupport.trapNullPointer"), and every
     * entry load as its mnemonic and the entry's name ("ldreq RuntimeSupport.trapNullPointer").
     */
    public static List<String> of(byte[] code, int address, Map<Integer, String> names) {
        List<String> lines = of(code);
        for (int i = 0; i < lines.size(); i++) {
            int word = (code[4 * i] & 0xFF) | (code[4 * i + 1] & 0xFF) << 8 | (code[4 * i + 2] & 0xFF) << 16
                    | code[4 * i + 3] << 24;
            String name = null;
            if (Objdump.isBranch(word)) {
                name = names.get(Objdump.branchTarget(address + 4 * i, word));
            } else if (EntryLoads.entryOf(word) >= 0) {
                name = RuntimeEntries.name(EntryLoads.entryOf(word));
            }
            if (name != null) {
                lines.set(i, lines.get(i).split(" ")[0] + " " + name);
            }
        }
        return lines;
    }

    /** The listing joined by newlines, for messages. */
    public static String text(List<String> lines) {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < lines.size(); i++) {
            text.append(String.format("%4x  %s%n", 4 * i, lines.get(i)));
        }
        return text.toString();
    }
}
