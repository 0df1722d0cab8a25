package com.torv.vm.events;

/** A receiver of upcalls: messages from native code and events posted from Java, by event code. */
public interface UpcallListener {
    /** An event that expects no reply; unused is always null. */
    void upcall(int code, int argument, Object payload, Object unused);

    /** An event whose sender waits: answer it with {@link UpcallEvent#reply} or {@link UpcallEvent#replyThrowable}. */
    void upcallWithReply(UpcallEvent event);
}
