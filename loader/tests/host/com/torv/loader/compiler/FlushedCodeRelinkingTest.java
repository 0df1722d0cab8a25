package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotEquals;

import org.junit.Test;

/**
 * A paged sink writes its pages out while the suite compiles and has the
 * compiler hand over every branch below that point that still waits for
 * its target: none may be patched in place afterwards.
 */
public class FlushedCodeRelinkingTest {
    private static final String[] CLASSES = {
        "fixture.compiler.Named", "fixture.compiler.Animal", "fixture.compiler.Bird", "fixture.compiler.Objects",
        "fixture.compiler.Programs",
    };

    private final CompilerFixture fixture = new CompilerFixture();

    @Test
    public void callsWaitingForAMethodAreHandedOverWhenThePagesGoOutAsItStartsCompiling() {
        // finallyOnEveryPath calls guarded before guarded is compiled: those
        // calls wait for it, and everything before it goes out just as its
        // compilation starts.
        fixture.sink.flushBeforePlacing = "guarded";
        int cls = fixture.load(CLASSES)[CLASSES.length - 1];
        assertNotEquals("the flush came", CompilerFixture.CODE_BASE, fixture.sink.flushedBelow);
        assertFalse("the waiting calls were handed over", fixture.sink.symbolBranches.isEmpty());
        fixture.sink.settleSymbolBranches();
        Class<?> jdk = fixture.jdkClass("fixture.compiler.Programs");
        int code = CompilerFixture.method(cls, "finallyOnEveryPath", "(I)I").code;
        for (int x : new int[] {0, 1, 2, 3, 5, -1, 1000}) {
            Object want = CompilerFixture.invokeJdk(jdk, "finallyOnEveryPath", new Class<?>[] {int.class}, x);
            assertEquals("finallyOnEveryPath(" + x + ")", want, fixture.machine.call(code, x));
        }
    }

    @Test
    public void aFlushAfterTheLastClassHasNoLabelOfItsMethodsLeftToRelink() {
        // Also after the last class, while type blocks and the suite's
        // objects are placed, a flush relinks: every method is done by then.
        fixture.load("fixture.compiler.Loops");
        fixture.compiler.relinkChains(CompilerFixture.CODE_BASE + 0x00400000);
    }
}
