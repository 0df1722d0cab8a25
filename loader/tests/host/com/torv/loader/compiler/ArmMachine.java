package com.torv.loader.compiler;

import com.torv.tools.imagebuilder.SimulatedMemory;
import com.torv.vm.layout.RuntimeLayout;
import java.util.HashMap;
import java.util.Map;

/**
 * An interpreter of the ARM instructions the compiler emits (data
 * processing with all shifter operands, multiply, word, byte and halfword
 * transfers, block transfers, branches; all conditions) over simulated
 * memory, so that compiled methods run on the host. Runtime entries are
 * addresses bound to Java actions; an action returns to lr, unless it ends
 * the run by throwing.
 */
final class ArmMachine {
    /** Where a run returns to: never mapped, never code. */
    static final int EXIT = 0x0FFFFFF0;
    private static final int STEP_LIMIT = 2_000_000;

    /** An action at a runtime entry. */
    interface Entry {
        void run(ArmMachine machine);
    }

    /** The run left by a trap or an uncaught throw; the address is the call site (return address - 4). */
    static final class Stop extends RuntimeException {
        private static final long serialVersionUID = 1L;
        final String entry;
        final int site;

        Stop(String entry, int site) {
            super(entry + " at " + SimulatedMemory.hex(site));
            this.entry = entry;
            this.site = site;
        }
    }

    final SimulatedMemory memory;
    final int[] r = new int[16];
    private boolean n;
    private boolean z;
    private boolean c;
    private boolean v;
    private final Map<Integer, Entry> entries = new HashMap<>();
    private final int stackTop;
    int steps;
    /** The poll page, the switch request word and the preemption entry (page 0: no poll page). */
    private int pollPage;
    private int switchRequest;
    private int preemptionEntry;

    ArmMachine(SimulatedMemory memory, int stackBase, int stackSize) {
        this.memory = memory;
        memory.map("stack", stackBase, stackSize);
        stackTop = stackBase + stackSize;
    }

    void bind(int address, Entry entry) {
        entries.put(address, entry);
    }

    /**
     * The poll page as the runtime keeps it: a poll (EntryLoads.isPoll)
     * loading from the page while the word at request is set enters the
     * preemption entry with lr = the poll + 4, as the runtime's fault
     * handler does; any other access to the page fails the run.
     */
    void setPollPage(int page, int request, int entry) {
        pollPage = page;
        switchRequest = request;
        preemptionEntry = entry;
    }

    /** Inverts every flag, as an entry may leave them that does not keep them. */
    void scrambleFlags() {
        n = !n;
        z = !z;
        c = !c;
        v = !v;
    }

    /** Calls code with up to four register arguments and more on the stack; returns r0 (r1 stays in r[1]). */
    int call(int code, int... arguments) {
        for (int i = 0; i < 16; i++) {
            r[i] = 0;
        }
        int sp = stackTop;
        if (arguments.length > 4) {
            sp -= 4 * (arguments.length - 4);
            for (int k = 4; k < arguments.length; k++) {
                memory.storeWord(sp + 4 * (k - 4), arguments[k]);
            }
        }
        for (int i = 0; i < Math.min(arguments.length, 4); i++) {
            r[i] = arguments[i];
        }
        r[13] = sp;
        r[14] = EXIT;
        r[15] = code;
        run();
        if (r[13] != sp) {
            throw new AssertionError("sp not restored: " + SimulatedMemory.hex(r[13]) + " for " + SimulatedMemory.hex(sp));
        }
        return r[0];
    }

    /** A nested call from an entry (the registers r4-r11 and sp are the callee's to keep). */
    void callNested(int code, int argument) {
        int[] saved = r.clone();
        r[0] = argument;
        r[14] = EXIT;
        r[15] = code;
        run();
        int result = r[0];
        System.arraycopy(saved, 0, r, 0, 16);
        r[0] = result;
    }

    long result64() {
        return (r[0] & 0xFFFFFFFFL) | (long) r[1] << 32;
    }

    private void run() {
        while (r[15] != EXIT) {
            if (++steps > STEP_LIMIT) {
                throw new AssertionError("step limit reached at " + SimulatedMemory.hex(r[15]));
            }
            Entry entry = entries.get(r[15]);
            if (entry != null) {
                r[15] = r[14];
                entry.run(this);
                continue;
            }
            step();
        }
    }

    /** Clears the Z flag, as an entry does whose contract says it returns not-equal. */
    void clearZero() {
        z = false;
    }

    /** Ends the run at a trap: the call site is lr - 4. */
    Stop stop(String name) {
        return new Stop(name, r[14] - 4);
    }

    private int reg(int i, int pc) {
        return i == 15 ? pc + 8 : r[i];
    }

    private void step() {
        int pc = r[15];
        int w = memory.loadWord(pc);
        r[15] = pc + 4;
        if (!condition(w >>> 28)) {
            return;
        }
        if ((w & 0x0FC000F0) == 0x00000090) {
            multiply(w, pc);
        } else if ((w & 0x0F8000F0) == 0x00800090) {
            multiplyLong(w);
        } else if ((w & 0x0E000090) == 0x00000090 && (w & 0x60) != 0) {
            halfword(w, pc);
        } else if ((w & 0x0C000000) == 0) {
            dataProcessing(w, pc);
        } else if ((w & 0x0C000000) == 0x04000000) {
            int entry = EntryLoads.entryOf(w);
            if (entry >= 0) {
                // The load form of a call faults at address 0; the runtime's handler enters the entry as bl does.
                r[14] = pc + 4;
                r[15] = RuntimeEntries.address(entry);
            } else {
                singleTransfer(w, pc);
            }
        } else if ((w & 0x0E000000) == 0x08000000) {
            blockTransfer(w, pc);
        } else if ((w & 0x0E000000) == 0x0A000000) {
            if ((w & 0x01000000) != 0) {
                r[14] = pc + 4;
            }
            r[15] = pc + 8 + (w << 8 >> 6);
        } else {
            throw new AssertionError("unsupported instruction " + SimulatedMemory.hex(w) + " at " + SimulatedMemory.hex(pc));
        }
    }

    private boolean condition(int cond) {
        switch (cond) {
        case 0: return z;
        case 1: return !z;
        case 2: return c;
        case 3: return !c;
        case 4: return n;
        case 5: return !n;
        case 6: return v;
        case 7: return !v;
        case 8: return c && !z;
        case 9: return !c || z;
        case 10: return n == v;
        case 11: return n != v;
        case 12: return !z && n == v;
        case 13: return z || n != v;
        case 14: return true;
        default: throw new AssertionError("condition 15");
        }
    }

    private void multiply(int w, int pc) {
        int rd = w >> 16 & 15;
        int rn = w >> 12 & 15;
        int rs = w >> 8 & 15;
        int rm = w & 15;
        int result = r[rm] * r[rs] + ((w & 1 << 21) != 0 ? r[rn] : 0);
        r[rd] = result;
        if ((w & 1 << 20) != 0) {
            n = result < 0;
            z = result == 0;
        }
    }

    /** UMULL and SMULL (no accumulate): RdHi in bits 16-19, RdLo in bits 12-15. */
    private void multiplyLong(int w) {
        if ((w & 1 << 21) != 0) {
            throw new AssertionError("unsupported long multiply-accumulate " + SimulatedMemory.hex(w));
        }
        int hi = w >> 16 & 15;
        int lo = w >> 12 & 15;
        int rs = w >> 8 & 15;
        int rm = w & 15;
        if (hi == lo || hi == rm || lo == rm) {
            throw new AssertionError("long multiply with shared registers " + SimulatedMemory.hex(w));
        }
        boolean signed = (w & 1 << 22) != 0;
        long product = signed ? (long) r[rm] * r[rs] : (r[rm] & 0xFFFFFFFFL) * (r[rs] & 0xFFFFFFFFL);
        r[lo] = (int) product;
        r[hi] = (int) (product >>> 32);
        if ((w & 1 << 20) != 0) {
            n = product < 0;
            z = product == 0;
        }
    }

    private boolean shifterCarry;

    private int shifter(int w, int pc) {
        if ((w & 1 << 25) != 0) {
            int rotate = (w >> 8 & 15) * 2;
            int value = Integer.rotateRight(w & 0xFF, rotate);
            shifterCarry = rotate == 0 ? c : value < 0;
            return value;
        }
        int rm = reg(w & 15, pc);
        int type = w >> 5 & 3;
        int amount;
        if ((w & 0x10) != 0) {
            amount = r[w >> 8 & 15] & 0xFF;
            return shift(rm, type, amount, false);
        }
        amount = w >> 7 & 31;
        return shift(rm, type, amount, true);
    }

    private int shift(int value, int type, int amount, boolean immediate) {
        if (immediate && amount == 0) {
            switch (type) {
            case 0:
                shifterCarry = c;
                return value;
            case 1:
                shifterCarry = value < 0;
                return 0;
            case 2:
                shifterCarry = value < 0;
                return value >> 31;
            default:
                shifterCarry = (value & 1) != 0;
                return (c ? 0x80000000 : 0) | value >>> 1;
            }
        }
        if (amount == 0) {
            shifterCarry = c;
            return value;
        }
        switch (type) {
        case 0:
            shifterCarry = amount <= 32 && (value >>> (32 - amount) & 1) != 0;
            return amount >= 32 ? 0 : value << amount;
        case 1:
            shifterCarry = amount <= 32 && (value >>> (amount - 1) & 1) != 0;
            return amount >= 32 ? 0 : value >>> amount;
        case 2:
            if (amount >= 32) {
                shifterCarry = value < 0;
                return value >> 31;
            }
            shifterCarry = (value >> (amount - 1) & 1) != 0;
            return value >> amount;
        default:
            int result = Integer.rotateRight(value, amount & 31);
            shifterCarry = result < 0;
            return result;
        }
    }

    private void dataProcessing(int w, int pc) {
        int opcode = w >> 21 & 15;
        boolean setFlags = (w & 1 << 20) != 0;
        int rn = w >> 16 & 15;
        int rd = w >> 12 & 15;
        int a = reg(rn, pc);
        int b = shifter(w, pc);
        long ua = a & 0xFFFFFFFFL;
        long ub = b & 0xFFFFFFFFL;
        int result;
        boolean logical = false;
        boolean carry = c;
        boolean overflow = v;
        switch (opcode) {
        case 0: case 8: result = a & b; logical = true; break;
        case 1: case 9: result = a ^ b; logical = true; break;
        case 2: case 10:
            result = a - b;
            carry = ua >= ub;
            overflow = ((a ^ b) & (a ^ result)) < 0;
            break;
        case 3:
            result = b - a;
            carry = ub >= ua;
            overflow = ((b ^ a) & (b ^ result)) < 0;
            break;
        case 4: case 11:
            result = a + b;
            carry = ua + ub > 0xFFFFFFFFL;
            overflow = (~(a ^ b) & (a ^ result)) < 0;
            break;
        case 5: {
            long sum = ua + ub + (c ? 1 : 0);
            result = (int) sum;
            carry = sum > 0xFFFFFFFFL;
            overflow = (~(a ^ b) & (a ^ result)) < 0;
            break;
        }
        case 6:
        case 7: {
            // SBC a - b - !C; RSC b - a - !C.
            long x = opcode == 6 ? ua : ub;
            long y = opcode == 6 ? ub : ua;
            long difference = x - y - (c ? 0 : 1);
            result = (int) difference;
            carry = difference >= 0;
            int sx = (int) x;
            int sy = (int) y;
            overflow = ((sx ^ sy) & (sx ^ result)) < 0;
            break;
        }
        case 12: result = a | b; logical = true; break;
        case 13: result = b; logical = true; break;
        case 14: result = a & ~b; logical = true; break;
        case 15: result = ~b; logical = true; break;
        default:
            throw new AssertionError("unsupported data processing opcode " + opcode);
        }
        if (setFlags) {
            n = result < 0;
            z = result == 0;
            c = logical ? shifterCarry : carry;
            if (!logical) {
                v = overflow;
            }
        }
        if (opcode < 8 || opcode > 11) {
            r[rd] = result;
        }
    }

    private void singleTransfer(int w, int pc) {
        boolean pre = (w & 1 << 24) != 0;
        boolean up = (w & 1 << 23) != 0;
        boolean isByte = (w & 1 << 22) != 0;
        boolean writeBack = (w & 1 << 21) != 0;
        boolean load = (w & 1 << 20) != 0;
        int rn = w >> 16 & 15;
        int rd = w >> 12 & 15;
        int offset = (w & 1 << 25) != 0 ? shift(reg(w & 15, pc), w >> 5 & 3, w >> 7 & 31, true) : w & 0xFFF;
        int base = reg(rn, pc);
        int address = pre ? (up ? base + offset : base - offset) : base;
        if (pollPage != 0 && Integer.compareUnsigned(address - pollPage, RuntimeLayout.POLL_PAGE_SIZE) < 0) {
            if (!EntryLoads.isPoll(w)) {
                throw new AssertionError("an access to the poll page that is not a poll: " + SimulatedMemory.hex(w)
                        + " at " + SimulatedMemory.hex(pc));
            }
            if (memory.loadWord(switchRequest) != 0) {
                r[14] = pc + 4;
                r[15] = preemptionEntry;
                return;
            }
        }
        if (load) {
            int value = isByte ? memory.loadByte(address) : memory.loadWord(address);
            if (!pre || writeBack) {
                r[rn] = up ? base + offset : base - offset;
            }
            r[rd] = value;
        } else {
            int value = reg(rd, pc);
            if (isByte) {
                memory.storeByte(address, value);
            } else {
                memory.storeWord(address, value);
            }
            if (!pre || writeBack) {
                r[rn] = up ? base + offset : base - offset;
            }
        }
    }

    private void halfword(int w, int pc) {
        boolean pre = (w & 1 << 24) != 0;
        boolean up = (w & 1 << 23) != 0;
        boolean immediate = (w & 1 << 22) != 0;
        boolean writeBack = (w & 1 << 21) != 0;
        boolean load = (w & 1 << 20) != 0;
        int rn = w >> 16 & 15;
        int rd = w >> 12 & 15;
        int kind = w >> 5 & 3;
        int offset = immediate ? (w >> 4 & 0xF0) | (w & 15) : r[w & 15];
        int base = reg(rn, pc);
        int address = pre ? (up ? base + offset : base - offset) : base;
        if (load) {
            int value;
            if (kind == 1) {
                value = memory.loadHalf(address);
            } else if (kind == 2) {
                value = (byte) memory.loadByte(address);
            } else {
                value = (short) memory.loadHalf(address);
            }
            r[rd] = value;
        } else {
            memory.storeHalf(address, reg(rd, pc));
        }
        if (!pre || writeBack) {
            r[rn] = up ? base + offset : base - offset;
        }
    }

    private void blockTransfer(int w, int pc) {
        boolean before = (w & 1 << 24) != 0;
        boolean up = (w & 1 << 23) != 0;
        boolean writeBack = (w & 1 << 21) != 0;
        boolean load = (w & 1 << 20) != 0;
        int rn = w >> 16 & 15;
        int list = w & 0xFFFF;
        int count = Integer.bitCount(list);
        int base = r[rn];
        int start = up ? (before ? base + 4 : base) : (before ? base - 4 * count : base - 4 * count + 4);
        int end = up ? base + 4 * count : base - 4 * count;
        int at = start;
        int[] old = r.clone();
        for (int i = 0; i < 16; i++) {
            if ((list & 1 << i) == 0) {
                continue;
            }
            if (load) {
                r[i] = memory.loadWord(at);
            } else {
                memory.storeWord(at, i == 15 ? pc + 8 : old[i]);
            }
            at += 4;
        }
        if (writeBack && !(load && (list & 1 << rn) != 0)) {
            r[rn] = end;
        }
    }
}
