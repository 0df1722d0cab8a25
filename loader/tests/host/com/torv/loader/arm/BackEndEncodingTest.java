package com.torv.loader.arm;

import com.torv.loader.compiler.EntryLoads;
import com.torv.loader.compiler.RuntimeEntries;
import com.torv.vm.Memory;
import static com.torv.loader.arm.ArmAssembler.*;
import static com.torv.loader.arm.ArmEncoder.*;
import static com.torv.loader.arm.BackEnd.*;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.fail;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.junit.Test;

/**
 * Every instruction form the back end emits, against GNU binutils: each row
 * is an emit call and the assembler text it must equal word for word (rows
 * with several instructions separate them with ';', pool words are .word).
 * The emitted words are also disassembled and must show the row's
 * mnemonics. Branch rows are relative (".+n"), so both sides place the rows
 * at the same offsets from their start.
 */
public class BackEndEncodingTest {
    private record Row(String text, Runnable emit) {
    }

    private static Row row(String text, Runnable emit) {
        return new Row(text, emit);
    }

    private static final Row[] ROWS = {
        // Data processing, register.
        row("and r0, r1, r2", () -> dataRegister(AL, AND, R0, R1, R2)),
        row("ands r3, r4, r5", () -> dataRegister(AL, ANDS, R3, R4, R5)),
        row("eor r6, r7, r8", () -> dataRegister(AL, EOR, R6, R7, R8)),
        row("sub r9, sl, fp", () -> dataRegister(AL, SUB, R9, SL, FP)),
        row("subs ip, sp, lr", () -> dataRegister(AL, SUBS, IP, SP, LR)),
        row("rsb r0, r1, r2", () -> dataRegister(AL, RSB, R0, R1, R2)),
        row("add r0, r1, r2", () -> dataRegister(AL, ADD, R0, R1, R2)),
        row("adds r4, r4, r0", () -> dataRegister(AL, ADDS, R4, R4, R0)),
        row("orr r5, r6, r7", () -> dataRegister(AL, ORR, R5, R6, R7)),
        row("mov r0, r1", () -> dataRegister(AL, MOV, R0, 0, R1)),
        row("mov pc, lr", () -> dataRegister(AL, MOV, PC, 0, LR)),
        row("movs r2, r3", () -> dataRegister(AL, MOVS, R2, 0, R3)),
        row("bic r0, r1, r2", () -> dataRegister(AL, BIC, R0, R1, R2)),
        row("mvn r0, r1", () -> dataRegister(AL, MVN, R0, 0, R1)),
        row("cmp sl, sp", () -> dataRegister(AL, CMP, 0, SL, SP)),
        row("cmn r2, r3", () -> dataRegister(AL, CMN, 0, R2, R3)),
        row("moveq r0, r1", () -> dataRegister(EQ, MOV, R0, 0, R1)),
        row("eorhi r1, r1, r0", () -> dataRegister(HI, EOR, R1, R1, R0)),
        // Shifted by an immediate.
        row("addls pc, pc, r3, lsl #2", () -> dataShifted(LS, ADD, PC, PC, R3, LSL, 2)),
        row("orrne r0, r0, r1, lsl #4", () -> dataShifted(NE, ORR, R0, R0, R1, LSL, 4)),
        row("add r0, r1, r1, lsl #3", () -> dataShifted(AL, ADD, R0, R1, R1, LSL, 3)),
        row("add r0, r1, r2, lsr #31", () -> dataShifted(AL, ADD, R0, R1, R2, LSR, 31)),
        row("mov r0, r1, lsl #31", () -> dataShifted(AL, MOV, R0, 0, R1, LSL, 31)),
        row("mov r0, r1, lsr #1", () -> dataShifted(AL, MOV, R0, 0, R1, LSR, 1)),
        row("mov r0, r1, lsr #32", () -> dataShifted(AL, MOV, R0, 0, R1, LSR, 32)),
        row("mov r0, r1, asr #31", () -> dataShifted(AL, MOV, R0, 0, R1, ASR, 31)),
        row("mov r0, r1, asr #32", () -> dataShifted(AL, MOV, R0, 0, R1, ASR, 32)),
        row("movs r0, r0, lsr #16", () -> dataShifted(AL, MOVS, R0, 0, R0, LSR, 16)),
        row("mov r0, r1", () -> dataShifted(AL, MOV, R0, 0, R1, LSR, 0)),
        // Shifted by a register.
        row("mov r0, r1, lsl r2", () -> dataRegisterShifted(AL, MOV, R0, 0, R1, LSL, R2)),
        row("mov r3, r4, lsr r5", () -> dataRegisterShifted(AL, MOV, R3, 0, R4, LSR, R5)),
        row("mov r6, r7, asr r8", () -> dataRegisterShifted(AL, MOV, R6, 0, R7, ASR, R8)),
        row("add r0, r1, r2, lsl r3", () -> dataRegisterShifted(AL, ADD, R0, R1, R2, LSL, R3)),
        // Immediates.
        row("mov r0, #0", () -> dataImmediate(AL, MOV, R0, 0, 0)),
        row("mov r1, #255", () -> dataImmediate(AL, MOV, R1, 0, 255)),
        row("mov r2, #0x3fc", () -> dataImmediate(AL, MOV, R2, 0, 0x3fc)),
        row("mov ip, #2", () -> dataImmediate(AL, MOV, IP, 0, 2)),
        row("mvn r0, #0", () -> dataImmediate(AL, MVN, R0, 0, 0)),
        row("add r0, r1, #0xf000000f", () -> dataImmediate(AL, ADD, R0, R1, 0xf000000f)),
        row("add fp, sp, #28", () -> dataImmediate(AL, ADD, FP, SP, 28)),
        row("sub sp, sp, #104", () -> dataImmediate(AL, SUB, SP, SP, 104)),
        row("cmp r0, #0", () -> dataImmediate(AL, CMP, 0, R0, 0)),
        row("cmn r0, #1", () -> dataImmediate(AL, CMN, 0, R0, 1)),
        row("ands r0, r1, #3", () -> dataImmediate(AL, ANDS, R0, R1, 3)),
        row("subs r3, r0, #9", () -> dataImmediate(AL, SUBS, R3, R0, 9)),
        row("adds r3, r3, #0x10000", () -> dataImmediate(AL, ADDS, R3, R3, 0x10000)),
        row("rsb r0, r1, #5", () -> dataImmediate(AL, RSB, R0, R1, 5)),
        row("bic r0, r1, #0xff", () -> dataImmediate(AL, BIC, R0, R1, 0xff)),
        row("eor r0, r1, #0x80000000", () -> dataImmediate(AL, EOR, R0, R1, 0x80000000)),
        row("orr r0, r0, #0xff0000", () -> dataImmediate(AL, ORR, R0, R0, 0xff0000)),
        row("addne r0, r0, #1", () -> dataImmediate(NE, ADD, R0, R0, 1)),
        // Word and byte transfers.
        row("ldr r0, [r1, #4095]", () -> transfer(LDR, R0, R1, 4095)),
        row("ldr r0, [r1, #-4095]", () -> transfer(LDR, R0, R1, -4095)),
        row("ldr r0, [r1]", () -> transfer(LDR, R0, R1, 0)),
        row("str r2, [sp, #8]", () -> transfer(STR, R2, SP, 8)),
        row("str r2, [r3, #-12]", () -> transfer(STR, R2, R3, -12)),
        row("ldrb r3, [r4, #17]", () -> transfer(LDRB, R3, R4, 17)),
        row("strb r5, [r6, #-1]", () -> transfer(STRB, R5, R6, -1)),
        row("ldr pc, [ip, #8]", () -> transfer(LDR, PC, IP, 8)),
        row("ldr pc, [pc, #-4]", () -> transfer(LDR, PC, PC, -4)),
        row("ldr lr, [lr]", () -> transfer(LDR, LR, LR, 0)),
        row("ldr r0, [r1, r2]", () -> transferRegister(LDR, R0, R1, R2, true)),
        row("ldr r0, [r1, -r2]", () -> transferRegister(LDR, R0, R1, R2, false)),
        row("str r0, [r1, r2]", () -> transferRegister(STR, R0, R1, R2, true)),
        row("ldrb r0, [r1, r2]", () -> transferRegister(LDRB, R0, R1, R2, true)),
        row("strb r0, [r1, -r2]", () -> transferRegister(STRB, R0, R1, R2, false)),
        // Halfword and signed-byte transfers.
        row("ldrh r0, [r1, #255]", () -> transferHalf(LDRH, R0, R1, 255)),
        row("ldrh r0, [r1, #-255]", () -> transferHalf(LDRH, R0, R1, -255)),
        row("strh r2, [r3, #16]", () -> transferHalf(STRH, R2, R3, 16)),
        row("ldrsb r4, [r5]", () -> transferHalf(LDRSB, R4, R5, 0)),
        row("ldrsh r6, [r7, #-18]", () -> transferHalf(LDRSH, R6, R7, -18)),
        row("ldrsh r0, [r0, #30]", () -> transferHalf(LDRSH, R0, R0, 30)),
        row("ldrh r0, [r1, r2]", () -> transferHalfRegister(LDRH, R0, R1, R2, true)),
        row("strh r3, [r4, -r5]", () -> transferHalfRegister(STRH, R3, R4, R5, false)),
        row("ldrsh r6, [r7, r8]", () -> transferHalfRegister(LDRSH, R6, R7, R8, true)),
        // Block transfers.
        row("stmdb sp!, {r4, r5, r6, r7, fp, sp, lr}", () -> transferMultiple(STMDB_WRITEBACK, SP, 0x68f0)),
        row("stmdb sp!, {r0, r4, fp, ip, lr}", () -> transferMultiple(STMDB_WRITEBACK, SP, 0x5811)),
        row("ldmia sp!, {r4, r5, r6, r7, fp, ip, pc}", () -> transferMultiple(LDMIA_WRITEBACK, SP, 0x98f0)),
        row("ldmia sp!, {r3, r4, fp, ip, pc}", () -> transferMultiple(LDMIA_WRITEBACK, SP, 0x9818)),
        row("ldmia r0, {r1, r2}", () -> transferMultiple(LDMIA, R0, 0x6)),
        row("ldmia r0, {r0, r1}", () -> transferMultiple(LDMIA, R0, 0x3)),
        row("stmia r0, {r1, r2}", () -> transferMultiple(STMIA, R0, 0x6)),
        row("stmia ip, {r5}", () -> transferMultiple(STMIA, IP, 0x20)),
        // Multiplies.
        row("mul r0, r1, r2", () -> multiply(R0, R1, R2)),
        row("mul r4, r1, r4", () -> multiply(R4, R1, R4)),
        row("mla r3, r4, r5, r6", () -> multiplyAccumulate(R3, R4, R5, R6)),
        row("umull r0, r1, r2, r3", () -> multiplyLong(UMULL, R0, R1, R2, R3)),
        row("smull r4, r5, r6, r7", () -> multiplyLong(SMULL, R4, R5, R6, R7)),
        // Branches to resolved targets, at both ends of their reach.
        row("b .+8", () -> branch(AL, false, position() + 8, false)),
        row("beq .+16", () -> branch(EQ, false, position() + 16, false)),
        row("bne .-8", () -> branch(NE, false, position() - 8, false)),
        row("bl .+0x2000004", () -> branch(AL, true, position() + 0x2000004, true)),
        row("blhi .-0x1fffff8", () -> branch(HI, true, position() - 0x1fffff8, false)),
        row("bleq .+12", () -> branch(EQ, true, position() + 12, false)),
        row("blls .-1024", () -> branch(LS, true, position() - 1024, false)),
        row("blne .+4", () -> branch(NE, true, position() + 4, false)),
        // Entry loads: the register names the runtime entry the faulting load enters.
        row("ldreq r0, [r0, -r0]", () -> emitInstruction(EntryLoads.word(EQ, RuntimeEntries.TRAP_NULL_POINTER))),
        row("ldrls r1, [r1, -r1]", () -> emitInstruction(EntryLoads.word(LS, RuntimeEntries.TRAP_ARRAY_INDEX))),
        row("ldrlt r1, [r1, -r1]", () -> emitInstruction(EntryLoads.word(LT, RuntimeEntries.TRAP_ARRAY_INDEX))),
        row("ldrne r2, [r2, -r2]", () -> emitInstruction(EntryLoads.word(NE, RuntimeEntries.TRAP_CLASS_CAST))),
        row("ldreq r3, [r3, -r3]", () -> emitInstruction(EntryLoads.word(EQ, RuntimeEntries.TRAP_ARITHMETIC))),
        row("ldrhi r4, [r4, -r4]", () -> emitInstruction(EntryLoads.word(HI, RuntimeEntries.CHECK_STACK_LIMIT))),
        row("ldrhi r5, [r5, -r5]", () -> emitInstruction(EntryLoads.word(HI, RuntimeEntries.CHECK_FRAME_STACK_LIMIT))),
        row("ldrhi r6, [r6, -r6]", () -> emitInstruction(EntryLoads.word(HI, RuntimeEntries.CHECK_STACK_OR_SWITCH))),
        row("ldrne r7, [r7, -r7]", () -> emitInstruction(EntryLoads.word(NE, RuntimeEntries.PREEMPTION_ENTRY))),
        row("bge .", () -> branch(javaCondition(3), false, position(), false)),
        row("blt .", () -> branch(javaCondition(2), false, position(), false)),
        row("bgt .", () -> branch(javaCondition(4), false, position(), false)),
        row("ble .", () -> branch(javaCondition(5), false, position(), false)),
        row("b .", () -> branch(javaCondition(9), false, position(), false)),
        // Constants: the shortest of mov, mvn, mov+orr, mov+sub, mvn+bic, literal.
        row("mov r0, #0", () -> loadConstant(R0, 0)),
        row("mov r0, #0xff000000", () -> loadConstant(R0, 0xff000000)),
        row("mvn r0, #0xff000000", () -> loadConstant(R0, 0x00ffffff)),
        row("mvn r1, #0", () -> loadConstant(R1, -1)),
        row("mov r0, #0xff; orr r0, r0, #0xff0000", () -> loadConstant(R0, 0x00ff00ff)),
        row("mov r0, #0x1000000; sub r0, r0, #0x10", () -> loadConstant(R0, 0x00fffff0)),
        row("mvn r0, #0xf; bic r0, r0, #0xff0000", () -> loadConstant(R0, 0xff00fff0)),
        row("ldr r0, [pc, #0]; mov r1, r0; .word 0x12345678", () -> {
            loadConstant(R0, 0x12345678);
            move(R1, R0);
            flushLiterals();
        }),
        // Additions: add, sub, two adds, add then sub, two subs, a temporary.
        row("add r0, r1, #4", () -> addImmediate(R0, R1, 4)),
        row("sub r0, r1, #4", () -> addImmediate(R0, R1, -4)),
        row("add r0, r1, #4; add r0, r0, #0x10000", () -> addImmediate(R0, R1, 0x10004)),
        row("add r0, r1, #0x1000000; sub r0, r0, #0x10", () -> addImmediate(R0, R1, 0x00fffff0)),
        row("add r0, r1, #0x3fc; sub r0, r0, #0x10400", () -> addImmediate(R0, R1, -0x10004)),
        row("sub r0, r1, #0xff; sub r0, r0, #0xff0000", () -> addImmediate(R0, R1, -0x00ff00ff)),
        row("ldr r0, [pc, #0]; add r0, r1, r0; .word 0x12345678", () -> {
            addImmediate(R0, R1, 0x12345678);
            flushLiterals();
        }),
        row("ldr r3, [pc, #0]; add r0, r0, r3; .word 0x12345678", () -> {
            addImmediate(R0, R0, 0x12345678);
            flushLiterals();
        }),
        row("ldr lr, [pc, #0]; add sp, sp, lr; .word 0x12345678", () -> {
            addImmediate(SP, SP, 0x12345678);
            flushLiterals();
        }),
        // Comparisons: cmp, cmn, two parts for an equality test, a temporary.
        row("cmp r0, #5", () -> compareImmediate(R0, 5, false)),
        row("cmn r0, #5", () -> compareImmediate(R0, -5, false)),
        row("sub r3, r0, #4; subs r3, r3, #0x10000", () -> compareImmediate(R0, 0x10004, true)),
        row("add r3, r0, #4; adds r3, r3, #0x10000", () -> compareImmediate(R0, -0x10004, true)),
        row("mov r3, #4; orr r3, r3, #0x10000; cmp r0, r3", () -> compareImmediate(R0, 0x10004, false)),
        row("sub r2, r3, #4; subs r2, r2, #0x10000", () -> compareImmediate(R3, 0x10004, true)),
        row("mov r1, r2", () -> move(R1, R2)),
        // Literal loads of every kind, one shared pool entry.
        row("ldr r0, [pc, #4]; ldr r1, [pc, #0]; mov r2, r0; .word 0x00900000", () -> {
            loadLiteral(R0, 0x00900000, LITERAL_OBJECT);
            loadLiteral(R1, 0x00900000, LITERAL_OBJECT);
            move(R2, R0);
            flushLiterals();
        }),
    };

    @Test
    public void encodingsMatchTheAssembler() throws Exception {
        new BackEndFixture();
        int start = BackEnd.startMethod("encodings", 0x10000);
        List<int[]> emitted = new ArrayList<>();
        for (Row row : ROWS) {
            int from = position();
            row.emit().run();
            emitted.add(words(from, position()));
        }
        int[] all = words(start, position());
        Path dir = Files.createTempDirectory("backend-encoding");
        try {
            StringBuilder source = new StringBuilder("\t.text\n\t.arm\n");
            for (Row row : ROWS) {
                for (String instruction : row.text().split(";")) {
                    source.append('\t').append(instruction.trim()).append('\n');
                }
            }
            int[] assembled = assemble(dir, source.toString());
            Map<Integer, String> mnemonics = disassemble(dir, all);
            int offset = 0;
            for (int r = 0; r < ROWS.length; r++) {
                Row row = ROWS[r];
                int[] words = emitted.get(r);
                String[] texts = row.text().split(";");
                if (words.length != texts.length) {
                    fail(row.text() + ": " + words.length + " words emitted for " + texts.length + " instructions");
                }
                for (int i = 0; i < words.length; i++, offset += 4) {
                    String text = texts[i].trim();
                    if (offset / 4 >= assembled.length || assembled[offset / 4] != words[i]) {
                        fail(text + ": emitted " + Integer.toHexString(words[i]) + ", the assembler has "
                                + (offset / 4 < assembled.length ? Integer.toHexString(assembled[offset / 4]) : "nothing"));
                    }
                    if (!text.startsWith(".word")) {
                        assertEquals(text + ": disassembled mnemonic", objdumpMnemonic(text), mnemonics.get(offset));
                    }
                }
            }
            assertEquals("assembled words", offset / 4, assembled.length);
        } finally {
            try (Stream<Path> files = Files.walk(dir)) {
                files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
    }

    /** Operands no builder may accept; a refused call emits nothing. */
    private static final Row[] REJECTED = {
        row("immediate 0x101", () -> dataImmediate(AL, ADD, R0, R1, 0x101)),
        row("immediate 0x102 (odd rotation)", () -> dataImmediate(AL, MOV, R0, 0, 0x102)),
        row("immediate 0x12345678", () -> dataImmediate(AL, CMP, 0, R0, 0x12345678)),
        row("register 16", () -> dataRegister(AL, ADD, 16, R1, R2)),
        row("register -1", () -> dataRegister(AL, ADD, R0, R1, -1)),
        row("condition 15", () -> dataRegister(15, ADD, R0, R1, R2)),
        row("op byte 20 (cmp without S)", () -> dataRegister(AL, 20, 0, R1, R2)),
        row("op byte 32", () -> dataRegister(AL, 32, R0, R1, R2)),
        row("mov with an Rn", () -> dataRegister(AL, MOV, R0, R1, R2)),
        row("cmp with an Rd", () -> dataImmediate(AL, CMP, R1, R0, 0)),
        row("lsl #32", () -> dataShifted(AL, MOV, R0, 0, R1, LSL, 32)),
        row("lsr #33", () -> dataShifted(AL, MOV, R0, 0, R1, LSR, 33)),
        row("asr #-1", () -> dataShifted(AL, MOV, R0, 0, R1, ASR, -1)),
        row("ror", () -> dataShifted(AL, MOV, R0, 0, R1, 0x60, 4)),
        row("register shift by pc", () -> dataRegisterShifted(AL, MOV, R0, 0, R1, LSL, PC)),
        row("register shift into pc", () -> dataRegisterShifted(AL, MOV, PC, 0, R1, LSL, R2)),
        row("ldr offset 4096", () -> transfer(LDR, R0, R1, 4096)),
        row("str offset -4096", () -> transfer(STR, R0, R1, -4096)),
        row("transfer op 0x59", () -> transfer(0x59, R0, R1, 0)),
        row("ldrb into pc", () -> transfer(LDRB, PC, R1, 0)),
        row("register offset pc", () -> transferRegister(LDR, R0, R1, PC, true)),
        row("ldrh offset 256", () -> transferHalf(LDRH, R0, R1, 256)),
        row("strh offset -256", () -> transferHalf(STRH, R0, R1, -256)),
        row("ldrsb into pc", () -> transferHalf(LDRSB, PC, R1, 0)),
        row("halfword op", () -> transferHalf(0x15b1, R0, R1, 0)),
        row("empty register list", () -> transferMultiple(STMIA, R0, 0)),
        row("register list above pc", () -> transferMultiple(STMIA, R0, 0x10000)),
        row("block transfer on pc", () -> transferMultiple(LDMIA, PC, 0x3)),
        row("ldmia! loading its base", () -> transferMultiple(LDMIA_WRITEBACK, SP, 0xa000)),
        row("block transfer op", () -> transferMultiple(0x90, SP, 0x3)),
        row("mul into its Rm", () -> multiply(R0, R0, R1)),
        row("mul with pc", () -> multiply(R0, R1, PC)),
        row("mla accumulating pc", () -> multiplyAccumulate(R0, R1, R2, PC)),
        row("umull into one register", () -> multiplyLong(UMULL, R0, R0, R1, R2)),
        row("smull over its Rm", () -> multiplyLong(SMULL, R0, R1, R1, R2)),
        row("long multiply op", () -> multiplyLong(0x0a, R0, R1, R2, R3)),
        row("branch condition 15", () -> branch(15, false, position(), false)),
        row("branch to a misaligned address", () -> branch(AL, false, position() + 2, false)),
        row("branch condition -1", () -> branch(-1, true, 0, false)),
        row("branch to 2 modulo 4", () -> branch(EQ, false, 2, true)),
        row("constant into pc", () -> loadConstant(PC, 0x12345678)),
        row("move from register 16", () -> move(R0, 16)),
        row("move into register -1", () -> move(-1, R0)),
        row("literal kind 5", () -> loadLiteral(R0, 0, 5)),
        // The operands of each addressing mode, built on their own and handed to the encoder.
        row("operand 2: immediate 0x1ff",
                () -> emitInstruction(dataProcessing(AL, MOV, R0, 0, ArmOperand.immediate(0x1ff)))),
        row("operand 2: immediate -2", () -> ArmOperand.immediate(-2)),
        row("operand 2: lsl #32", () -> ArmOperand.shifted(R1, LSL, 32)),
        row("operand 2: asr #33", () -> ArmOperand.shifted(R1, ASR, 33)),
        row("operand 2: shifted register 16", () -> ArmOperand.shifted(16, LSL, 0)),
        row("operand 2: shift type 0x10", () -> ArmOperand.shifted(R1, 0x10, 1)),
        row("operand 2: register -1", () -> ArmOperand.register(-1)),
        row("operand 2: register shifted by pc", () -> ArmOperand.registerShifted(R1, ASR, PC)),
        row("operand 2: pc shifted by a register", () -> ArmOperand.registerShifted(PC, LSR, R2)),
        row("operand 2: register shift type 0x60", () -> ArmOperand.registerShifted(R1, 0x60, R2)),
        row("operand 2: register shift with Rn pc",
                () -> emitInstruction(dataProcessing(AL, ADD, R0, PC, ArmOperand.registerShifted(R1, LSL, R2)))),
        row("operand 2: a word offset", () -> emitInstruction(dataProcessing(AL, ADD, R0, R1, ArmOperand.offset(4)))),
        row("operand 2: untyped bits", () -> emitInstruction(dataProcessing(AL, ADD, R0, R1, 0x2000004))),
        row("word offset: 4096", () -> ArmOperand.offset(4096)),
        row("word offset: -4096", () -> ArmOperand.offset(-4096)),
        row("word offset: Integer.MIN_VALUE", () -> ArmOperand.offset(Integer.MIN_VALUE)),
        row("word offset: register pc", () -> ArmOperand.registerOffset(PC, false)),
        row("word offset: register 16", () -> ArmOperand.registerOffset(16, true)),
        row("word offset: a halfword offset", () -> emitInstruction(loadStore(LDR, R0, R1, ArmOperand.halfOffset(4)))),
        row("word offset: an immediate", () -> emitInstruction(loadStore(STR, R0, R1, ArmOperand.immediate(4)))),
        row("word offset: untyped bits", () -> emitInstruction(loadStore(LDR, R0, R1, 4))),
        row("halfword offset: 256", () -> ArmOperand.halfOffset(256)),
        row("halfword offset: -256", () -> ArmOperand.halfOffset(-256)),
        row("halfword offset: 4095", () -> ArmOperand.halfOffset(4095)),
        row("halfword offset: a word offset", () -> emitInstruction(loadStoreHalf(LDRH, R0, R1, ArmOperand.offset(4)))),
        row("halfword offset: untyped bits", () -> emitInstruction(loadStoreHalf(LDRSH, R0, R1, 0x800004))),
        row("register list: empty", () -> ArmOperand.registerList(0)),
        row("register list: above pc", () -> ArmOperand.registerList(0x18000)),
        row("register list: negative", () -> ArmOperand.registerList(-1)),
        row("register list: an operand 2", () -> emitInstruction(loadStoreMultiple(STMIA, R0, ArmOperand.register(R1)))),
        row("register list: untyped bits", () -> emitInstruction(loadStoreMultiple(LDMIA, R0, 0x6))),
    };

    @Test
    public void badOperandsAreRefused() {
        new BackEndFixture();
        BackEnd.startMethod("rejected", 1024);
        for (Row row : REJECTED) {
            int before = position();
            assertThrows(row.text(), IllegalArgumentException.class, () -> row.emit().run());
            assertEquals(row.text() + ": nothing emitted", before, position());
        }
    }

    /**
     * Every op byte from -2 to 40 with every Rd and Rn of 0 and 1 and the
     * conditions -1 to 15, against the data-processing rules stated on
     * the opcode (op byte / 2): opcodes 0-15, 8-11 (the compares) only with
     * S and Rd 0, 13 and 15 (the moves) only with Rn 0, conditions 0-14.
     * The encoder, and the register and immediate forms of the assembler
     * (which check in line): a refused one emits nothing.
     */
    @Test
    public void dataProcessingTakesExactlyTheValidOpBytes() {
        new BackEndFixture(true);
        BackEnd.startMethod("op bytes", 0x10000);
        int operand = ArmOperand.register(R2);
        for (int op = -2; op <= 40; op++) {
            for (int registers = 0; registers < 4; registers++) {
                int rd = registers & 1;
                int rn = registers >> 1;
                for (int condition = -1; condition <= 15; condition++) {
                    int opcode = op >> 1;
                    boolean valid = op >= 0 && op <= 31 && condition >= 0 && condition <= AL
                            && !(opcode >= 8 && opcode <= 11 && ((op & 1) == 0 || rd != 0))
                            && !((opcode == 13 || opcode == 15) && rn != 0);
                    String text = "op " + op + " rd " + rd + " rn " + rn + " condition " + condition;
                    int expected = (condition << 28) + (op << 20) + (rn << 16) + (rd << 12);
                    try {
                        int word = dataProcessing(condition, op, rd, rn, operand);
                        assertEquals(text + ": accepted", true, valid);
                        assertEquals(text, expected + R2, word);
                    } catch (IllegalArgumentException refused) {
                        assertEquals(text + ": refused", false, valid);
                    }
                    int c = condition;
                    int o = op;
                    assertEmitted(text + ", register", valid ? expected + R2 : 0, () -> dataRegister(c, o, rd, rn, R2));
                    assertEmitted(text + ", immediate", valid ? expected + (1 << 25) + 0xff : 0,
                            () -> dataImmediate(c, o, rd, rn, 0xff));
                    assertEmitted(text + ", rotated immediate", valid ? expected + (1 << 25) + 0x4ff : 0,
                            () -> dataImmediate(c, o, rd, rn, 0xff000000));
                }
            }
        }
    }

    /**
     * transfer checks in line what the encoder checks: every op byte near
     * the four transfers, registers inside and outside 0-15 and pc, offsets
     * of both signs; it emits the encoder's word exactly when the encoder
     * takes the operands, else nothing.
     */
    @Test
    public void transferTakesWhatTheEncoderTakes() {
        new BackEndFixture(true);
        BackEnd.startMethod("transfers", 0x10000);
        int[] registers = {R0, R1, LR, PC, 16, -1, 31};
        int[] offsets = {0, 4095, -4, -4095};
        for (int op = 0x48; op <= 0x5f; op++) {
            for (int rd : registers) {
                for (int rn : registers) {
                    for (int offset : offsets) {
                        int word;
                        try {
                            word = loadStore(op, rd, rn, ArmOperand.offset(offset));
                        } catch (IllegalArgumentException refused) {
                            word = 0;
                        }
                        int o = op;
                        assertEmitted("op " + op + " rd " + rd + " rn " + rn + " offset " + offset, word,
                                () -> transfer(o, rd, rn, offset));
                    }
                }
            }
        }
    }

    /**
     * transferMultiple checks in line what the register list's factory and
     * the encoder check: every op byte near the four block transfers, bases
     * inside and outside 0-15 and pc, lists empty, full, beyond pc and
     * holding the base or not.
     */
    @Test
    public void blockTransfersTakeWhatTheEncoderTakes() {
        new BackEndFixture(true);
        BackEnd.startMethod("block transfers", 0x10000);
        int[] bases = {R0, R1, SP, LR, PC, 16, -1};
        int[] lists = {0, 1, 2, 0x4010, 0x6000, 0x8000, 0xffff, 0x10000, 0x18001, -1, -0x10000, Integer.MIN_VALUE};
        for (int op = 0x80; op <= 0x9f; op++) {
            for (int rn : bases) {
                for (int list : lists) {
                    int word;
                    try {
                        word = loadStoreMultiple(op, rn, ArmOperand.registerList(list));
                    } catch (IllegalArgumentException refused) {
                        word = 0;
                    }
                    int o = op;
                    assertEmitted("op " + op + " rn " + rn + " list " + Integer.toHexString(list), word,
                            () -> transferMultiple(o, rn, list));
                }
            }
        }
    }

    /**
     * dataShifted checks in line what the operand's factory and the
     * encoder check: every shift type near the three, amounts around their
     * ranges, registers inside and outside 0-15, and the data-processing
     * faults; it emits the word of the factory's operand exactly when both
     * take it, else nothing.
     */
    @Test
    public void shiftedOperandsTakeWhatTheFactoryTakes() {
        new BackEndFixture(true);
        BackEnd.startMethod("shifts", 0x10000);
        int[] shifts = {LSL, LSR, ASR, 0x60, 0x10, 0x21, -0x20, 0x80};
        int[] amounts = {0, 1, 17, 31, 32, 33, -1, 63, Integer.MIN_VALUE};
        int[][] instructions = {{AL, ADD, R0, R1}, {EQ, MOV, PC, 0}, {AL, MOV, R0, R1}, {15, ADD, R0, R1},
            {AL, CMP, 0, R2}, {AL, CMP, R1, R2}, {AL, 20, 0, R2}, {AL, 32, R0, R1}, {AL, ADD, 16, R1}};
        int[] registers = {R2, PC, 16, -1};
        for (int[] in : instructions) {
            for (int rm : registers) {
                for (int shift : shifts) {
                    for (int amount : amounts) {
                        int word;
                        try {
                            word = dataProcessing(in[0], in[1], in[2], in[3], ArmOperand.shifted(rm, shift, amount));
                        } catch (IllegalArgumentException refused) {
                            word = 0;
                        }
                        assertEmitted("op " + in[1] + " rd " + in[2] + " rn " + in[3] + " condition " + in[0]
                                + " rm " + rm + " shift " + shift + " amount " + amount, word,
                                () -> dataShifted(in[0], in[1], in[2], in[3], rm, shift, amount));
                    }
                }
            }
        }
    }

    /** The one word emit writes when word is not 0, else nothing and an IllegalArgumentException. */
    private static void assertEmitted(String text, int word, Runnable emit) {
        int before = position();
        if (word == 0) {
            assertThrows(text + ": refused", IllegalArgumentException.class, emit::run);
            assertEquals(text + ": nothing emitted", before, position());
        } else {
            emit.run();
            assertEquals(text + ": one word", before + 4, position());
            assertEquals(text, word, Memory.loadWord(before));
        }
    }

    /**
     * The edges of the encoder's one folded check: registers outside 0-15,
     * pc beside a register-shifted register (either place), and the
     * operands that must still pass, pc with an immediate whose bit 4 is
     * set (not a register shift) and a register shift without pc.
     */
    @Test
    public void dataProcessingChecksRegistersAndRegisterShifts() {
        int shifted = ArmOperand.registerShifted(R1, LSL, R2);
        int[][] refused = {
            {AL, ADD, 16, R1, ArmOperand.register(R2)},
            {AL, ADD, R0, 16, ArmOperand.register(R2)},
            {AL, ADD, -1, R1, ArmOperand.register(R2)},
            {AL, ADD, R0, -16, ArmOperand.register(R2)},
            {AL, ADD, PC, R1, shifted},
            {AL, ADD, R0, PC, shifted},
            {AL, MOV, PC, 0, shifted},
        };
        for (int[] c : refused) {
            String text = "op " + c[1] + " rd " + c[2] + " rn " + c[3] + " operand " + Integer.toHexString(c[4]);
            assertThrows(text, IllegalArgumentException.class, () -> dataProcessing(c[0], c[1], c[2], c[3], c[4]));
        }
        int[][] accepted = {
            {AL, ADD, PC, R1, ArmOperand.immediate(0x10)},
            {AL, ADD, R0, PC, ArmOperand.immediate(0x1f)},
            {AL, MOV, PC, 0, ArmOperand.immediate(0x3f0)},
            {AL, ADD, PC, PC, ArmOperand.register(R2)},
            {AL, ADD, R3, R4, shifted},
            {0, MOV, R0, 0, shifted},
        };
        for (int[] c : accepted) {
            int field = c[4] & ((1 << 26) - 1);
            assertEquals("op " + c[1] + " rd " + c[2] + " rn " + c[3] + " operand " + Integer.toHexString(c[4]),
                    (c[0] << 28) + (c[1] << 20) + (c[3] << 16) + (c[2] << 12) + field,
                    dataProcessing(c[0], c[1], c[2], c[3], c[4]));
        }
    }

    private static int[] words(int from, int to) {
        int[] words = new int[(to - from) / 4];
        for (int i = 0; i < words.length; i++) {
            words[i] = Memory.loadWord(from + 4 * i);
        }
        return words;
    }

    private static int[] assemble(Path dir, String source) throws Exception {
        Path file = dir.resolve("rows.s");
        Files.writeString(file, source);
        run(dir, "arm-linux-gnueabi-as", "-march=armv5te", "-o", "rows.o", "rows.s");
        run(dir, "arm-linux-gnueabi-objcopy", "-O", "binary", "-j", ".text", "rows.o", "rows.bin");
        ByteBuffer bytes = ByteBuffer.wrap(Files.readAllBytes(dir.resolve("rows.bin"))).order(ByteOrder.LITTLE_ENDIAN);
        int[] words = new int[bytes.remaining() / 4];
        for (int i = 0; i < words.length; i++) {
            words[i] = bytes.getInt();
        }
        return words;
    }

    private static final Pattern LISTING = Pattern.compile("^\\s*([0-9a-f]+):\\s+[0-9a-f]{8}\\s+(\\S+)");

    /** objdump's mnemonic at every offset of the words. */
    private static Map<Integer, String> disassemble(Path dir, int[] words) throws Exception {
        ByteBuffer bytes = ByteBuffer.allocate(4 * words.length).order(ByteOrder.LITTLE_ENDIAN);
        for (int word : words) {
            bytes.putInt(word);
        }
        Files.write(dir.resolve("emitted.bin"), bytes.array());
        String listing = run(dir, "arm-linux-gnueabi-objdump", "-D", "-b", "binary", "-marm", "emitted.bin");
        Map<Integer, String> mnemonics = new TreeMap<>();
        for (String line : listing.split("\n")) {
            Matcher m = LISTING.matcher(line);
            if (m.find()) {
                mnemonics.put(Integer.parseInt(m.group(1), 16), m.group(2));
            }
        }
        return mnemonics;
    }

    /** The mnemonic objdump prints for an instruction written in the divided syntax. */
    private static String objdumpMnemonic(String text) {
        String mnemonic = text.split("\\s+")[0];
        if (text.startsWith("stmdb sp!")) {
            return "push";
        }
        if (text.startsWith("ldmia sp!")) {
            return "pop";
        }
        if (mnemonic.equals("ldmia") || mnemonic.equals("stmia")) {
            return mnemonic.substring(0, 3);
        }
        Matcher shift = Pattern.compile("^mov(s?)(\\w\\w)? \\w+, \\w+, (lsl|lsr|asr) ").matcher(text);
        if (shift.find()) {
            return shift.group(3) + shift.group(1) + (shift.group(2) == null ? "" : shift.group(2));
        }
        return mnemonic;
    }

    private static String run(Path dir, String... command) throws Exception {
        Process process = new ProcessBuilder(command).directory(dir.toFile()).redirectErrorStream(true).start();
        String output;
        try (InputStream in = process.getInputStream()) {
            ByteArrayOutputStream buffer = new ByteArrayOutputStream();
            in.transferTo(buffer);
            output = buffer.toString(StandardCharsets.UTF_8);
        }
        if (process.waitFor() != 0) {
            throw new IOException(String.join(" ", command) + " failed:\n" + output);
        }
        return output;
    }
}
