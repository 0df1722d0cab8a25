package torvtest;

/** What the tests of the file port and the device controls see and arrange beside Java (C test natives). */
public final class PortProbe {
    public static native boolean vibrating();

    public static native boolean backlightOn();

    public static native int backlightRequests();

    /** The stand-in's free space in bytes; "" for the file system's own. */
    public static native void setFreeSpaceLimit(String bytes);

    /** A symbolic link at a device path ('/' between parts) to a host path: 0, or -1. */
    public static native int link(String devicePath, String hostTarget);

    /** Removes the link at a device path: 0, or -1. */
    public static native int unlink(String devicePath);

    private PortProbe() {
    }
}
