/** Two spinning threads of equal priority share the processor: both count within every half second. */
public class EqualSpinners {
    static volatile boolean stop;
    static volatile int a;
    static volatile int b;

    public static void main(String[] args) throws InterruptedException {
        Thread first = new Thread() {
            public void run() {
                while (!stop) {
                    a++;
                }
            }
        };
        Thread second = new Thread() {
            public void run() {
                while (!stop) {
                    b++;
                }
            }
        };
        Thread.currentThread().setPriority(Thread.MAX_PRIORITY);
        first.start();
        second.start();
        boolean shared = true;
        for (int round = 0; round < 2; round++) {
            int a0 = a;
            int b0 = b;
            Thread.sleep(500);
            if (a == a0 || b == b0) {
                System.out.println("round " + round + ": first counted " + (a - a0) + ", second " + (b - b0));
                shared = false;
            }
        }
        stop = true;
        first.join();
        second.join();
        System.out.println(shared ? "both made progress" : "one thread starved");
        System.exit(shared ? 0 : 1);
    }
}
