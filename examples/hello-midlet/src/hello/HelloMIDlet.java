package hello;

import javax.microedition.midlet.MIDlet;

/**
 * A console MIDlet: it greets, counts a little, and ends itself, so that
 * its lifecycle shows on the console.
 */
public class HelloMIDlet extends MIDlet {
    public HelloMIDlet() {
        System.out.println("Hello from " + getAppProperty("MIDlet-Name") + " " + getAppProperty("MIDlet-Version"));
    }

    protected void startApp() {
        System.out.println("startApp: " + getAppProperty("Greeting"));
        long sum = 0;
        for (int i = 1; i <= 100; i++) {
            sum += (long) i * i;
        }
        System.out.println("sum of squares 1..100 = " + sum);
        notifyDestroyed();
    }

    protected void pauseApp() {
        System.out.println("pauseApp");
    }

    protected void destroyApp(boolean unconditional) {
        System.out.println("destroyApp " + unconditional);
    }
}
