package com.torv.vm.events;

import com.torv.vm.objects.VM;

/** One event queued for one listener: its own copy of the payload, and the sender's reply slot when one waits. */
public final class UpcallEvent {
    /** The argument word of the message. */
    public final int argument;
    /** Null, an int[], a String or an Object[] of those: this receiver's copy. */
    public final Object payload;
    final boolean expectsReply;
    final UpcallRegistration registration;
    final int replySlot;

    UpcallEvent(UpcallRegistration registration, int argument, Object payload, int replySlot) {
        this.registration = registration;
        this.argument = argument;
        this.payload = payload;
        this.replySlot = replySlot;
        this.expectsReply = replySlot >= 0;
    }

    /** The event code. */
    public int code() {
        return registration.code;
    }

    /** Completes the reply: the waiting sender's result is value. */
    public void reply(int value) {
        if (replySlot >= 0) {
            ReplySlots.complete(replySlot, null, value);
        }
    }

    /** Completes the reply with a copy of t, which the sender throws. */
    public void replyThrowable(Throwable t) {
        if (replySlot >= 0) {
            Object copy = t;
            try {
                copy = VM.deepCopy(t);
            } catch (Throwable noCopy) {
                // Out of memory for the copy: the sender gets the original.
            }
            ReplySlots.complete(replySlot, copy, 0);
        }
    }

    /** A private copy of a payload for one receiver (Strings are immutable and shared). */
    static Object copy(Object payload) {
        if (payload instanceof int[]) {
            int[] a = (int[]) payload;
            int[] c = new int[a.length];
            System.arraycopy(a, 0, c, 0, a.length);
            return c;
        }
        if (payload instanceof Object[]) {
            Object[] a = (Object[]) payload;
            Object[] c = new Object[a.length];
            for (int i = 0; i < a.length; i++) {
                c[i] = copy(a[i]);
            }
            return c;
        }
        return payload;
    }
}
