package com.torv.ams;

import com.torv.vm.events.NativeEventDispatcher;
import com.torv.vm.events.UpcallDispatcher;
import com.torv.vm.events.UpcallEvent;
import com.torv.vm.events.UpcallListener;

/**
 * What the host sends the manager while it runs: the event pump (keys, the
 * END key, rotations) and the manager's upcalls (event code 111), whose
 * argument says what the host asks: 1 a notice the host is told of, 2 the
 * installation of a location (a URL handed to the running instance, say),
 * 5 a run level.
 */
final class AmsUpcalls implements UpcallListener {
    static final int EVENT_CODE = 111;
    private static final int NOTICE = 1;
    private static final int INSTALL = 2;
    private static final int RUN_LEVEL = 5;

    private static boolean started;

    /**
     * Starts the event pump and the upcalls, once per run of the VM.
     * RuntimeException when the host's queue cannot be made.
     */
    static synchronized void start() {
        if (started) {
            return;
        }
        started = true;
        new NativeEventDispatcher().start();
        UpcallDispatcher upcalls = UpcallDispatcher.getInstance();
        upcalls.start();
        upcalls.addListener(EVENT_CODE, new AmsUpcalls());
        if (amsUpcallSetUp() == 0) {
            upcalls.removeListener(EVENT_CODE);
            throw new RuntimeException();
        }
    }

    public void upcall(int code, int argument, Object payload, Object unused) {
        if (code != EVENT_CODE) {
            return;
        }
        if (argument == NOTICE) {
            Platform.notifyHost(13, 0);
        } else if (argument == INSTALL && payload instanceof Object[]) {
            install((Object[]) payload);
        } else if (argument == RUN_LEVEL) {
            int[] level = levelOf(payload);
            if (level != null && level.length > 0) {
                Scheduler.requestRunLevel(level[0], true);
            }
        }
    }

    public void upcallWithReply(UpcallEvent event) {
        event.reply(0);
    }

    /** Items: the descriptor's and the archive's location, then optionally a user name and a password. */
    private static void install(Object[] items) {
        if (items.length < 2) {
            return;
        }
        String jad = text(items[0]);
        String jar = text(items[1]);
        if (jad == null && jar == null) {
            return;
        }
        CommandState cs = Main.getCommandState();
        if (cs != null && cs.manage) {
            cs.manage = false;
            cs.operation = CommandState.INSTALL_SCREENS;
        }
        if (items.length >= 4) {
            Scheduler.requestInstall(jad, jar, null, false, text(items[2]), text(items[3]));
        } else {
            Scheduler.requestInstall(jad, jar);
        }
    }

    /** An item's text; an empty or missing one is null. */
    private static String text(Object item) {
        return item instanceof String && ((String) item).length() > 0 ? (String) item : null;
    }

    private static int[] levelOf(Object payload) {
        if (payload instanceof int[]) {
            return (int[]) payload;
        }
        if (payload instanceof Object[] && ((Object[]) payload).length > 0 && ((Object[]) payload)[0] instanceof int[]) {
            return (int[]) ((Object[]) payload)[0];
        }
        return null;
    }

    /** Makes the host's queue of the manager's upcalls (once per process); 0 when it cannot be made. */
    private static native int amsUpcallSetUp();
}
