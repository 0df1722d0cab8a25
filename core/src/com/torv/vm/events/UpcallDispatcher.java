package com.torv.vm.events;

import com.torv.vm.threads.NativeWaitObject;

/**
 * Hands upcalls to their listeners on one Java thread. Messages drained
 * from the native upcall queues (deliver, on the VM thread between
 * scheduler steps) and events posted from Java become one UpcallEvent per
 * registration of the event code, queued in a ring (16 entries at first,
 * doubled when full, at most 2048) that the dispatcher thread empties.
 *
 * Every store signals the dispatcher's wait object: the signal is kept
 * until taken, so an event stored while the dispatcher is about to wait
 * ends that wait at once.
 */
public final class UpcallDispatcher implements Runnable {
    private static final int MAX_RING = 2048;
    /** deliverFromNative's answers: taken by at least one listener, by none, refused (the message stays queued). */
    static final int DELIVERED = 1;
    static final int NO_RECEIVER = 0;
    static final int REFUSED = -1;

    private static UpcallDispatcher instance;
    private static final Object MAKING = new Object();

    private UpcallListener[] listeners = new UpcallListener[16];
    private UpcallRegistration[] registrations = new UpcallRegistration[16];
    private int listenerCount;
    private final UpcallRing ring = new UpcallRing();
    private final NativeWaitObject waitObject;
    private Thread thread;
    private volatile boolean running = true;

    private UpcallDispatcher() {
        waitObject = new NativeWaitObject();
        waitObject.init();
    }

    /** The dispatcher, made on first use; from then on the main loop drains the native queues into it. */
    public static UpcallDispatcher getInstance() {
        synchronized (MAKING) {
            if (instance == null) {
                instance = new UpcallDispatcher();
                UpcallPort.enableDelivery();
            }
            return instance;
        }
    }

    /** Starts the dispatcher thread; once. */
    public synchronized void start() {
        if (thread == null) {
            thread = new Thread(this);
            thread.start();
        }
    }

    /** Stores the listener in a free slot and registers it for the code. */
    public synchronized void addListener(int code, UpcallListener listener) {
        int slot = 0;
        while (slot < listeners.length && listeners[slot] != null) {
            slot++;
        }
        if (slot == listeners.length) {
            UpcallListener[] l = new UpcallListener[slot * 2];
            UpcallRegistration[] r = new UpcallRegistration[slot * 2];
            System.arraycopy(listeners, 0, l, 0, slot);
            System.arraycopy(registrations, 0, r, 0, slot);
            listeners = l;
            registrations = r;
        }
        UpcallRegistration registration = new UpcallRegistration(code, slot);
        listeners[slot] = listener;
        registrations[slot] = registration;
        listenerCount++;
        RegistrationTable.add(registration);
    }

    /** Removes the first registration of the code and empties its slot. */
    public synchronized void removeListener(int code) {
        UpcallRegistration r = RegistrationTable.removeFirst(code);
        if (r != null) {
            listeners[r.slot] = null;
            registrations[r.slot] = null;
            listenerCount--;
        }
    }

    /**
     * Posts to every listener of the code, no reply: true when at least one
     * received it. Error when the ring would need more than 2048 entries.
     */
    public boolean post(int code, int argument, Object payload) {
        int r = queueAll(code, argument, payload);
        if (r == REFUSED) {
            throw new Error("upcall ring full");
        }
        return r == DELIVERED;
    }

    /** As post, for a drained native message: true when at least one listener received it. */
    public boolean deliver(int target, int code, int argument, Object payload) {
        return queueAll(code, argument, payload) == DELIVERED;
    }

    /**
     * Entered from the main loop through Torv_DeliverUpcall, with no Java
     * caller: nothing may escape. A message that cannot be queued whole is
     * refused and stays in its native queue.
     */
    static int deliverFromNative(int target, int code, int argument, Object payload) {
        try {
            UpcallDispatcher d = instance;
            return d == null ? REFUSED : d.queueAll(code, argument, payload);
        } catch (Throwable t) {
            return REFUSED;
        }
    }

    /**
     * Posts to the first listener of the code and waits for its reply: the
     * value it replied, or the Throwable it replied rethrown. 0 when no
     * listener takes the event (none registered, its slot reused before the
     * event ran) or when posting fails.
     */
    public int sendAndWait(int code, int argument, Object payload, Object initial) {
        NativeWaitObject waiter;
        int slot;
        try {
            waiter = new NativeWaitObject();
            waiter.init();
            slot = ReplySlots.take(waiter, initial);
        } catch (Throwable t) {
            return 0;
        }
        Object result;
        try {
            UpcallRegistration r = RegistrationTable.first(code);
            if (r == null) {
                return 0;
            }
            UpcallEvent[] one = new UpcallEvent[] {new UpcallEvent(r, argument, UpcallEvent.copy(payload), slot)};
            if (!queue(one, 1)) {
                return 0;
            }
            while (!ReplySlots.isDone(slot)) {
                waiter.await(0);
            }
        } catch (Throwable t) {
            return 0;
        } finally {
            result = ReplySlots.release(slot);
        }
        if (result instanceof Throwable) {
            throwUnchecked((Throwable) result);
        }
        return waiter.value;
    }

    public void run() {
        while (running) {
            UpcallEvent e = ring.take();
            if (e == null) {
                waitObject.await(0);
                continue;
            }
            dispatch(e);
        }
    }

    /** Listeners registered now. */
    public synchronized int listenerCount() {
        return listenerCount;
    }

    private void dispatch(UpcallEvent e) {
        UpcallRegistration r = e.registration;
        UpcallRegistration inSlot = registrations[r.slot];
        if (inSlot != null && inSlot != r) {
            // The slot went to a new listener: the event is not its; a waiting sender gets 0.
            e.reply(0);
            return;
        }
        try {
            UpcallListener listener = listeners[r.slot];
            if (e.expectsReply) {
                listener.upcallWithReply(e);
            } else {
                listener.upcall(r.code, e.argument, e.payload, null);
            }
        } catch (Throwable t) {
            if (e.expectsReply) {
                e.replyThrowable(t);
            }
        }
    }

    /** One event per registration of the code, all queued or none. */
    private int queueAll(int code, int argument, Object payload) {
        int n = 0;
        for (UpcallRegistration r = RegistrationTable.first(code); r != null; r = RegistrationTable.from(r.next, code)) {
            n++;
        }
        if (n == 0) {
            return NO_RECEIVER;
        }
        UpcallEvent[] events = new UpcallEvent[n];
        int i = 0;
        for (UpcallRegistration r = RegistrationTable.first(code); r != null && i < n;
                r = RegistrationTable.from(r.next, code)) {
            events[i++] = new UpcallEvent(r, argument, UpcallEvent.copy(payload), -1);
        }
        return queue(events, n) ? DELIVERED : REFUSED;
    }

    /** Stores the events, growing the ring as needed; false when more than 2048 entries would be needed. */
    private boolean queue(UpcallEvent[] events, int n) {
        while (!ring.store(events, n)) {
            int want = ring.length();
            while (want - 1 < ring.used() + n) {
                want *= 2;
            }
            if (want > MAX_RING) {
                return false;
            }
            ring.replace(new UpcallEvent[want]);
        }
        // Every store signals: the signal is kept until the dispatcher takes it.
        waitObject.signal();
        return true;
    }

    private static void throwUnchecked(Throwable t) {
        if (t instanceof RuntimeException) {
            throw (RuntimeException) t;
        }
        if (t instanceof Error) {
            throw (Error) t;
        }
        throw new RuntimeException(t.toString());
    }
}
