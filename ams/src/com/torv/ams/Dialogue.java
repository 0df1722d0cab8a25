package com.torv.ams;

import javax.microedition.midlet.MIDlet;

/**
 * The error dialogue: a MIDlet of its own, which the scheduler accepts
 * even when the suite's one MIDlet exists. Until the runtime has a user
 * interface it prints its title and text on the console and dismisses
 * itself.
 */
public final class Dialogue extends MIDlet {
    private final String title;
    private final String text;

    public Dialogue() {
        this(null, null);
    }

    private Dialogue(String title, String text) {
        this.title = title;
        this.text = text;
    }

    /** Shows text under title; NullPointerException for a null text. */
    public static void show(String title, String text) {
        if (text == null) {
            throw new NullPointerException();
        }
        // Built under the scheduler's lock, so that the loop cannot start the
        // dialogue before its fields are set.
        synchronized (Scheduler.lock) {
            new Dialogue(title, text);
        }
    }

    protected void startApp() {
        if (text != null) {
            System.out.println(title == null ? text : title + ": " + text);
        }
        notifyDestroyed();
    }

    protected void pauseApp() {
    }

    protected void destroyApp(boolean unconditional) {
    }
}
