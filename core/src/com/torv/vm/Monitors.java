package com.torv.vm;

/** What the unwinder needs of the object monitors. */
final class Monitors {
    static Throwable releaseOnUnwind(Throwable e, Object monitor) {
        return e;
    }

    private Monitors() {
    }
}
