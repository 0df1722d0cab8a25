package torvtest;

import com.torv.test.Checks;

/**
 * The call-in entries (call_in_test_natives.cpp): every entry of the table
 * linked, its argument count checked when the natives compile, and the
 * five-argument entries given their fifth argument intact.
 */
public final class CallInTests {
    public static void run() {
        Checks checks = new Checks("call-ins");
        checks.equal(48, linked(1), "framed entries linked");
        checks.equal(21, linked(2), "direct entries linked");
        checks.equal(3, linked(3), "heap-memory and code-cache natives linked");
        byte[] bytes = new byte[4];
        int packed = fifth("hello", bytes);
        checks.equal(3, (byte) packed, "Torv_StringRegionToCString with a size that just fits");
        checks.equal(-1, (byte) (packed >> 8), "Torv_StringRegionToCString with a size one short");
        checks.equal(4, (byte) (packed >> 16), "Torv_StringRegionToUtf8 with a size that just fits");
        checks.check(bytes[0] == 9 && bytes[1] == 8 && bytes[2] == 7 && bytes[3] == 6,
                "Torv_KniCopyArrayRegion's direction 1 copies into the array");
        checks.equal(8 + 7, packed >>> 24, "Torv_KniCopyArrayRegion's direction 0 copies out of it");
        checks.finish();
    }

    static native int linked(int kind);

    static native int fifth(String s, byte[] bytes);

    private CallInTests() {
    }
}
