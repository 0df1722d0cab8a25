package com.torv.vm.boot;

/** The host run-level record (core/runtime/run_level_natives.cpp). */
final class RunLevelPort {
    /** Registers the pinned wait object (null: none), which gets the host level; the host-level word's address. */
    static native int registerWaitObject(Object waitObject);

    /** Tells the host of an announcement (commit 0) or a commit; the host's answer. */
    static native int report(int commit, int oldLevel, int newLevel, int argument);

    private RunLevelPort() {
    }
}
