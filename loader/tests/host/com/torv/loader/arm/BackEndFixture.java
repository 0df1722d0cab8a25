package com.torv.loader.arm;

import com.torv.loader.code.CodeSink;
import com.torv.loader.compiler.TrapEntries;
import com.torv.vm.HostMemory;
import com.torv.tools.imagebuilder.SimulatedMemory;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The back end over simulated memory, reset and attached to a recording
 * code sink and to this fixture as its compiler. Code blocks start on 4 KiB
 * boundaries so that consecutive fragments are never adjacent; the trap
 * entries lie more than 32 MB away from the code.
 */
final class BackEndFixture implements BackEndClient {
    static final int CODE_BASE = 0x00800000;
    static final int ERROR_TRAP = 0x70000000;
    static final int NO_CLASS_DEF_TRAP = 0x70000040;

    final SimulatedMemory memory = new SimulatedMemory();
    final SimulatedMemory.Region code = memory.map("code", CODE_BASE, 0x00800000);
    final Sink sink = new Sink();
    /** (old start, old end, new start) of every fragment switch. */
    final List<int[]> switches = new ArrayList<>();
    /** Where each switch's branch to the new fragment is. */
    final List<Integer> switchBranches = new ArrayList<>();
    /** What temporaryRegister answers (r2 when this one is to be avoided). */
    int temporary = ArmEncoder.R3;

    BackEndFixture() {
        this(false);
    }

    /** inPlace: the sink says it keeps code in place, so that the back end stores its words itself. */
    BackEndFixture(boolean inPlace) {
        sink.inPlace = inPlace;
        HostMemory.install(memory);
        TrapEntries.set(ERROR_TRAP, NO_CLASS_DEF_TRAP);
        BackEnd.reset();
        BackEnd.attach(this, sink);
    }

    @Override
    public int temporaryRegister(int avoid) {
        return avoid == temporary ? ArmEncoder.R2 : temporary;
    }

    @Override
    public void fragmentSwitched(int oldStart, int branchAt, int oldEnd, int newStart) {
        switches.add(new int[] {oldStart, oldEnd, newStart});
        switchBranches.add(branchAt);
    }

    int word(int address) {
        return memory.loadWord(address);
    }

    /** Where the branch word at site goes. */
    int branchTarget(int site) {
        return site + 8 + (word(site) << 8 >> 6);
    }

    /** The address an ldr rd, [pc, #offset] at site loads from. */
    int literalAddress(int site) {
        int word = word(site);
        return site + 8 + ((word & 1 << 23) != 0 ? word & 0xfff : -(word & 0xfff));
    }

    static boolean isBranch(int word) {
        return (word & 0x0e000000) == 0x0a000000;
    }

    /** The recording sink: blocks in the code region, at most grant bytes each. */
    final class Sink extends CodeSink {
        int grant = Integer.MAX_VALUE;
        /** When false blockEnd reports no end. */
        boolean reportsEnd = true;
        /** What accessesCodeInPlace answers. */
        boolean inPlace;
        /** How many words came through writeWord. */
        int wordWrites;
        private int end;
        /** Start and requested size, minimum and closing end of every block. */
        final List<int[]> blocks = new ArrayList<>();
        /** Site of every word written as a branch, with its absolute flag. */
        final Map<Integer, Boolean> branches = new HashMap<>();
        /** Address of every word written with a typed writer: "reference", "code", "code absolute", "static". */
        final Map<Integer, String> writers = new HashMap<>();
        /** Site of every branch handed over as a fix-up, with its symbol. */
        final Map<Integer, Integer> branchFixups = new HashMap<>();
        final Map<Integer, Integer> wordFixups = new HashMap<>();
        final Map<Integer, Integer> definitions = new HashMap<>();

        @Override
        public int allocCode(Object owner, int size, int minimumSize) {
            int granted = Math.max(minimumSize, Math.min(size, grant));
            int start = memory.allocate(code, granted, 0x1000);
            end = reportsEnd ? start + granted : 0;
            blocks.add(new int[] {start, size, minimumSize, 0});
            return start;
        }

        @Override
        public int allocData(Object owner, int size) {
            throw new Error("no data space");
        }

        @Override
        public int blockEnd() {
            return end;
        }

        @Override
        public void endBlock(Object owner, int end) {
            blocks.get(blocks.size() - 1)[3] = end;
        }

        @Override
        public void writeWord(int address, int value) {
            wordWrites++;
            memory.storeWord(address, value);
        }

        @Override
        public boolean accessesCodeInPlace() {
            return inPlace;
        }

        @Override
        public int readWord(int address) {
            return memory.loadWord(address);
        }

        @Override
        public void writeBranch(int address, int instruction, boolean absolute) {
            branches.put(address, absolute);
            writeWord(address, instruction);
        }

        @Override
        public void writeReference(int address, int objectAddress) {
            writers.put(address, "reference");
            writeWord(address, objectAddress);
        }

        @Override
        public void writeCodeAddress(int address, int target, boolean absolute) {
            writers.put(address, absolute ? "code absolute" : "code");
            writeWord(address, target);
        }

        @Override
        public void writeStaticAddress(int address, int staticAddress) {
            writers.put(address, "static");
            writeWord(address, staticAddress);
        }

        @Override
        public int branchToSymbol(int address, int instruction, int symbol) {
            int n = symbol == 0 ? newSymbol() : symbol;
            branchFixups.put(address, n);
            writeWord(address, instruction);
            return n;
        }

        @Override
        public int referenceSymbol(int address, int symbol) {
            int n = symbol == 0 ? newSymbol() : symbol;
            wordFixups.put(address, n);
            return n;
        }

        @Override
        public void defineSymbol(int symbol, int value) {
            definitions.put(symbol, value);
        }
    }
}
