package java.lang;

/** Compile-time stand-in: the CLDC interface, until the class library has it. */
public interface Runnable {
    void run();
}
