package com.torv.io;

/**
 * What the connection framework asks of the application manager: whether
 * the running suite is signed, the permission a connection name needs,
 * and the permission check itself. No suite runs in this runtime yet, so
 * the answers are those for no running suite: not signed, and no check.
 */
final class ConnectionPermissions {
    private static final String PREFIX = "javax.microedition.io.Connector.";

    /** True when the running suite is signed; false when none runs. */
    static boolean isSuiteSigned() {
        return false;
    }

    /**
     * Returns when the running suite may use permission on resource (the
     * text a prompt would show); SecurityException otherwise. Without a
     * running suite there is nothing to check.
     */
    static void checkPermission(String permission, String resource) {
    }

    /**
     * The permission a connection name needs: the prefix and its scheme,
     * with "serversocket" for "socket://:" names and "datagramreceiver"
     * for "datagram://:" names.
     */
    static String permissionNameForUrl(String name) {
        int colon = name.indexOf(':');
        if (colon < 0) {
            throw new IllegalArgumentException(name);
        }
        if (name.startsWith("socket://:")) {
            return PREFIX + "serversocket";
        }
        if (name.startsWith("datagram://:")) {
            return PREFIX + "datagramreceiver";
        }
        return PREFIX + name.substring(0, colon);
    }

    private ConnectionPermissions() {
    }
}
