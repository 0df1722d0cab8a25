/** Two spinning threads of equal priority share the processor: in every round both count. */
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
        // Each round waits until both have counted; without time slicing one
        // of them would never run again. The bound is generous because the
        // machine may be loaded; a round that ends early is what counts.
        boolean shared = true;
        for (int round = 0; round < 3 && shared; round++) {
            int a0 = a;
            int b0 = b;
            long waited = 0;
            while ((a == a0 || b == b0) && waited < 20000) {
                Thread.sleep(50);
                waited += 50;
            }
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
