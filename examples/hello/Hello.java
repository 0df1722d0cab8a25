/** A plain Java program for tools/run-java: greets, counts with two threads, exits with a status. */
public class Hello {
    private static int counted;

    public static void main(String[] args) throws InterruptedException {
        System.out.println("Hello from Torv" + (args.length > 0 ? ", " + args[0] : ""));
        final Object lock = new Object();
        Thread[] workers = new Thread[2];
        for (int i = 0; i < workers.length; i++) {
            workers[i] = new Thread(new Runnable() {
                public void run() {
                    for (int n = 0; n < 1000; n++) {
                        synchronized (lock) {
                            counted++;
                        }
                    }
                }
            });
            workers[i].start();
        }
        for (int i = 0; i < workers.length; i++) {
            workers[i].join();
        }
        System.out.println("two threads counted to " + counted);
        System.exit(counted == 2000 ? 0 : 7);
    }
}
