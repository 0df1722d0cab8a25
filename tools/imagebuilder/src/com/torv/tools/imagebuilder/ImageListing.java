package com.torv.tools.imagebuilder;

import com.torv.loader.compiler.EntryLoads;
import com.torv.loader.compiler.RuntimeEntries;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * A developer's view of compiled image code: the instructions of a method as
 * objdump reads them, calls named by their target (an image method or, through
 * its veneer, a runtime entry), the reference map recorded at each return
 * address, and the handler table.
 */
final class ImageListing {
    /** One compiled method: where its code lies and where its handler table is (0: none). */
    record Compiled(String name, int code, int size, int handlerTable) {
    }

    private final SimulatedMemory memory;
    private final List<Compiled> methods = new ArrayList<>();
    private final Map<Integer, String> names = new HashMap<>();

    ImageListing(SimulatedMemory memory) {
        this.memory = memory;
    }

    static String qualifiedName(MethodInfo m) {
        return ClassRegistry.nameOf(m.cls) + "." + m.getName() + SignatureCodec.text(m.signatureId);
    }

    void add(MethodInfo m, int size, int handlerTable) {
        Compiled c = new Compiled(qualifiedName(m), m.code, size, handlerTable);
        methods.add(c);
        names.putIfAbsent(m.code, c.name);
    }

    /** One line per compiled method, by address: "address size name", for reading crash addresses. */
    String map() {
        List<Compiled> sorted = new ArrayList<>(methods);
        sorted.sort((a, b) -> Integer.compareUnsigned(a.code(), b.code()));
        StringBuilder text = new StringBuilder();
        for (Compiled c : sorted) {
            if (c.size() > 0) {
                text.append(String.format("%08x %6d %s%n", c.code(), c.size(), c.name()));
            }
        }
        return text.toString();
    }

    /** Every method whose qualified name starts with the text ("pkg.Class.name" lists all overloads). */
    String list(String wanted, List<SafepointMapWriter> maps) {
        StringBuilder out = new StringBuilder();
        for (Compiled c : methods) {
            if (c.name.startsWith(wanted + "(") || c.name.equals(wanted)) {
                listMethod(out, c, maps);
            }
        }
        if (out.length() == 0) {
            throw new IllegalArgumentException("no compiled image method " + wanted);
        }
        return out.toString();
    }

    /**
     * Whether a poll-shaped word (ldr lr, [rN]) reads through lr that the
     * word before loaded from a literal other than the poll page's address:
     * the monitors' load of the current thread has the same word. The
     * page's literal is 0 in the listed image until the runtime's link
     * fills it in.
     */
    private boolean loadsOtherThanThePollPage(int address, int word) {
        int before = memory.loadWord(address - 4);
        boolean throughLr = ((word >>> 16) & 15) == 14;
        // ldr lr, [pc, #imm] with the offset added or subtracted.
        if (!throughLr || (before & 0xFF7FF000) != 0xE51FE000) {
            return false;
        }
        int offset = before & 0xFFF;
        int literal = address - 4 + 8 + ((before & 0x00800000) != 0 ? offset : -offset);
        int value = memory.loadWord(literal);
        return value != 0 && value != RuntimeEntries.address(RuntimeEntries.POLL_PAGE);
    }

    private void listMethod(StringBuilder out, Compiled c, List<SafepointMapWriter> maps) {
        out.append(c.name).append(" at ").append(SimulatedMemory.hex(c.code)).append(", ").append(c.size)
                .append(" bytes\n");
        if (c.size == 0) {
            out.append("  (no code of its own)\n");
            return;
        }
        byte[] code = new byte[c.size];
        for (int i = 0; i < code.length; i++) {
            code[i] = (byte) memory.loadByte(c.code + i);
        }
        List<String> lines = Objdump.of(code);
        for (int i = 0; i < lines.size(); i++) {
            int address = c.code + 4 * i;
            int word = memory.loadWord(address);
            String text = lines.get(i);
            String target = branchTarget(address, word);
            if (target != null) {
                text = text.split(" ")[0] + " " + target;
            } else if (EntryLoads.isPoll(word) && (i == 0 || !loadsOtherThanThePollPage(address, word))) {
                text = text + " @ poll, " + RuntimeEntries.name(RuntimeEntries.PREEMPTION_ENTRY);
            }
            out.append(String.format("  %s  %08x  %s%n", SimulatedMemory.hex(address), word, text));
            for (SafepointMapWriter writer : maps) {
                int[] map = writer.mapAt(address + 4);
                if (map != null) {
                    out.append("                          map at return: ").append(slots(map)).append('\n');
                }
            }
        }
        if (c.handlerTable != 0) {
            out.append("  handlers (start, end, handler, catch class):\n");
            for (int row = c.handlerTable; (memory.loadWord(row) & ~1) != 0; row += 16) {
                int catchClass = memory.loadWord(row + 12);
                out.append(String.format("    %s %s %s %s%n", SimulatedMemory.hex(memory.loadWord(row)),
                        SimulatedMemory.hex(memory.loadWord(row + 4)), SimulatedMemory.hex(memory.loadWord(row + 8)),
                        catchClass == 0 ? "any" : ClassRegistry.nameOf(catchClass)));
            }
        }
    }

    /**
     * The name of a branch's target: an image method, or the runtime entry
     * behind a veneer; or the entry an entry load enters (a poll is named
     * after the text, as it enters the preemption entry). A literal-pool word
     * may read as a branch to anywhere, so a target outside the image names
     * nothing.
     */
    private String branchTarget(int address, int word) {
        if (!Objdump.isBranch(word)) {
            int entry = EntryLoads.entryOf(word);
            return entry < 0 ? null : RuntimeEntries.name(entry);
        }
        int target = Objdump.branchTarget(address, word);
        String name = names.get(target);
        if (name == null && memory.isMappedWord(target) && memory.isMappedWord(target + 4)
                && memory.kindAt(target + 4) == SimulatedMemory.Kind.NATIVE_SYMBOL
                && memory.loadWord(target) == 0xE51FF004) {
            name = memory.symbolAt(target + 4);
        }
        return name;
    }

    /** Map bits as slots: r4-r9, then stack words from sp. */
    private static String slots(int[] map) {
        StringBuilder text = new StringBuilder();
        for (int bit = 0; bit < 31 * map.length; bit++) {
            if ((map[bit / 31] >>> (bit % 31) & 1) != 0) {
                text.append(text.length() == 0 ? "" : " ").append(bit < 6 ? "r" + (4 + bit) : "sp+" + 4 * (bit - 6));
            }
        }
        return text.length() == 0 ? "none" : text.toString();
    }
}
