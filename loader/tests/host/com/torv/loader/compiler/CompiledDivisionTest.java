package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.List;
import org.junit.Test;

/**
 * Division and remainder by constants (fixture.compiler.DivideByConstant)
 * compiled and run on the interpreter against the JDK, and which code each
 * divisor gets: the multiplier for most, the helpers or shifts for the
 * rest.
 */
public class CompiledDivisionTest {
    private static final String CLASS = "fixture.compiler.DivideByConstant";
    private static final int[] INTS = {
        0, 1, -1, 2, -2, 3, -3, 7, -7, 9, 10, -10, 99, 100, 641, 999, 1000, -1001, 65535, 0x12345678,
        1000000007, -1000000007, 0x40000001, Integer.MAX_VALUE, Integer.MIN_VALUE, Integer.MIN_VALUE + 1,
    };
    private static final long[] LONGS = {
        0, 1, -1, 3, -3, 9, 10, -10, 629, 0xFFFFFFFFL, 0x100000001L, -0x100000001L, 999999999999999L,
        9999999999999999L, 10000000000000000L, -10000000000000001L, 0x123456789ABCDEFL, 0x7FFFFFFF80000000L,
        Long.MAX_VALUE, Long.MIN_VALUE, Long.MIN_VALUE + 1, 0x4000000000000001L,
    };

    private final CompilerFixture fixture = new CompilerFixture();
    private final int cls = fixture.load(CLASS)[0];
    private final Class<?> jdk = fixture.jdkClass(CLASS);

    private List<String> body(String name, String descriptor) {
        return CompilerFixture.body(fixture.listing(CompilerFixture.method(cls, name, descriptor)));
    }

    @Test
    public void everyMethodMatchesTheJdk() throws Exception {
        int methods = 0;
        for (Method m : jdk.getDeclaredMethods()) {
            if (!Modifier.isPublic(m.getModifiers()) || m.getName().contains("Zero")) {
                continue;
            }
            methods++;
            boolean longArgument = m.getParameterTypes()[0] == long.class;
            String descriptor = (longArgument ? "(J)" : "(I)") + (m.getReturnType() == long.class ? "J" : "I");
            int code = CompilerFixture.method(cls, m.getName(), descriptor).code;
            int count = longArgument ? LONGS.length : INTS.length;
            for (int i = 0; i < count; i++) {
                Object argument = longArgument ? (Object) LONGS[i] : (Object) INTS[i];
                Object want = CompilerFixture.invokeJdk(jdk, m.getName(), m.getParameterTypes(), argument);
                int low = fixture.machine.call(code, longArgument
                        ? new int[] {(int) LONGS[i], (int) (LONGS[i] >>> 32)} : new int[] {INTS[i]});
                Object got = m.getReturnType() == long.class ? (Object) fixture.machine.result64() : (Object) low;
                assertEquals(m.getName() + "(" + argument + ")", want, got);
            }
        }
        assertTrue(methods > 40);
    }

    @Test
    public void divisorsGetTheMultiplierOrKeepTheirCode() {
        String[][] cases = {
            // method, descriptor, a text some line has, a pattern no line matches
            {"intBy7", "(I)J", "smull", ".*Arithmetic\\.i.*"},
            {"intByMinus7", "(I)J", "smull", ".*Arithmetic\\.i.*"},
            {"intByMaximum", "(I)J", "smull", ".*Arithmetic\\.i.*"},
            {"intBy1", "(I)J", "bl Arithmetic.idiv", "smull.*"},
            {"intByMinus1", "(I)J", "bl Arithmetic.irem", "smull.*"},
            {"intByMinus2", "(I)J", "bl Arithmetic.idiv", "smull.*"},
            {"intBy2", "(I)J", "asr", "smull.*"},
            {"intByMinimum", "(I)J", "bl Arithmetic.idiv", "smull.*"},
            {"longBy10", "(J)J", "bl Arithmetic.ldivConstant", "bl Arithmetic\\.ldiv"},
            {"longByTen16", "(J)J", "bl Arithmetic.lremConstant", "bl Arithmetic\\.lrem"},
            {"longByMinusMaximum", "(J)J", "bl Arithmetic.ldivConstant", "bl Arithmetic\\.ldiv"},
            {"longBy1", "(J)J", "bl Arithmetic.ldiv", "bl Arithmetic\\.l(div|rem)Constant"},
            {"longByMinus4", "(J)J", "bl Arithmetic.lrem", "bl Arithmetic\\.l(div|rem)Constant"},
            {"longByWord2", "(J)J", "bl Arithmetic.ldiv", "bl Arithmetic\\.l(div|rem)Constant"},
            {"longByMinimum", "(J)J", "bl Arithmetic.lrem", "bl Arithmetic\\.l(div|rem)Constant"},
        };
        for (String[] c : cases) {
            List<String> body = body(c[0], c[1]);
            assertTrue(c[0] + " has " + c[2] + ": " + body, body.stream().anyMatch(line -> line.contains(c[2])));
            assertTrue(c[0] + " has no " + c[3] + ": " + body,
                    body.stream().noneMatch(line -> line.matches(c[3])));
        }
    }

    @Test
    public void zeroDivisorsStillTrap() {
        Object[][] cases = {{"intByZero", "(I)I", new int[] {5}}, {"longRemainderByZero", "(J)J", new int[] {5, 0}}};
        for (Object[] c : cases) {
            try {
                fixture.machine.call(CompilerFixture.method(cls, (String) c[0], (String) c[1]).code, (int[]) c[2]);
                throw new AssertionError(c[0] + ": no trap");
            } catch (ArmMachine.Stop stop) {
                assertEquals("RuntimeSupport.trapArithmetic", stop.entry);
            }
        }
    }
}
