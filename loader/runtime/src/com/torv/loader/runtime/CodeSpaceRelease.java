package com.torv.loader.runtime;

import com.torv.loader.code.CodeSpace;
import com.torv.vm.stacks.CodeDomain;

/**
 * What the VM's stop gives back of the code placed on the device: the code
 * space of the current code domain releases its blocks, and the block table
 * then forgets every block, since the heap they live in goes back to the
 * port layer and a restarted VM must not hand them out again.
 */
public final class CodeSpaceRelease implements Runnable {
    private static CodeSpace current;

    /** Installed once, with the runtime's sink. */
    static void install() {
        CodeDomain.setRelease(new CodeSpaceRelease());
    }

    /** The code space of the code domain now current (a suite made live), or null. */
    public static void setCurrentSpace(CodeSpace space) {
        current = space;
    }

    public void run() {
        CodeSpace space = current;
        current = null;
        if (space != null) {
            space.release();
        }
        CodeSpace.forgetBlocks();
    }

    private CodeSpaceRelease() {
    }
}
