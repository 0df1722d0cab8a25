package benchnatives;

import com.torv.vm.events.EventQueue;
import com.torv.vm.events.UpcallDispatcher;
import com.torv.vm.events.UpcallEvent;
import com.torv.vm.events.UpcallListener;
import com.torv.vm.threads.AsyncCall;

/**
 * The native interface's throughput, each figure with its anchor measured
 * in the same run: event words from 4 operating-system producers taken by a
 * Java thread against a C consumer of the same ring; a blocking native
 * completed by another thread against a C ping-pong over the platform
 * event; upcalls delivered to a Java listener per second.
 */
public final class Main {
    private static final int PRODUCERS = 4;
    private static final int WORDS_EACH = 50000;
    private static final int ROUND_TRIPS = 5000;
    private static final int UPCALLS = 50000;

    public static void main(String[] args) {
        events();
        roundTrips();
        upcalls();
        // The upcall dispatcher's thread never ends by itself.
        System.exit(0);
    }

    private static void events() {
        EventQueue queue = EventQueue.newPinned();
        queue.enableNativeWrites();
        int total = PRODUCERS * WORDS_EACH;
        long start = System.currentTimeMillis();
        startProducers(com.torv.vm.Memory.addressOf(queue), PRODUCERS, WORDS_EACH);
        int taken = 0;
        int[] next = new int[PRODUCERS];
        int faults = 0;
        while (taken < total) {
            int word = queue.take();
            if (word == -1) {
                queue.waitForEvent(0);
                continue;
            }
            int producer = (word & 15) - 10;
            if (producer < 0 || producer >= PRODUCERS || next[producer] != word >>> 4) {
                faults++;
            } else {
                next[producer]++;
            }
            taken++;
        }
        long javaMillis = System.currentTimeMillis() - start;
        join();
        int cMicros = cConsumer(PRODUCERS, WORDS_EACH);
        double javaNs = javaMillis * 1e6 / total;
        double cNs = cMicros * 1e3 / total;
        System.out.println("events: " + PRODUCERS + " producers, " + total + " words: java " + round(javaNs)
                + " ns/word, c " + round(cNs) + " ns/word, java/c " + round2(javaNs / cNs)
                + (faults == 0 ? "" : ", " + faults + " words out of order"));
    }

    private static void roundTrips() {
        startAnswering();
        long start = System.currentTimeMillis();
        int answered = 0;
        for (int i = 0; i < ROUND_TRIPS; i++) {
            int r = 0;
            while (AsyncCall.shouldCall()) {
                r = roundTrip();
            }
            answered += r;
        }
        long javaMillis = System.currentTimeMillis() - start;
        stopAnswering();
        int cMicros = cPingPong(ROUND_TRIPS);
        double javaUs = javaMillis * 1e3 / ROUND_TRIPS;
        double cUs = cMicros / (double) ROUND_TRIPS;
        System.out.println("blocking natives: " + ROUND_TRIPS + " round trips (" + answered + " answered): java "
                + round2(javaUs) + " us each, c ping-pong " + round2(cUs) + " us, java/c " + round2(javaUs / cUs));
    }

    private static void upcalls() {
        final int[] received = new int[1];
        UpcallDispatcher d = UpcallDispatcher.getInstance();
        d.start();
        d.addListener(720, new UpcallListener() {
            public void upcall(int code, int argument, Object payload, Object unused) {
                received[0]++;
            }

            public void upcallWithReply(UpcallEvent event) {
            }
        });
        long start = System.currentTimeMillis();
        if (startUpcalls(1032, 720, UPCALLS) != 1) {
            System.out.println("upcalls: no queue");
            return;
        }
        while (received[0] < UPCALLS && System.currentTimeMillis() - start < 120000) {
            try {
                Thread.sleep(1);
            } catch (InterruptedException e) {
                break;
            }
        }
        long millis = System.currentTimeMillis() - start;
        join();
        d.removeListener(720);
        System.out.println("upcalls: " + received[0] + " of " + UPCALLS + " delivered in " + millis + " ms: "
                + (millis == 0 ? 0 : received[0] * 1000L / millis) + " per second");
    }

    private static String round(double v) {
        return Long.toString((long) (v + 0.5));
    }

    private static String round2(double v) {
        long hundredths = (long) (v * 100 + 0.5);
        String frac = Long.toString(hundredths % 100);
        return (hundredths / 100) + "." + (frac.length() < 2 ? "0" + frac : frac);
    }

    static native void startProducers(int queue, int producers, int count);

    static native void join();

    static native int cConsumer(int producers, int count);

    static native int roundTrip();

    static native void startAnswering();

    static native void stopAnswering();

    static native int cPingPong(int rounds);

    static native int startUpcalls(int capacity, int code, int count);

    private Main() {
    }
}
