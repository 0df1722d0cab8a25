package com.torv.loader.compiler;

import com.torv.loader.arm.ArmAssembler;
import com.torv.loader.arm.ArmEncoder;
import com.torv.loader.arm.BackEnd;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;

/**
 * The uncontended monitor enter and exit in line, with the object in a
 * register o (already null-checked) and ip and lr free. The lock word
 * protocol is the runtime's: an unlocked object (word 0) takes the running
 * thread (Scheduler.current) as a thin lock, and a thin lock of the running
 * thread is freed by storing 0; every other word (another thread, a monitor
 * record, an image object's odd word) goes to the runtime's entry as
 * before, under the reference map the caller recorded.
 *
 * <pre>
 * enter   ldr lr, =current; ldr lr, [lr]; ldr ip, [o, #8]; cmp ip, #0;
 *         streq lr, [o, #8]; blne RuntimeSupport.monitorEnter
 * exit    ldr lr, =current; ldr lr, [lr]; ldr ip, [o, #8]; subs ip, ip, lr;
 *         streq ip, [o, #8]; blne RuntimeSupport.monitorExit
 * </pre>
 *
 * The object is in r0 for monitorenter and monitorexit, where the entries
 * take it. A synchronized method's own monitor is tested where the method
 * keeps it, in r4, and its slow way calls the entries' r4 forms, which move
 * it to r0 themselves: the test needs no move before it.
 *
 * Green threads switch only at preemption points, so nothing runs between
 * the load and the store. Without the scheduler's static (an image without
 * it, or statics reached through r9) the entries are called as before.
 */
final class InlineMonitors {
    /**
     * What one enter or exit may emit beyond the code estimate's allowance
     * for its byte: the sequence above with its literal (7 words), the
     * object's placement and null check and the exit's reload (up to 5 more).
     */
    static final int EXCESS_BYTES = 12 * 4 - BackEnd.BYTES_PER_BYTECODE_BYTE;

    private static final String SCHEDULER = "com.torv.vm.threads.Scheduler";
    private static final String THREAD_RECORD = "com.torv.vm.threads.ThreadRecord";

    /** The static-address literal of Scheduler.current, or 0 for none. */
    private int current;

    /** Looks the scheduler's current-thread static up for the classes about to be compiled. */
    void prepare() {
        current = 0;
        int cls = ClassRegistry.findClass(SCHEDULER, true);
        int threadClass = ClassRegistry.findClass(THREAD_RECORD, true);
        int nameId = SymbolTable.fieldNames().lookup("current", false);
        if (cls == 0 || threadClass == 0 || nameId == 0) {
            return;
        }
        // By its ids: a finished image class keeps its fields as rows, a class being built as records.
        FieldInfo f = MemberLookup.declaredField(cls, nameId, ClassRegistry.numberOf(threadClass));
        if (f != null && (f.flags & ObjectLayout.ACC_STATIC) != 0 && (f.flags & ObjectTranslator.FIELD_BASED_STATIC) == 0) {
            current = f.offset;
        }
    }

    /** Whether enter and exit are tested in line (emitTest emits). */
    boolean inLine() {
        return current != 0;
    }

    /** Enters (or leaves) the monitor of the object in r0 (monitorenter, monitorexit). */
    void emit(boolean enter) {
        emit(enter, ArmEncoder.R0);
    }

    /** Enters (or leaves) the monitor of the object in o, r0 or r4. */
    void emit(boolean enter, int o) {
        boolean r4 = o == ArmEncoder.R4;
        int entry = enter ? (r4 ? RuntimeEntries.MONITOR_ENTER_R4 : RuntimeEntries.MONITOR_ENTER)
                : (r4 ? RuntimeEntries.MONITOR_EXIT_R4 : RuntimeEntries.MONITOR_EXIT);
        if (!emitTest(enter, o)) {
            CompiledFrame.callEntry(ArmEncoder.AL, entry);
            return;
        }
        CompiledFrame.callEntry(ArmEncoder.NE, entry);
    }

    /**
     * The in-line enter or exit of the object in o without its call: the
     * slow way is left to the caller under NE. False, with nothing emitted,
     * where the enter or exit is the runtime's call alone (no scheduler's
     * static).
     */
    boolean emitTest(boolean enter, int o) {
        if (current == 0) {
            return false;
        }
        int ip = ArmEncoder.IP;
        int lr = ArmEncoder.LR;
        BackEnd.loadLiteral(lr, current, BackEnd.LITERAL_STATIC);
        ArmAssembler.transfer(ArmEncoder.LDR, lr, lr, 0);
        ArmAssembler.transfer(ArmEncoder.LDR, ip, o, ObjectLayout.LOCK_WORD);
        int stored;
        if (enter) {
            ArmAssembler.dataImmediate(ArmEncoder.AL, ArmEncoder.CMP, 0, ip, 0);
            stored = lr;
        } else {
            ArmAssembler.dataRegister(ArmEncoder.AL, ArmEncoder.SUBS, ip, ip, lr);
            stored = ip;
        }
        int store = ArmEncoder.loadStore(ArmEncoder.STR, stored, o,
                com.torv.loader.arm.ArmOperand.offset(ObjectLayout.LOCK_WORD));
        BackEnd.emitInstruction((store & 0x0FFFFFFF) | ArmEncoder.EQ << 28);
        return true;
    }
}
