package com.torv.vm.objects;

import com.torv.vm.Memory;
import com.torv.vm.Uninterruptible;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.CoreServices;
import com.torv.vm.stacks.BuiltinThrows;

/**
 * Lazy static initialisation of classes the image did not initialise.
 *
 * The state of a class is kept either in its flags (initialisation started;
 * initialised; a started class that lost its prepared flag has failed) or,
 * when its record names an external state byte, in that byte:
 *
 * <pre>
 *   0 not initialised   1 running   2 failed   negative done
 * </pre>
 *
 * The class's monitor is held while the superclass and then the class's own
 * initialiser run, so a second thread blocks on entering it until the first
 * one has finished; the initialising thread re-enters and returns at once.
 * After the wait the state is read again: a class another thread finished in
 * the meantime is done, one it failed raises NoClassDefFoundError.
 */
final class ClassInitializer implements Uninterruptible {
    private static final int NOT_STARTED = 0;
    private static final int RUNNING = 1;
    private static final int FAILED = 2;
    private static final int DONE = -1;

    static void initialize(int cls) {
        if ((ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_INITIALIZED) != 0) {
            return;
        }
        int state = Memory.loadWord(cls + ObjectLayout.CLASS_INIT_STATE);
        boolean claimed = state != 0 ? claimByStateByte(cls, state) : claimByFlags(cls);
        if (claimed) {
            run(cls, state);
        }
    }

    /** Takes the initialisation of a class with a state byte; false when there is nothing left to do. */
    private static boolean claimByStateByte(int cls, int state) {
        if (Memory.loadByte(state) < 0) {
            return false;
        }
        CoreServices.enterClassMonitor(cls);
        int value = Memory.loadByte(state);
        if (value == NOT_STARTED) {
            Memory.storeByte(state, RUNNING);
            return true;
        }
        CoreServices.exitClassMonitor(cls);
        if (value == FAILED) {
            BuiltinThrows.noClassDef();
        }
        // Running here already (a use from inside its own initialiser), or
        // done: also when another thread finished it while this one waited.
        return false;
    }

    /** Takes the initialisation of a class whose state is in its flags; false when there is nothing left to do. */
    private static boolean claimByFlags(int cls) {
        CoreServices.enterClassMonitor(cls);
        int flags = ClassRegistry.flagsOf(cls);
        if ((flags & ObjectLayout.CLASS_INIT_STARTED) == 0) {
            Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, flags | ObjectLayout.CLASS_INIT_STARTED);
            return true;
        }
        CoreServices.exitClassMonitor(cls);
        if ((flags & ObjectLayout.CLASS_PREPARED) == 0) {
            BuiltinThrows.noClassDef();
        }
        return false;
    }

    /**
     * With the class's monitor held: the superclass first, then the static
     * initialiser. A failure leaves the class failed for good; an Error is
     * passed on, any other exception becomes a java.lang.Error.
     */
    private static void run(int cls, int state) {
        try {
            int superclass = Memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS);
            if (superclass != 0) {
                initialize(superclass);
            }
            int code = Memory.loadWord(cls + ObjectLayout.CLASS_STATIC_INITIALIZER);
            if (code != 0) {
                CoreServices.callCode(code, 0);
            }
        } catch (Throwable t) {
            if (state != 0) {
                Memory.storeByte(state, FAILED);
            } else {
                Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, ClassRegistry.flagsOf(cls) & ~ObjectLayout.CLASS_PREPARED);
            }
            CoreServices.exitClassMonitor(cls);
            if (t instanceof Error) {
                throw (Error) t;
            }
            BuiltinThrows.error();
            return;
        }
        if (state != 0) {
            Memory.storeByte(state, DONE);
        } else {
            Memory.storeWord(cls + ObjectLayout.CLASS_FLAGS, ClassRegistry.flagsOf(cls) | ObjectLayout.CLASS_INITIALIZED);
        }
        CoreServices.exitClassMonitor(cls);
    }

    private ClassInitializer() {
    }
}
