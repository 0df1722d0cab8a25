package com.torv.loader.compiler;

import com.torv.loader.arm.Disassembly;
import com.torv.loader.classfile.ClassFileBuilder;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.TreeSet;
import org.junit.Test;

/**
 * tableswitch and lookupswitch compiled and run against the JDK for every
 * key, its neighbours and the extremes, and the documented shapes.
 */
public class CompiledSwitchTest {
    private static final String SWITCHES = "fixture.compiler.Switches";

    private final CompilerFixture fixture = new CompilerFixture();
    private final int switches = fixture.load(SWITCHES)[0];
    private final Class<?> jdk = fixture.jdkClass(SWITCHES);

    /** Keys around every case key of the fixture's switches. */
    private static List<Integer> probes() {
        int[] keys = {-2, -1, 0, 1, 2, 3, 4, 5, 6, 10, 100, -7000, 1000, 2000, 3000, Integer.MIN_VALUE, -1000000, -3, 17,
            1000000, 0x40000000, Integer.MAX_VALUE};
        TreeSet<Integer> probes = new TreeSet<>();
        for (int k : keys) {
            probes.add(k - 1);
            probes.add(k);
            probes.add(k + 1);
        }
        return new ArrayList<>(probes);
    }

    @Test
    public void everyKeyReachesTheJdksCase() {
        for (String name : new String[] {"table", "sparse", "runs", "wide"}) {
            int code = CompilerFixture.method(switches, name, "(I)I").code;
            for (int k : probes()) {
                Object want = CompilerFixture.invokeJdk(jdk, name, new Class<?>[] {int.class}, k);
                assertEquals(name + "(" + k + ")", want, fixture.machine.call(code, k));
            }
        }
    }

    @Test
    public void tableswitchSubtractsTheLowKeyBeforeTheUnsignedBound() {
        List<String> body = CompilerFixture.body(fixture.listing(CompilerFixture.method(switches, "table", "(I)I")));
        assertEquals(body.toString(), List.of("add r0, r4, #2", "cmp r0, #4", "addls pc, pc, r0, lsl #2"),
                body.subList(0, 3));
    }

    @Test
    public void sparseKeysAreSubtractAndBranchTests() {
        List<String> body = CompilerFixture.body(fixture.listing(CompilerFixture.method(switches, "sparse", "(I)I")));
        assertEquals(body.toString(), "subs r0, r4, #1", body.get(0));
        assertTrue(body.get(1), body.get(1).startsWith("beq"));
        assertEquals("subs r0, r0, #9", body.get(2));
        assertEquals("subs r0, r0, #90", body.get(4).replaceAll(" @ .*$", ""));
    }

    @Test
    public void aDenseRunUnderASplitBecomesAJumpTable() {
        List<String> lines = fixture.listing(CompilerFixture.method(switches, "runs", "(I)I"));
        assertEquals(Disassembly.text(lines), 1, lines.stream().filter(l -> l.startsWith("addls pc, pc")).count());
    }

    /** A lookupswitch whose five keys are consecutive, as a compiler could write it. */
    @Test
    public void fiveConsecutiveLookupKeysBecomeAJumpTable() {
        ClassFileBuilder b = new ClassFileBuilder("fixture/compiler/Lookup");
        // 0: iload_0; 1-3: pad; 4: lookupswitch default, 5 pairs; then returns.
        int table = 4 + 8 + 5 * 8;
        byte[] code = new byte[table + 12];
        code[0] = 0x1a;
        code[1] = (byte) 0xab;
        putInt(code, 4, table + 8 - 1);
        putInt(code, 8, 5);
        for (int i = 0; i < 5; i++) {
            putInt(code, 12 + 8 * i, i + 1);
            putInt(code, 16 + 8 * i, table - 1);
        }
        code[table] = 0x04;                     // iconst_1
        code[table + 1] = (byte) 0xac;          // ireturn
        code[table + 8] = 0x03;                 // iconst_0
        code[table + 9] = (byte) 0xac;
        int integer = 1;
        byte[] map = b.stackMap(ClassFileBuilder.frame(table, new int[][] {ClassFileBuilder.item(integer)}, new int[0][]),
                ClassFileBuilder.frame(table + 8, new int[][] {ClassFileBuilder.item(integer)}, new int[0][]));
        b.method(ObjectLayout.ACC_PUBLIC | ObjectLayout.ACC_STATIC, "pick", "(I)I",
                b.code(1, 1, code, new int[0], map));
        int cls = fixture.linkAndCompile(fixture.read("fixture.compiler.Lookup", b.toBytes()))[0];
        MethodInfo pick = CompilerFixture.method(cls, "pick", "(I)I");
        List<String> lines = fixture.listing(pick);
        assertEquals(Disassembly.text(lines), 1, lines.stream().filter(l -> l.startsWith("addls pc, pc")).count());
        for (int k = -1; k <= 7; k++) {
            assertEquals("pick(" + k + ")", k >= 1 && k <= 5 ? 1 : 0, fixture.machine.call(pick.code, k));
        }
    }

    private static void putInt(byte[] code, int at, int value) {
        code[at] = (byte) (value >> 24);
        code[at + 1] = (byte) (value >> 16);
        code[at + 2] = (byte) (value >> 8);
        code[at + 3] = (byte) value;
    }
}
