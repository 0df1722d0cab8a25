package com.torv.loader.image;

import com.torv.loader.code.HostSuiteServices;

/** Constants of the host build the tests' images are made for. */
final class HostSuiteBuild {
    static final int MONITORS = HostSuiteServices.MONITOR_SLOTS;
    static final int OTHER_STAMP = HostSuiteServices.STAMP + 1;

    private HostSuiteBuild() {
    }
}
