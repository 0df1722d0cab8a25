package com.torv.io;

import com.torv.ams.PermissionCheck;
import com.torv.ams.ProtectionDomain;

/**
 * What the connection framework asks of the application manager: whether
 * the running suite is signed, the permission a connection name needs,
 * and the permission check itself (which may ask the user).
 */
final class ConnectionPermissions {
    /** True when the running suite is signed; false when none runs. */
    static boolean isSuiteSigned() {
        return PermissionCheck.isSuiteSigned();
    }

    /**
     * Returns when the running suite may use permission on resource (the
     * text a prompt shows); SecurityException otherwise.
     */
    static void checkPermission(String permission, String resource) {
        PermissionCheck.checkPermission(permission, resource);
    }

    /** The permission a connection name needs. */
    static String permissionNameForUrl(String name) {
        return ProtectionDomain.permissionNameForUrl(name);
    }

    private ConnectionPermissions() {
    }
}
