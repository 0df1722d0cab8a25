package torvtest;

import com.torv.test.Checks;

/**
 * Start-up class of the test image: runs every in-runtime test area, the
 * class library's and the runtime's, prints the closing line
 * "N passed, N failed" and exits with 0 when nothing failed, else 6 (the
 * port layer restarts the VM for 1, 2 and 5). Arguments, when given, name
 * the areas to run. Each area's name is printed before it starts, so a
 * crash shows where.
 */
public final class TestMain {
    private static final String[] AREAS = {
        "strings", "string buffers", "characters", "throwables", "floats",
        "type checks", "traps", "exceptions", "initialisers",
        "threads", "monitors", "priorities", "stacks", "natives", "properties", "gc", "compaction",
    };

    /** Failures of the areas that count only their failures. */
    private static int otherFailures;

    private static void runArea(int area) {
        switch (area) {
            case 0:
                java.lang.StringTests.run();
                break;
            case 1:
                java.lang.StringBufferTests.run();
                break;
            case 2:
                java.lang.CharacterTests.run();
                break;
            case 3:
                java.lang.ThrowableTests.run();
                break;
            case 4:
                java.lang.FloatTests.run();
                break;
            case 5:
                TypeCheckTests.run();
                break;
            case 6:
                TrapTests.run();
                break;
            case 7:
                ExceptionTests.run();
                break;
            case 8:
                InitTests.run();
                break;
            case 9:
                ThreadTests.run();
                break;
            case 10:
                MonitorTests.run();
                break;
            case 11:
                PriorityTests.run();
                break;
            case 12:
                StackTests.run();
                break;
            case 13:
                otherFailures += torvtest.natives.NativeServicesTests.run();
                break;
            case 14:
                PropertyTests.run();
                break;
            case 15:
                GcTests.run();
                break;
            default:
                CompactionTests.run();
                break;
        }
    }

    public static void main(String[] args) {
        int aborted = 0;
        for (int i = 0; i < AREAS.length; i++) {
            if (!selected(AREAS[i], args)) {
                continue;
            }
            System.out.println("running " + AREAS[i]);
            try {
                runArea(i);
            } catch (Throwable t) {
                aborted++;
                System.out.println(AREAS[i] + ": FAILED, stopped by " + t);
            }
        }
        Checks.exitWithTotals(aborted + otherFailures);
    }

    private static boolean selected(String area, String[] args) {
        if (args.length == 0) {
            return true;
        }
        for (int i = 0; i < args.length; i++) {
            if (args[i].equals(area)) {
                return true;
            }
        }
        return false;
    }

    private TestMain() {
    }
}
