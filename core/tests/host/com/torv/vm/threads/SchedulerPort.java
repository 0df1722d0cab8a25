package com.torv.vm.threads;

/** Host version of the scheduler's port services: a clock the tests set, a tick that counts. */
public final class SchedulerPort {
    static long time;
    static int tickPeriod;
    static int ticksArmed;

    public static long currentTimeMicros() {
        return time;
    }

    static void setTickPeriod(int micros) {
        tickPeriod = micros;
    }

    public static void armTick() {
        ticksArmed++;
    }

    static int hostStackSize() {
        return 4096;
    }

    public static int imageHeader() {
        return SchedulerFixture.HEADER;
    }

    static void fatalError() {
        throw new IllegalStateException("fatal error xIterate");
    }

    private SchedulerPort() {
    }

    static void installStackLimits(int fullLimit, int javaLimit) {
    }

    static int nativeArgs() {
        return 0;
    }

    static void setNativeArgs(int block) {
    }

    static void publishHostStack(int savedStackPointer, int stackBase) {
    }

    static boolean onHostStack() {
        return false;
    }
}
