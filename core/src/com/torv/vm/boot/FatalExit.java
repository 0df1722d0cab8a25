package com.torv.vm.boot;

import com.torv.vm.natives.NativeCallState;

/** The end of the process for a fatal error (VMControl.fatalError). */
public final class FatalExit {
    /** Prints the exception, if one is given, reports the message and ends the process. */
    static void end(String message, Object object) {
        NativeCallState.setWord(NativeCallState.RESERVE_COUNT, 1);
        if (object instanceof Throwable) {
            try {
                ((Throwable) object).printStackTrace();
            } catch (Throwable ignored) {
                // Nothing more can be said.
            }
        } else if (object instanceof String) {
            System.err.println((String) object);
        }
        int length = message.length();
        byte[] text = new byte[length + 1];
        for (int i = 0; i < length; i++) {
            char c = message.charAt(i);
            text[i] = (byte) (c < 256 ? c : '?');
        }
        fatal(text);
    }

    /** Reports a NUL-terminated message and ends the process. */
    private static native void fatal(byte[] message);

    private FatalExit() {
    }
}
