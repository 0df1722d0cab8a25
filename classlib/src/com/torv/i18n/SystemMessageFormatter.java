package com.torv.i18n;

/** The process-wide formatter, made once by the boot's run of this class's initialiser. */
final class SystemMessageFormatter extends MessageFormatter {
    static {
        new SystemMessageFormatter();
    }

    private SystemMessageFormatter() {
    }
}
