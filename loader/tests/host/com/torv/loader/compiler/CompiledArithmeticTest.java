package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;

import java.util.List;
import org.junit.Test;

/**
 * The constants, locals, stack and arithmetic bytecodes compiled and run on
 * the interpreter, against the same methods run on the JDK: each method
 * with a table of inputs.
 */
public class CompiledArithmeticTest {
    private static final String ARITH = "fixture.compiler.Arith";
    private static final int[] INTS = {
        0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -7, 7, 255, 256, 1023, 1024, -1025, 65535, 65536, -65536,
        0x12345678, 0x7FFFFFFF, 0x80000000, 0x80000001, -0x7FFFFFFF, 33, 31, 32,
    };

    private final CompilerFixture fixture = new CompilerFixture();
    private final int arith = fixture.load(ARITH)[0];
    private final Class<?> jdk = fixture.jdkClass(ARITH);

    private int run(String name, String descriptor, int... arguments) {
        return fixture.machine.call(CompilerFixture.method(arith, name, descriptor).code, arguments);
    }

    private Object expected(String name, Class<?>[] types, Object... arguments) {
        return CompilerFixture.invokeJdk(jdk, name, types, arguments);
    }

    @Test
    public void unaryIntMethodsMatchTheJdk() {
        String[] methods = {
            "divideByFour", "remainderByFour", "divideByTwo", "remainderBy1024", "divideByMinimum",
            "remainderByMinimum", "divideByOne", "timesNine", "timesTen", "timesEight", "lowHalf", "clearLowThree",
            "clearLowTen", "invert", "fiveMinus", "plusLarge", "orLarge", "square", "narrow", "increment", "oldAndNew",
            "manyLocals", "countedShifts", "shiftedRightOperands", "shiftsNotTaken", "bitTests",
        };
        for (String name : methods) {
            for (int x : INTS) {
                Object want = expected(name, new Class<?>[] {int.class}, x);
                assertEquals(name + "(" + x + ")", want, run(name, "(I)I", x));
            }
        }
    }

    @Test
    public void binaryIntMethodsMatchTheJdk() {
        String[] methods = {
            "shift", "shiftRight", "divide", "remainder", "deep", "maskedShifts",
        };
        int[] others = {1, -1, 2, 33, 31, 0x80000000, 7, -5};
        for (String name : methods) {
            for (int a : INTS) {
                for (int b : others) {
                    Object want = expected(name, new Class<?>[] {int.class, int.class}, a, b);
                    assertEquals(name + "(" + a + ", " + b + ")", want, run(name, "(II)I", a, b));
                }
            }
        }
    }

    /** Method, and the instructions between its entry and exit (x arrives in r4, the result goes to r0). */
    private static final String[][] SHAPES = {
        {"divideByFour", "asr r1, r4, #31", "add r0, r4, r1, lsr #30", "asr r0, r0, #2"},
        {"remainderByFour", "asr r1, r4, #31", "ands r0, r4, #3", "orrne r0, r0, r1, lsl #2"},
        {"divideByTwo", "add r0, r4, r4, lsr #31", "asr r0, r0, #1"},
        {"divideByMinimum", "mov r0, r4", "mov r1, #-2147483648", "bl Arithmetic.idiv"},
        {"divideByOne", "mov r0, r4", "mov r1, #1", "bl Arithmetic.idiv"},
        {"timesNine", "add r0, r4, r4, lsl #3"},
        {"timesTen", "mov r1, #10", "mul r0, r4, r1"},
        {"timesEight", "lsl r0, r4, #3"},
        {"lowHalf", "lsl r0, r4, #16", "lsr r0, r0, #16"},
        {"clearLowThree", "bic r0, r4, #7"},
        {"clearLowTen", "lsr r0, r4, #10", "lsl r0, r0, #10"},
        {"invert", "mvn r0, r4"},
        {"fiveMinus", "rsb r0, r4, #5"},
        {"increment", "mov r5, r4", "add r5, r5, #1000", "mov r0, r5"},
    };

    @Test
    public void constantOperandsGetTheirShortSequences() {
        for (String[] shape : SHAPES) {
            List<String> body = CompilerFixture.body(fixture.listing(CompilerFixture.method(arith, shape[0], "(I)I")));
            List<String> expected = List.of(shape).subList(1, shape.length);
            assertEquals(shape[0], expected, body.stream().map(CompiledArithmeticTest::withoutComment).toList());
        }
    }

    private static String withoutComment(String line) {
        return line.replaceAll(" @ .*$", "");
    }

    /** A shift amount the program masked into 0 .. 31, or a counter bounded there, is not masked again. */
    @Test
    public void amountsKnownInRangeAreNotMaskedAgain() {
        Object[][] methods = {
            // method, descriptor, and-by-31 instructions: the program's own two (n & 31, 31 & n) and
            // the masks the compiler must keep (n & 63, n & 32; i up to 32, i from -2)
            {"maskedShifts", "(II)I", 4},
            {"countedShifts", "(I)I", 2},
        };
        for (Object[] m : methods) {
            List<String> body = CompilerFixture.body(
                    fixture.listing(CompilerFixture.method(arith, (String) m[0], (String) m[1])));
            long masks = body.stream().filter(line -> line.matches("and \\w+, \\w+, #31")).count();
            assertEquals(m[0] + ": " + body, ((Integer) m[2]).longValue(), masks);
        }
    }

    /**
     * A shift by a constant just before the operation that takes it as its
     * right operand is that operation's shifted operand; the shifts of the
     * other forms keep their own move.
     */
    @Test
    public void shiftsFoldIntoTheOperationTakingThem() {
        Object[][] methods = {
            // method, the shifted operands of +, -, &, | and ^ (of another register: s * 3 is one of its own),
            // the moves of a shift by a constant or a register
            {"shiftedRightOperands", 5, 0},
            {"shiftsNotTaken", 0, 8},
        };
        for (Object[] m : methods) {
            List<String> body = CompilerFixture.body(
                    fixture.listing(CompilerFixture.method(arith, (String) m[0], "(I)I")));
            long folded = body.stream()
                    .filter(line -> line.matches("(add|sub|and|orr|eor) \\w+, (\\w+), (?!\\2,)\\w+, (lsl|lsr|asr) #\\d+")).count();
            long moves = body.stream().filter(line -> line.matches("(lsl|lsr|asr) \\w+, \\w+, (#\\d+|\\w+)")).count();
            assertEquals(m[0] + ": " + body, ((Integer) m[1]).longValue(), folded);
            assertEquals(m[0] + ": " + body, ((Integer) m[2]).longValue(), moves);
        }
        for (int x : INTS) {
            for (long a : new long[] {x, (long) x << 17 ^ x, (long) x << 32 | 0x9E3779B9L}) {
                Object want = expected("shiftsBesideLongs", new Class<?>[] {long.class}, a);
                run("shiftsBesideLongs", "(J)J", (int) a, (int) (a >>> 32));
                assertEquals("shiftsBesideLongs(" + a + ")", want, fixture.machine.result64());
            }
        }
    }

    /** (x & c) == 0 and != 0 take the flags of the and; the other tests keep their compare with 0. */
    @Test
    public void bitTestsUseTheFlagsOfTheAnd() {
        List<String> body = CompilerFixture.body(fixture.listing(CompilerFixture.method(arith, "bitTests", "(I)I")));
        // The eleven ands with a constant or a register set the flags; (a & b) < 0 and b & -1, which is
        // no and, compare, and so does the loop's backward test, whose poll comes between its and and the
        // branch (a taken poll does not keep the flags).
        long compares = body.stream().filter(line -> line.matches("cmp r\\d+, #0")).count();
        long flagging = body.stream().filter(line -> line.matches("(ands|lsrs|lsls|bics) .*")).count();
        assertEquals(body.toString(), 3, compares);
        assertEquals(body.toString(), 11, flagging);
    }

    @Test
    public void divisionByMinimumIsNotTheShiftSequence() {
        for (String name : new String[] {"divideByMinimum", "remainderByMinimum"}) {
            List<String> body = CompilerFixture.body(fixture.listing(CompilerFixture.method(arith, name, "(I)I")));
            assertFalse(name + ": " + body, body.stream().anyMatch(line -> line.contains("asr") || line.contains("lsr")));
        }
        assertEquals(1, run("divideByMinimum", "(I)I", Integer.MIN_VALUE));
        assertEquals(0, run("divideByMinimum", "(I)I", Integer.MAX_VALUE));
    }

    @Test
    public void divisionByZeroTrapsAtTheHelperCall() {
        try {
            run("divide", "(II)I", 7, 0);
            throw new AssertionError("no trap");
        } catch (ArmMachine.Stop stop) {
            assertEquals("RuntimeSupport.trapArithmetic", stop.entry);
        }
    }

    @Test
    public void sixArgumentsPassTwoOnTheStack() {
        for (int x : INTS) {
            assertEquals(expected("callsSix", new Class<?>[] {int.class}, x), run("callsSix", "(I)I", x));
        }
    }

    @Test
    public void longMethodsMatchTheJdk() {
        long[] values = {0, 1, -1, 0x123456789L, Long.MIN_VALUE, Long.MAX_VALUE, 0x80000000L, 7, -8, 0xFFFFFFFFL,
            0x100000000L, -0x100000000L, 0x7FFFFFFF80000000L};
        for (long a : values) {
            for (long b : values) {
                Object mix = expected("mix", new Class<?>[] {long.class, long.class}, a, b);
                run("mix", "(JJ)J", (int) a, (int) (a >>> 32), (int) b, (int) (b >>> 32));
                assertEquals("mix", mix, fixture.machine.result64());
                for (String name : new String[] {"everyLongOperation", "crowdedLongs"}) {
                    Object want = expected(name, new Class<?>[] {long.class, long.class}, a, b);
                    run(name, "(JJ)J", (int) a, (int) (a >>> 32), (int) b, (int) (b >>> 32));
                    assertEquals(name + "(" + a + ", " + b + ")", want, fixture.machine.result64());
                }
                Object comparisons = expected("longComparisons", new Class<?>[] {long.class, long.class}, a, b);
                assertEquals("longComparisons(" + a + ", " + b + ")", comparisons, run("longComparisons", "(JJ)I",
                        (int) a, (int) (a >>> 32), (int) b, (int) (b >>> 32)));
                Object compare = expected("compareLongs", new Class<?>[] {long.class, long.class}, a, b);
                assertEquals("compare", compare, run("compareLongs", "(JJ)I", (int) a, (int) (a >>> 32), (int) b,
                        (int) (b >>> 32)));
            }
        }
        for (int x : INTS) {
            run("widen", "(I)J", x);
            assertEquals(expected("widen", new Class<?>[] {int.class}, x), fixture.machine.result64());
        }
    }

    @Test
    public void floatAndDoubleGoThroughTheHelpers() {
        int result = run("scale", "(FI)F", Float.floatToRawIntBits(1.25f), 3);
        assertEquals(expected("scale", new Class<?>[] {float.class, int.class}, 1.25f, 3), Float.intBitsToFloat(result));
        long bits = Double.doubleToRawLongBits(5.0);
        run("half", "(D)D", (int) bits, (int) (bits >>> 32));
        assertEquals(2.5, Double.longBitsToDouble(fixture.machine.result64()), 0);
    }

    @Test
    public void loopsSumAndPassThePreemptionCheck() {
        for (int n : new int[] {0, 1, 10, 100}) {
            assertEquals(expected("loop", new Class<?>[] {int.class}, n), run("loop", "(I)I", n));
        }
    }
}
