package java.lang;

/** Root of everything that can be thrown. Skeleton: behaviour arrives with the runtime core. */
public class Throwable {
    public Throwable() {
    }
}
