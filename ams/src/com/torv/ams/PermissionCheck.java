package com.torv.ams;

/** Stand-in of the permission checks, until the registry's exist: everything is allowed. */
final class PermissionCheck {
    static void checkPermission(String permission, String resource) {
    }

    static int checkPermissionState(String permission) {
        return 1;
    }

    private PermissionCheck() {
    }
}
