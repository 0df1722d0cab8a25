package torvtest.natives;

/**
 * A program that never ends by itself: the host's exit request, made from
 * another thread while it sleeps, ends the VM with status 0.
 */
public final class ExitRequestProgram {
    public static void main(String[] args) {
        requestExitAfter(100);
        System.out.println("program running");
        for (;;) {
            UpcallTests.sleep(1000);
        }
    }

    static native void requestExitAfter(int ms);

    private ExitRequestProgram() {
    }
}
