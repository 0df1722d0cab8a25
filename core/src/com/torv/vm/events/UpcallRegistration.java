package com.torv.vm.events;

/** One listener registered for one event code: its slot in the dispatcher, chained in a bucket. */
final class UpcallRegistration {
    final int code;
    final int slot;
    UpcallRegistration next;

    UpcallRegistration(int code, int slot) {
        this.code = code;
        this.slot = slot;
    }
}
