import com.torv.vm.threads.MIDletMap;
import com.torv.vm.threads.Scheduler;

/**
 * System.exit by task context: refused in an untrusted MIDlet task, also in
 * a thread the task starts and through Runtime, while the VM runs on; then
 * the same program trusted ends the VM with its code, 42. With the argument
 * "other" it runs under a task context that is no MIDlet task and ends with
 * 43.
 */
public class ExitByTrust {
    public static void main(String[] args) throws InterruptedException {
        if (args.length > 0 && args[0].equals("other")) {
            Scheduler.setCurrentTaskContext(new Object());
            System.exit(43);
            System.out.println("still running after exit");
            return;
        }
        MIDletMap.setCurrent(new MIDletMap(false));
        Thread thread = new Thread() {
            public void run() {
                try {
                    System.exit(9);
                    System.out.println("exit returned in a started thread");
                } catch (SecurityException e) {
                    System.out.println("refused in a started thread");
                }
            }
        };
        thread.start();
        thread.join();
        try {
            Runtime.getRuntime().exit(9);
            System.out.println("Runtime.exit returned");
        } catch (SecurityException e) {
            System.out.println("refused through Runtime");
        }
        MIDletMap.setCurrent(new MIDletMap(true));
        System.exit(42);
        System.out.println("still running after exit");
    }
}
