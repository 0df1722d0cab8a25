package com.torv.system;

import com.torv.test.Checks;
import com.torv.vm.boot.PropertyProvider;
import com.torv.vm.boot.VMControl;
import torvtest.PortProbe;

/**
 * The device controls from Java: the vibrator and the backlight as the port
 * sees them, refused ids, the information items this port lacks, the IMEI
 * property keys, and callers served one at a time. Runs inside the runtime.
 */
public final class DeviceTests {
    public static int run() {
        Checks c = new Checks("device");
        vibratorAndBacklight(c);
        refused(c);
        imeiProperties(c);
        serialised(c);
        return c.finish();
    }

    private static void vibratorAndBacklight(Checks c) {
        c.equal(1, Device.setState(1, true), "vibrator on");
        c.check(PortProbe.vibrating(), "vibrates");
        c.equal(1, Device.setState(1, false), "vibrator off");
        c.check(!PortProbe.vibrating(), "stopped");
        c.equal(1, Device.pulse(1, 60000), "a long pulse");
        c.check(PortProbe.vibrating(), "pulses");
        c.equal(1, Device.setState(1, false), "cut short");
        c.check(!PortProbe.vibrating(), "stopped at once");
        c.equal(1, Device.setState(6, true), "backlight on");
        int requests = PortProbe.backlightRequests();
        c.equal(1, Device.pulse(6, -1), "flash");
        c.check(PortProbe.backlightOn(), "still on");
        c.equal(requests + 1, PortProbe.backlightRequests(), "the flash requested the same state again");
        c.equal(1, Device.setState(6, false), "backlight off");
        c.check(!PortProbe.backlightOn(), "off");
        c.check(Device.isSupported(1) && Device.isSupported(6), "vibrator and backlight are there");
        c.check(!Device.isSupported(3) && !Device.isSupported(Device.IMEI), "nothing else is");
    }

    private static void refused(Checks c) {
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                Device.setState(3, true);
            }
        }, "device 3");
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                Device.pulse(0, 10);
            }
        }, "a pulse of device 0");
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                Device.getInfoString(Device.IMEI);
            }
        }, "the IMEI item");
    }

    private static void imeiProperties(Checks c) {
        PropertyProvider provider = new DevicePropertyProvider();
        String[] keys = {"x.IMEI", ".imei", "imei", "IMEI", "com.nokia.mid.imei", "other", ""};
        for (int i = 0; i < keys.length; i++) {
            c.check(provider.getProperty(keys[i]) == null, "no value for " + keys[i]);
        }
        PropertyProvider previous = VMControl.propertyProvider();
        Device.installPropertyProvider();
        c.check(VMControl.propertyProvider() instanceof DevicePropertyProvider, "installed as the last fallback");
        c.check(System.getProperty("phone.imei") == null, "System.getProperty of an IMEI key");
        VMControl.setPropertyProvider(previous);
    }

    /** A second caller waits while another holds the device lock. */
    private static void serialised(Checks c) {
        final boolean[] done = new boolean[1];
        Thread second;
        synchronized (Device.LOCK) {
            second = new Thread() {
                public void run() {
                    Device.setState(6, true);
                    done[0] = true;
                }
            };
            second.start();
            try {
                Thread.sleep(50);
            } catch (InterruptedException e) {
                c.fail("interrupted");
            }
            c.check(!done[0] && !PortProbe.backlightOn(), "the second caller waits");
        }
        try {
            second.join();
        } catch (InterruptedException e) {
            c.fail("interrupted");
        }
        c.check(done[0] && PortProbe.backlightOn(), "and runs once the first is done");
        Device.setState(6, false);
    }

    private DeviceTests() {
    }
}
