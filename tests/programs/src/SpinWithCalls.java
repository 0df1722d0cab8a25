/** A spinning loop whose body calls methods is preempted as well. */
public class SpinWithCalls {
    static volatile boolean flag = true;
    static int work;

    static boolean running() {
        return flag;
    }

    static void step() {
        work++;
    }

    public static void main(String[] args) {
        new Thread() {
            public void run() {
                flag = false;
            }
        }.start();
        while (running()) {
            step();
        }
        System.out.println("done after " + (work > 0 ? "some" : "no") + " work");
    }
}
