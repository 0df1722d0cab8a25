package java.lang;

/** Code a thread runs. */
public interface Runnable {
    void run();
}
