package corpusrun;

import fixture.compiler.Abstract;
import fixture.compiler.Allocations;
import fixture.compiler.Animal;
import fixture.compiler.Bird;
import fixture.compiler.Frames;
import fixture.compiler.Named;
import fixture.compiler.Objects;
import fixture.compiler.Programs;

/**
 * Calls of the corpus's methods that take or return objects and arrays, each
 * reported as one line of text: allocation, fields, arrays, virtual, final
 * and interface calls, type checks, traps thrown out of corpus frames and
 * caught here, synchronized methods and blocks. The same class files run on
 * the JDK, whose lines are the expected ones.
 *
 * The vectors' methods run after these calls and read static fields of the
 * corpus (Objects.counter): nothing here writes one.
 */
public final class ObjectCalls {
    private static volatile int secondThreadResult = -1;

    public static void run(Results r) {
        allocationAndFields(r);
        allocations(r);
        arrays(r);
        calls(r);
        typeChecks(r);
        frames(r);
        monitors(r);
        busyLoopYields(r);
        recursionYields(r);
    }

    private static void allocationAndFields(Results r) {
        Objects o = new Objects(21);
        r.line("new Objects(21).twice() = " + o.twice());
        r.line("new Objects().twice() = " + new Objects().twice());
        Objects made = Objects.make(3);
        r.line("Objects.make(3): twice " + made.twice() + ", nextTwice " + made.nextTwice());
        r.line("Objects.make twice gives two objects: " + (Objects.make(1) != Objects.make(1)));
        try {
            r.line("nextTwice without next = " + o.nextTwice());
        } catch (RuntimeException e) {
            threw(r, "nextTwice without next", e);
        }
        // fields() adds 3 to a long, 1 to a char, -1 to a byte, and reads the static counter.
        Objects f = new Objects();
        r.line("Objects.fields once = " + Objects.fields(f));
        int last = 0;
        for (int k = 0; k < 130; k++) {
            last = Objects.fields(f);
        }
        r.line("Objects.fields after 131 calls, the byte wrapped = " + last);
        try {
            r.line("Objects.fields(null) = " + Objects.fields(null));
        } catch (RuntimeException e) {
            threw(r, "Objects.fields(null)", e);
        }
    }

    /**
     * At the largest counts, chain keeps a fair part of the small heap live
     * and mixed collects (and compacts) there many times.
     */
    private static void allocations(Results r) {
        int[] chains = {0, 1, 2, 3, 100, 600};
        int[] mixes = {0, 1, 2, 3, 100, 4000};
        for (int i = 0; i < chains.length; i++) {
            r.line("Allocations.chain(" + chains[i] + ") = " + Allocations.chain(chains[i]));
            r.line("Allocations.mixed(" + mixes[i] + ") = " + Allocations.mixed(mixes[i]));
        }
    }

    private static void arrays(Results r) {
        r.line("Objects.sum({}) = " + Objects.sum(new int[0]));
        r.line("Objects.sum({1, 2, 3}) = " + Objects.sum(new int[] {1, 2, 3}));
        r.line("Objects.sum({MAX, 1}) = " + Objects.sum(new int[] {Integer.MAX_VALUE, 1}));
        try {
            r.line("Objects.sum(null) = " + Objects.sum(null));
        } catch (RuntimeException e) {
            threw(r, "Objects.sum(null)", e);
        }
        int[] three = Objects.three();
        r.line("Objects.three() = " + three.length + ": " + three[0] + " " + three[1] + " " + three[2]
                + ", fresh each call: " + (three != Objects.three()));
        try {
            Objects.outOfRange();
            r.line("Objects.outOfRange() returned");
        } catch (RuntimeException e) {
            threw(r, "Objects.outOfRange()", e);
        }

        int[] a = {10, 20, 30};
        int[] indexes = {0, 2, 2, 3, -1, Integer.MIN_VALUE};
        for (int k = 0; k < indexes.length; k++) {
            String call = "Objects.bump(a, " + indexes[k] + ")";
            try {
                r.line(call + " = " + Objects.bump(a, indexes[k]) + ", a = " + a[0] + " " + a[1] + " " + a[2]);
            } catch (RuntimeException e) {
                threw(r, call, e);
            }
        }
        try {
            r.line("Objects.bump(null, 0) = " + Objects.bump(null, 0));
        } catch (RuntimeException e) {
            threw(r, "Objects.bump(null, 0)", e);
        }

        long[] wide = {0x7FFFFFFFFFFFFFFFL, 0, -1};
        for (int k = 0; k < 3; k++) {
            String call = "Objects.wideElement(w, " + k + ")";
            try {
                long got = Objects.wideElement(wide, k);
                r.line(call + " = " + Hex.of(got) + ", w = " + Hex.of(wide[0]) + " " + Hex.of(wide[1]) + " "
                        + Hex.of(wide[2]));
            } catch (RuntimeException e) {
                threw(r, call, e);
            }
        }

        int[] six = {1, 2, 3, 4, 5, 66};
        r.line("Objects.catching(six) = " + Objects.catching(six));
        r.line("Objects.catching(five) = " + Objects.catching(new int[5]));
        r.line("Objects.catching(null) = " + Objects.catching(null));

        int[][] shapes = {{2, 3}, {0, 5}, {3, 0}, {1, 1}, {-1, 2}, {2, -1}};
        for (int k = 0; k < shapes.length; k++) {
            String call = "Objects.grid(" + shapes[k][0] + ", " + shapes[k][1] + ")";
            try {
                int[][] g = Objects.grid(shapes[k][0], shapes[k][1]);
                StringBuffer text = new StringBuffer(call).append(" = ").append(g.length).append(" rows:");
                for (int row = 0; row < g.length; row++) {
                    text.append(' ').append(g[row].length);
                }
                if (g.length > 1) {
                    text.append(", rows distinct ").append(g[0] != g[1]);
                }
                r.line(text.toString());
            } catch (RuntimeException e) {
                threw(r, call, e);
            }
        }
    }

    /** An Animal of this package: its override is found by calls compiled in the corpus. */
    static final class Spider extends Animal {
        public int legs() {
            return 8;
        }
    }

    /** The abstract method implemented outside its package. */
    static final class Present extends Abstract {
        public int missing() {
            return 9;
        }
    }

    private static void calls(Results r) {
        Objects o = new Objects(4);
        Objects p = new Objects(-6);
        r.line("fixed() = " + o.fixed() + ", callVirtual = " + o.callVirtual(p) + " " + p.callVirtual(o));
        try {
            r.line("callVirtual(null) = " + o.callVirtual(null));
        } catch (RuntimeException e) {
            threw(r, "callVirtual(null)", e);
        }
        r.line("legsOf: Animal " + Animal.legsOf(new Animal()) + ", Bird " + Animal.legsOf(new Bird()) + ", Spider "
                + Animal.legsOf(new Spider()));
        Named named = new Named() {
            public int name() {
                return -77;
            }
        };
        r.line("nameOf: Bird " + Animal.nameOf(new Bird()) + ", here " + Animal.nameOf(named));
        try {
            r.line("legsOf(null) = " + Animal.legsOf(null));
        } catch (RuntimeException e) {
            threw(r, "legsOf(null)", e);
        }
        try {
            r.line("nameOf(null) = " + Animal.nameOf(null));
        } catch (RuntimeException e) {
            threw(r, "nameOf(null)", e);
        }
        Abstract present = new Present();
        r.line("Abstract: fine " + Abstract.fine() + ", usesGone " + Abstract.usesGone() + ", missing "
                + present.missing());
    }

    private static void typeChecks(Results r) {
        Object[] values = {null, new Objects(), new Animal(), new Bird(), "text", new int[1], new Objects[1]};
        StringBuffer text = new StringBuffer("Objects.isObjects:");
        for (int k = 0; k < values.length; k++) {
            text.append(' ').append(Objects.isObjects(values[k]));
        }
        r.line(text.toString());
        Object bird = new Bird();
        r.line("Bird is Named " + (bird instanceof Named) + ", Animal is Named " + (new Animal() instanceof Named)
                + ", Spider is Animal " + ((Object) new Spider() instanceof Animal));
        try {
            r.line("(Named) Animal = " + Animal.nameOf((Named) (Object) new Animal()));
        } catch (RuntimeException e) {
            threw(r, "(Named) Animal", e);
        }
    }

    private static void frames(Results r) {
        r.line("Frames.sixLocals() = " + Frames.sixLocals());
        Frames f = new Frames();
        long[] adds = {5, 0xFFFFFFFFL, -1, 0x8000000000000000L};
        StringBuffer text = new StringBuffer("synchronizedLong totals:");
        for (int k = 0; k < adds.length; k++) {
            text.append(' ').append(Hex.of(f.synchronizedLong(adds[k])));
        }
        r.line(text.toString());
        Object kept = new Objects(1);
        r.line("synchronizedReference keeps its argument: " + (f.synchronizedReference(kept) == kept) + " "
                + (f.synchronizedReference(null) == null));
        try {
            Frames none = null;
            r.line("synchronizedLong on null = " + Hex.of(none.synchronizedLong(1)));
        } catch (RuntimeException e) {
            threw(r, "synchronizedLong on null", e);
        }
        f.count = 6;
        r.line("countPlus, countOf: " + f.countPlus(-2) + " " + Frames.countOf(f));
        try {
            r.line("countOf null = " + Frames.countOf(null));
        } catch (RuntimeException e) {
            threw(r, "countOf null", e);
        }
        r.line("longThenReference: " + (Frames.longThenReference(5, kept) == kept) + " "
                + (Frames.longThenReference(0, null) == null) + " " + (Frames.longThenReference(-3, kept) == kept)
                + " " + (Frames.longThenReference(0x100L, kept) == kept));
        r.line("pass, keepAcross: " + (Frames.pass(kept) == kept) + " " + (Frames.keepAcross(kept, 3) == kept) + " "
                + (Frames.keepAcross(null, -1) == null));
    }

    private static void monitors(Results r) {
        final Objects o = new Objects(10);
        final Frames f = new Frames();
        r.line("locked: " + o.locked() + " " + o.locked() + ", monitors " + Programs.monitors(1) + " "
                + Programs.monitors(2));
        synchronized (o) {
            r.line("locked inside a block on the same object: " + o.locked());
        }
        try {
            synchronized (o) {
                Objects.outOfRange();
            }
        } catch (RuntimeException e) {
            threw(r, "outOfRange inside a block", e);
        }
        f.synchronizedLong(7);
        // Every monitor above was left: another thread enters them all at once.
        Thread second = new Thread(new Runnable() {
            public void run() {
                synchronized (o) {
                    secondThreadResult = o.locked() + (int) f.synchronizedLong(1) + Programs.monitors(3);
                }
            }
        });
        second.start();
        for (int k = 0; k < 500 && second.isAlive(); k++) {
            try {
                Thread.sleep(10);
            } catch (InterruptedException e) {
                break;
            }
        }
        r.line(second.isAlive() ? "second thread still blocked" : "second thread's result " + secondThreadResult);
    }

    private static volatile boolean spinFlag;

    /**
     * A loop without calls next to a thread that ends it: the loop's
     * backward branch is a preemption point, so the other thread runs.
     */
    private static void busyLoopYields(Results r) {
        spinFlag = false;
        Thread setter = new Thread(new Runnable() {
            public void run() {
                spinFlag = true;
            }
        });
        setter.start();
        int spins = 0;
        while (!spinFlag && spins < 200000000) {
            spins++;
        }
        r.line("a loop without calls let the other thread run: " + spinFlag);
    }

    /**
     * A recursion of two calls a level and no loop, next to a thread that
     * ends it: a call that recurses is a preemption point, so the other
     * thread runs long before the 48 million calls of watch(36) are made.
     */
    private static void recursionYields(Results r) {
        spinFlag = false;
        Thread setter = new Thread(new Runnable() {
            public void run() {
                spinFlag = true;
            }
        });
        setter.start();
        r.line("a recursion without loops let the other thread run: " + (watch(36) != 0));
    }

    /** 1 once the flag is seen; each call that does not see it makes two more below n 2. */
    private static int watch(int n) {
        if (spinFlag) {
            return 1;
        }
        return n < 2 ? 0 : watch(n - 1) | watch(n - 2);
    }

    private static void threw(Results r, String call, Throwable t) {
        r.line(call + " threw " + t.getClass().getName());
    }

    private ObjectCalls() {
    }
}
