package com.torv.system;

import com.torv.vm.boot.PropertyProvider;

/** Answers "imei" and keys ending in ".imei" (in any case) from the device's IMEI, when it has one. */
final class DevicePropertyProvider implements PropertyProvider {
    public String getProperty(String key) {
        if (key == null || !Device.isSupported(Device.IMEI)) {
            return null;
        }
        int length = key.length();
        boolean imeiKey = length > 5 ? key.regionMatches(true, length - 5, ".imei", 0, 5)
                : length == 4 && key.equalsIgnoreCase("imei");
        return imeiKey ? Device.getInfoString(Device.IMEI) : null;
    }
}
