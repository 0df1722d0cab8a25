package com.torv.system;

import com.torv.vm.boot.VMControl;

/**
 * The device controls of the port layer: the vibrator (device 1), the
 * backlight (device 6) and device information. Each operation holds one
 * lock for the whole native call, so callers are served one at a time. The
 * device natives of this port complete at once.
 */
public final class Device {
    /** The device information item of the IMEI. */
    static final int IMEI = 14;

    /** Held for each whole native call, so that callers are served one at a time. */
    static final Object LOCK = new Object();

    /** The information item; this port supports none and raises IllegalArgumentException. */
    public static String getInfoString(int id) {
        synchronized (LOCK) {
            return infoString(id);
        }
    }

    /** Switches device 1 or 6 on or off: 1; IllegalArgumentException for another device. */
    public static int setState(int id, boolean on) {
        synchronized (LOCK) {
            return deviceSetState(id, on);
        }
    }

    /** Runs device 1 or 6 for a time in milliseconds: 1; IllegalArgumentException for another device. */
    public static int pulse(int id, int millis) {
        synchronized (LOCK) {
            return devicePulse(id, millis);
        }
    }

    /** Makes the IMEI keys answer from the device information, as System.getProperty's last fallback. */
    public static void installPropertyProvider() {
        VMControl.setPropertyProvider(new DevicePropertyProvider());
    }

    /** Whether the port has the device control or information item. */
    static native boolean isSupported(int type);

    private static native String infoString(int id);

    private static native int deviceSetState(int id, boolean on);

    private static native int devicePulse(int id, int millis);

    /**
     * Fills key (32 bytes) with the device's image key, the secret of the
     * compiled images' integrity code, which the port keeps outside the
     * device root; false when the port has none.
     */
    public static native boolean imageKey(byte[] key);

    private Device() {
    }
}
