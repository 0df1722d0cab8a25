package com.torv.vm.threads;

import com.torv.vm.layout.RuntimeLayout;
import com.torv.vm.natives.NativeCallState;
import com.torv.vm.stacks.Stacks;

/**
 * What the scheduler needs from the port layer: the microsecond clock, the
 * preemption tick, the host stack size, the image header, and the end of
 * the process when the scheduler step fails. Thin natives over the port
 * layer's services (core/natives/scheduler_natives.cpp).
 */
public final class SchedulerPort {
    /** The scheduler clock in microseconds. */
    public static native long currentTimeMicros();

    /** Hands the tick period in microseconds to the port layer's tick timer. */
    static native void setTickPeriod(int micros);

    /** Arms the one-shot tick again after a preemption was taken. */
    public static native void armTick();

    /** Bytes of the VM thread's operating-system stack that Java may use. */
    static native int hostStackSize();

    /** The address of the image header. */
    public static native int imageHeader();

    /** Ends the process with the fatal error "xIterate"; never returns. */
    static native void fatalError();

    /** The argument-block pointer of a generated native frame, saved and restored per thread. */
    static int nativeArgs() {
        return NativeCallState.word(NativeCallState.NATIVE_ARGS);
    }

    static void setNativeArgs(int block) {
        NativeCallState.setWord(NativeCallState.NATIVE_ARGS, block);
    }

    /** At a thread switch: where a generated native frame finds the host's stack (0 while the host runs). */
    static void publishHostStack(int savedStackPointer, int stackBase) {
        NativeCallState.setWord(RuntimeLayout.STATE_HOST_SAVED_SP, savedStackPointer);
        NativeCallState.setWord(RuntimeLayout.STATE_HOST_STACK_BASE, stackBase);
    }

    /** True while a generated native frame's call runs on the host's stack. */
    static boolean onHostStack() {
        return NativeCallState.word(RuntimeLayout.STATE_NATIVE_SWITCH_RECORD) != 0;
    }

    /** At a thread switch: the stack limits of the thread about to run. */
    static void installStackLimits(int fullLimit, int javaLimit) {
        Stacks.install(fullLimit, javaLimit);
    }

    private SchedulerPort() {
    }
}
