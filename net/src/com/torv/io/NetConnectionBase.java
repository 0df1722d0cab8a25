package com.torv.io;

/**
 * The common ground of the socket and datagram connections: the parsing
 * of their host-and-port names and of numeric IPv4 addresses.
 */
public abstract class NetConnectionBase {
    /** The host of host ':' port, null for ":port". */
    public static String hostOf(String text) {
        int colon = text.indexOf(':');
        if (colon < 0) {
            throw new IllegalArgumentException("No ':' in protocol name " + text);
        }
        if (colon == 0) {
            return null;
        }
        String host = text.substring(0, colon);
        if (host.charAt(0) == '/') {
            throw new IllegalArgumentException("Extra '/' in name " + host);
        }
        return host;
    }

    /** The port of host ':' port, 0 when nothing follows the ':'. */
    public static int portOf(String text) {
        int colon = text.indexOf(':');
        if (colon < 0) {
            throw new IllegalArgumentException("No ':' in protocol name " + text);
        }
        if (colon == text.length() - 1) {
            return 0;
        }
        int port;
        try {
            port = Integer.parseInt(text.substring(colon + 1));
        } catch (NumberFormatException e) {
            port = -1;
        }
        if (port < 0 || port > 65535) {
            throw new IllegalArgumentException("Bad port number " + text);
        }
        return port;
    }

    /**
     * Whether host looks like a numeric address: at most 15 characters,
     * digits and three dots, each of the first three groups a number below
     * 256. The last group's value is not examined (it may be empty).
     */
    public static boolean isDottedQuad(String host) {
        if (host == null || host.length() > 15) {
            return false;
        }
        int dots = 0;
        int group = -1;
        for (int i = 0; i < host.length(); i++) {
            char c = host.charAt(i);
            if (c >= '0' && c <= '9') {
                group = (group < 0 ? 0 : group * 10) + (c - '0');
            } else if (c == '.' && group >= 0 && group < 256 && dots < 3) {
                dots++;
                group = -1;
            } else {
                return false;
            }
        }
        return dots == 3;
    }

    /**
     * The address of a dotted quad as one int, first group in the top
     * byte; the other groups give their low 8 bits. NumberFormatException
     * for a group that is not a number.
     */
    public static int parseDottedQuad(String host) {
        int[] groups = new int[4];
        int start = 0;
        for (int i = 0; i < 4; i++) {
            int dot = i < 3 ? host.indexOf('.', start) : host.length();
            if (dot < 0) {
                throw new NumberFormatException(host);
            }
            groups[i] = Integer.parseInt(host.substring(start, dot), 10);
            start = dot + 1;
        }
        return (groups[0] << 24) + ((groups[1] & 0xFF) << 16) + ((groups[2] & 0xFF) << 8) + (groups[3] & 0xFF);
    }

    /**
     * The IPv4 address of host, -1 when it cannot be found. Numeric
     * addresses are converted here; this runtime has no name look-up yet,
     * so every other host is not found.
     */
    public static int resolveHost(String host) {
        if (isDottedQuad(host)) {
            try {
                return parseDottedQuad(host);
            } catch (NumberFormatException e) {
                return -1;
            }
        }
        return -1;
    }
}
