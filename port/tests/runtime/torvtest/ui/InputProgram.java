package torvtest.ui;

import com.torv.ams.Scheduler;
import com.torv.media.MediaManager;
import com.torv.vm.boot.Bootstrap;
import com.torv.vm.events.EventQueue;
import com.torv.vm.events.NativeEventDispatcher;
import com.torv.vm.events.UpcallDispatcher;
import com.torv.vm.events.UpcallEvent;
import com.torv.vm.events.UpcallListener;

/**
 * A program for a script to drive through the input channel: it prints
 * every word its forward queue receives ("word 0x..."), the run levels its
 * wait object gets, the application manager's messages, exit requests,
 * rotations, media events and storage cards, and with the argument "ticks"
 * a line every 100 ms. Characters it receives make it act: T arms the UI
 * timer in 100 ms and then a later one, P a past one, U and M post the
 * UI and media notices to the main window, C, H and E make the platform
 * requests "tel:+123", "http://h/a b\"c" and "mailto:x".
 */
public final class InputProgram {
    private static final int KIND_CHARACTER = 12;

    /** Prints what it is given, and acts on the characters above. */
    static final class Printing extends EventQueue {
        public void put(int word) {
            say("word 0x" + hex(word));
            if ((word & 15) == KIND_CHARACTER) {
                act((char) (word >> 4));
            }
        }
    }

    /** The application manager's queue: install requests and host levels. */
    static final class Ams implements UpcallListener {
        public void upcall(int code, int argument, Object payload, Object unused) {
            StringBuffer line = new StringBuffer("ams " + code + " " + argument);
            if (payload instanceof Object[]) {
                Object[] items = (Object[]) payload;
                for (int i = 0; i < items.length; i++) {
                    line.append(" [").append(items[i]).append(']');
                }
            } else if (payload instanceof int[]) {
                int[] ints = (int[]) payload;
                for (int i = 0; i < ints.length; i++) {
                    line.append(" ").append(ints[i]);
                }
            } else if (payload != null) {
                line.append(" [").append(payload).append(']');
            }
            say(line.toString());
        }

        public void upcallWithReply(UpcallEvent event) {
            event.reply(0);
        }
    }

    public static void main(String[] args) {
        say("display " + displayInfo(0) + " " + displayInfo(1) + " " + displayInfo(2) + " " + displayInfo(3)
                + " 0x" + hex(displayInfo(4)) + " " + displayInfo(5) + " 0x" + hex(displayInfo(6)));
        makeAmsQueue();
        UpcallDispatcher upcalls = UpcallDispatcher.getInstance();
        upcalls.start();
        upcalls.addListener(111, new Ams());
        watchCards();
        NativeEventDispatcher pump = new NativeEventDispatcher();
        pump.setForwardQueue(new Printing());
        pump.start();
        start(new Runnable() {
            public void run() {
                for (;;) {
                    Bootstrap.runLevelWaitObject().await(0);
                    say("run level " + Bootstrap.runLevelWaitObject().value);
                }
            }
        });
        if (args.length > 0 && args[0].equals("ticks")) {
            start(new Runnable() {
                public void run() {
                    for (int n = 0;; n++) {
                        say("tick " + n);
                        sleep(100);
                    }
                }
            });
        }
        say("ready");
        int exits = Scheduler.exitRequests();
        int rotations = Scheduler.rotationChanges();
        int media = MediaManager.lastEvent();
        for (;;) {
            sleep(20);
            if (Scheduler.exitRequests() != exits) {
                exits = Scheduler.exitRequests();
                say("exit request " + exits);
            }
            if (Scheduler.rotationChanges() != rotations) {
                rotations = Scheduler.rotationChanges();
                say("rotation " + Scheduler.screenRotation());
            }
            if (MediaManager.lastEvent() != media) {
                media = MediaManager.lastEvent();
                say("media 0x" + hex(media));
            }
            String card = takeCard();
            if (card != null) {
                say("card " + card);
            }
        }
    }

    static void act(char c) {
        switch (c) {
            case 'T':
                scheduleTimer(100);
                scheduleTimer(60000);
                break;
            case 'P':
                scheduleTimer(-5000);
                break;
            case 'U':
                postToMain(97, 0, 0);
                break;
            case 'M':
                postToMain(95, 3, 0xABCDE);
                break;
            case 'C':
                say("request tel " + request("tel:+123"));
                break;
            case 'H':
                say("request http " + request("http://h/a b\"c"));
                break;
            case 'E':
                say("request mailto " + request("mailto:x"));
                break;
            default:
                break;
        }
    }

    static void say(String line) {
        synchronized (InputProgram.class) {
            System.out.println(line);
        }
    }

    static String hex(int value) {
        String digits = Integer.toHexString(value);
        return "00000000".substring(digits.length()) + digits;
    }

    static void start(Runnable r) {
        Thread t = new Thread(r);
        t.start();
    }

    static void sleep(int ms) {
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
            // Nobody interrupts these threads.
        }
    }

    static native int displayInfo(int index);

    static native void scheduleTimer(int inMillis);

    static native int postToMain(int offset, int wParam, int lParam);

    static native int request(String text);

    static native void watchCards();

    static native String takeCard();

    static native int makeAmsQueue();

    private InputProgram() {
    }
}
