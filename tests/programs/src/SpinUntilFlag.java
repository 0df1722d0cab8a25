/** Spins on a flag that only another thread clears: it must be preempted to ever stop. */
public class SpinUntilFlag {
    static volatile boolean flag = true;

    public static void main(String[] args) {
        new Thread() {
            public void run() {
                flag = false;
            }
        }.start();
        while (flag) {
        }
        System.out.println("done");
    }
}
