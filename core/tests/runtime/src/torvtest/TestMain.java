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
    /** One test area: its name and how to run it. */
    private abstract static class Area {
        final String name;

        Area(String name) {
            this.name = name;
        }

        abstract void run();
    }

    /** Failures of the areas that count only their failures. */
    private static int otherFailures;

    /** Every area, in the order they run; a new area adds its entry here. */
    private static Area[] areas() {
        return new Area[] {
            new Area("strings") { void run() { java.lang.StringTests.run(); } },
            new Area("string buffers") { void run() { java.lang.StringBufferTests.run(); } },
            new Area("characters") { void run() { java.lang.CharacterTests.run(); } },
            new Area("throwables") { void run() { java.lang.ThrowableTests.run(); } },
            new Area("floats") { void run() { java.lang.FloatTests.run(); } },
            new Area("math") { void run() { java.lang.MathTests.run(); } },
            new Area("system") { void run() { java.lang.SystemTests.run(); } },
            new Area("task contexts") { void run() { TaskContextTests.run(); } },
            new Area("type checks") { void run() { TypeCheckTests.run(); } },
            new Area("memory offsets") { void run() { MemoryOffsetTests.run(); } },
            new Area("traps") { void run() { TrapTests.run(); } },
            new Area("exceptions") { void run() { ExceptionTests.run(); } },
            new Area("initialisers") { void run() { InitTests.run(); } },
            new Area("threads") { void run() { ThreadTests.run(); } },
            new Area("monitors") { void run() { MonitorTests.run(); } },
            new Area("priorities") { void run() { PriorityTests.run(); } },
            new Area("stacks") { void run() { StackTests.run(); } },
            new Area("natives") { void run() { otherFailures += torvtest.natives.NativeServicesTests.run(); } },
            new Area("blocking natives") { void run() { otherFailures += torvtest.natives.AsyncCallTests.run(); } },
            new Area("checked natives") { void run() { otherFailures += torvtest.natives.CheckedServicesTests.run(); } },
            new Area("call states") { void run() { otherFailures += torvtest.natives.CallStateTests.run(); } },
            new Area("native frames") { void run() { torvtest.FrameTests.run(); } },
            new Area("call-ins") { void run() { CallInTests.run(); } },
            new Area("upcalls") { void run() { otherFailures += torvtest.natives.UpcallTests.run(); } },
            new Area("events") { void run() { otherFailures += torvtest.natives.EventTests.run(); } },
            new Area("run levels") { void run() { otherFailures += torvtest.natives.RunLevelTests.run(); } },
            new Area("properties") { void run() { PropertyTests.run(); } },
            new Area("gc") { void run() { GcTests.run(); } },
            new Area("calendar") { void run() { java.util.CalendarTests.run(); } },
            new Area("time zones") { void run() { java.util.TimeZoneTests.run(); } },
            new Area("random") { void run() { java.util.RandomTests.run(); } },
            new Area("timers") { void run() { java.util.TimerTests.run(); } },
            new Area("compaction") { void run() { CompactionTests.run(); } },
            new Area("integer text") { void run() { java.lang.IntegerTextTests.run(); } },
            new Area("wrappers") { void run() { java.lang.WrapperTests.run(); } },
            new Area("vectors") { void run() { java.util.VectorTests.run(); } },
            new Area("hashtables") { void run() { java.util.HashtableTests.run(); } },
            new Area("utilities") { void run() { com.torv.util.UtilityTests.run(); } },
            new Area("byte streams") { void run() { java.io.ByteStreamTests.run(); } },
            new Area("data streams") { void run() { java.io.DataStreamTests.run(); } },
            new Area("print streams") { void run() { java.io.PrintStreamTests.run(); } },
            new Area("converters") { void run() { com.torv.io.CharConvTests.run(); } },
            new Area("readers and writers") { void run() { java.io.ReaderWriterTests.run(); } },
            new Area("file port") { void run() { com.torv.io.FilePortTests.run(); } },
            new Area("native files") { void run() { com.torv.io.NativeFileTests.run(); } },
            new Area("internal streams") { void run() { com.torv.io.InternalStreamTests.run(); } },
            new Area("zip natives") { void run() { com.torv.io.ZipNativeTests.run(); } },
            new Area("inflate fixtures") { void run() { com.torv.io.InflateFixtureTests.run(); } },
            new Area("jar fixtures") { void run() { com.torv.io.JarFixtureTests.run(); } },
            new Area("class source") { void run() { ClassSourceTests.run(); } },
            new Area("deflating stream") { void run() { com.torv.io.DeflatingStreamTests.run(); } },
            new Area("compiled images") { void run() { CompiledImageTests.run(); } },
            new Area("code page natives") { void run() { com.torv.io.CodePageNativeTests.run(); } },
            new Area("localized texts") { void run() { com.torv.i18n.LocalizedTextTests.run(); } },
            new Area("device") { void run() { com.torv.system.DeviceTests.run(); } },
            new Area("graphics natives") { void run() { javax.microedition.lcdui.GraphicsNativeTests.run(); } },
            new Area("image natives") { void run() { com.torv.midp.lcdui.ImageNativeTests.run(); } },
            new Area("image decoding") { void run() { com.torv.midp.lcdui.ImageDecodeTests.run(); } },
            new Area("direct graphics") { void run() { com.torv.nokia.DirectGraphicsTests.run(); } },
            new Area("screen metrics") { void run() { com.torv.midp.lcdui.ScreenMetricsTests.run(); } },
            new Area("screen rotation") { void run() { com.torv.midp.ScreenRotationTests.run(); } },
            new Area("text") { void run() { javax.microedition.lcdui.TextTests.run(); } },
            new Area("class loading") { void run() { loadtest.LoadingTests.run(); } },
            new Area("connection names") { void run() { com.torv.io.ConnectionNameTests.run(); } },
            new Area("suite images") { void run() { loadtest.SuiteImageTests.run(); } },
            new Area("suite in memory") { void run() { loadtest.SuiteImageTests.runInMemory(); } },
        };
    }

    public static void main(String[] args) {
        Area[] areas = areas();
        int aborted = 0;
        for (int i = 0; i < areas.length; i++) {
            if (!selected(areas[i].name, args)) {
                continue;
            }
            System.out.println("running " + areas[i].name);
            try {
                areas[i].run();
            } catch (Throwable t) {
                aborted++;
                System.out.println(areas[i].name + ": FAILED, stopped by " + t);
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
