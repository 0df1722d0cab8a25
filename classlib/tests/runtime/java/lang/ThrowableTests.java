package java.lang;

import com.torv.test.Checks;
import java.io.IOException;
import java.util.EmptyStackException;
import java.util.NoSuchElementException;

/**
 * Text forms of objects and throwables, the exception tree, the argument and
 * owner checks of wait and notify, and the conversion of wait time-outs.
 * Runs inside the runtime.
 */
public final class ThrowableTests {
    private static final long MAX_MILLIS = 9223372036854775L;

    // millis, nanos, time-out in microseconds (0: no limit)
    private static final long[] WAIT_MILLIS = {0, 0, 0, 0, 0, 1, 5, MAX_MILLIS, MAX_MILLIS, 0x7FFFFFFFFFFFFFFFL};
    private static final int[] WAIT_NANOS = {0, 1, 999, 1000, 999999, 0, 1500, 999999, 0, 5};
    private static final long[] WAIT_MICROS = {0, 1, 1, 1, 999, 1000, 5001, MAX_MILLIS * 1000, MAX_MILLIS * 1000,
        MAX_MILLIS * 1000};

    public static int run() {
        Checks c = new Checks("throwables");
        texts(c);
        tree(c);
        waits(c);
        return c.finish();
    }

    private static void texts(Checks c) {
        c.equal("java.lang.Exception", new Exception().toString(), "an exception without message");
        c.equal("java.lang.Exception: x", new Exception("x").toString(), "an exception with message");
        c.check(new Error().getMessage() == null, "no message by default");
        c.equal("Array index out of range: 5", new ArrayIndexOutOfBoundsException(5).getMessage(), "array index message");
        c.equal("String index out of range: -2", new StringIndexOutOfBoundsException(-2).getMessage(),
                "string index message");
        c.equal("denied", new SecurityException("denied").getMessage(), "SecurityException keeps its message");

        Object o = new Object();
        String text = o.toString();
        String prefix = "java.lang.Object@";
        c.check(text.startsWith(prefix), "Object text starts with its class name and @");
        String hex = text.substring(prefix.length());
        boolean digitsOk = hex.length() > 0 && (hex.length() == 1 || hex.charAt(0) != '0');
        for (int i = 0; i < hex.length(); i++) {
            char d = hex.charAt(i);
            digitsOk &= d >= '0' && d <= '9' || d >= 'a' && d <= 'f';
        }
        c.check(digitsOk, "Object text ends in lower-case hexadecimal without leading zeros: " + text);
        c.equal(Integer.toHexString(o.hashCode()), hex, "Object text holds the hash code");
    }

    private static void tree(Checks c) {
        c.check(new ArrayIndexOutOfBoundsException() instanceof IndexOutOfBoundsException, "AIOOBE");
        c.check(new StringIndexOutOfBoundsException() instanceof IndexOutOfBoundsException, "SIOOBE");
        c.check(new NumberFormatException() instanceof IllegalArgumentException, "NumberFormatException");
        c.check(new IllegalThreadStateException() instanceof IllegalArgumentException, "IllegalThreadStateException");
        c.check(new OutOfMemoryError() instanceof VirtualMachineError, "OutOfMemoryError");
        c.check(new NoClassDefFoundError() instanceof Error, "NoClassDefFoundError");
        c.check(new EmptyStackException() instanceof RuntimeException, "EmptyStackException");
        c.check(new NoSuchElementException() instanceof RuntimeException, "NoSuchElementException");
        c.check(new IllegalMonitorStateException() instanceof RuntimeException, "IllegalMonitorStateException");
        Object io = new IOException();
        c.check(io instanceof Exception && !(io instanceof RuntimeException), "IOException is checked");
        Object interrupted = new InterruptedException();
        c.check(!(interrupted instanceof RuntimeException), "InterruptedException is checked");
    }

    private static void waits(Checks c) {
        for (int i = 0; i < WAIT_MILLIS.length; i++) {
            c.check(Object.waitMicros(WAIT_MILLIS[i], WAIT_NANOS[i]) == WAIT_MICROS[i],
                    "time-out case " + i);
        }
        final Object lock = new Object();
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                try {
                    lock.wait(-1);
                } catch (InterruptedException e) {
                }
            }
        }) instanceof IllegalArgumentException, "wait(-1) without the monitor throws IllegalArgumentException");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                try {
                    synchronized (lock) {
                        lock.wait(0, 1000000);
                    }
                } catch (InterruptedException e) {
                }
            }
        }) instanceof IllegalArgumentException, "wait(0, 1000000) throws IllegalArgumentException");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                try {
                    lock.wait();
                } catch (InterruptedException e) {
                }
            }
        }) instanceof IllegalMonitorStateException, "wait without the monitor");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                lock.notify();
            }
        }) instanceof IllegalMonitorStateException, "notify without the monitor");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                synchronized (lock) {
                    lock.notifyAll();
                    lock.notify();
                }
            }
        }) == null, "notify with the monitor and nobody waiting");
        // Would never return if sub-microsecond waits meant "no limit".
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                try {
                    synchronized (lock) {
                        lock.wait(0, 500);
                        lock.wait(0, 1000);
                        lock.wait(1);
                    }
                } catch (InterruptedException e) {
                }
            }
        }) == null, "short timed waits return");
    }

    private ThrowableTests() {
    }
}
