package com.torv.io;

import com.torv.util.StringUtil;
import java.io.IOException;
import javax.microedition.io.Connection;
import javax.microedition.io.ConnectionNotFoundException;

/**
 * Opening of connection names: the scheme split, the syntax and port
 * rules, the permission check and the protocol object of the scheme,
 * which opens itself.
 */
public final class ConnectionFactory {
    /** The schemes in the order they are tested, and the class of each one's protocol object. */
    private static final String[] SCHEMES = {"datagram", "http", "https", "socket", "ssl", "sms", "file"};
    private static final String[] HANDLER_CLASSES = {
        "com.torv.io.DatagramConnectionImpl", "com.torv.io.HttpConnectionImpl", "com.torv.io.HttpsConnectionImpl",
        "com.torv.io.SocketConnectionImpl", "com.torv.io.SslConnection", "com.torv.wma.SmsConnection",
        "com.torv.io.file.FileConnectionImpl",
    };
    /** The name of a server socket, which has no protocol object. */
    private static final String SERVER_SOCKET = "//:";

    /**
     * Opens name in mode 1 to 3. The runtime's own protocol code passes
     * internal true for the connections it opens beneath its own (the
     * socket of a secure connection): no permission check and no port rule
     * then, since the outer connection was checked.
     */
    public static Connection openConnection(String name, int mode, boolean timeouts, boolean internal)
            throws IOException {
        String[] parts = splitScheme(name);
        String scheme = parts[0];
        String rest = parts[1];
        if (mode < 1 || mode > 3) {
            throw new IllegalArgumentException();
        }
        checkSupported(scheme, rest);
        if ((scheme.equals("http") || scheme.equals("https") || scheme.equals("socket")) && rest.startsWith("//")) {
            if (!isValidAuthority(authorityOf(rest), scheme.equals("socket"))) {
                throw new IllegalArgumentException();
            }
        }
        if (!internal) {
            checkAccess(name, scheme, rest, mode);
        }
        return createHandler(scheme, rest).open(rest, mode, timeouts);
    }

    /** The port rule of unsigned suites and the permission check. */
    private static void checkAccess(String name, String scheme, String rest, int mode) {
        boolean socket = scheme.equals("socket");
        if ((socket || scheme.equals("ssl")) && !ConnectionPermissions.isSuiteSigned()) {
            int colon = rest.indexOf(':');
            String portText = colon < 0 ? rest : rest.substring(colon + 1);
            if (portText.length() != 0) {
                int port = Integer.parseInt(portText);
                if (port < 0 || port > 65535) {
                    throw new IllegalArgumentException("port " + port);
                }
                if (port == 443 || socket && (port == 80 || port == 8080)) {
                    throw new SecurityException("port " + port);
                }
            }
        }
        if (scheme.equals("file")) {
            String resource = StringUtil.unescapeUri(name);
            String permission = ConnectionPermissions.permissionNameForUrl(name);
            if ((mode & 1) != 0) {
                ConnectionPermissions.checkPermission(permission + ".read", resource);
            }
            if ((mode & 2) != 0) {
                ConnectionPermissions.checkPermission(permission + ".write", resource);
            }
        } else {
            ConnectionPermissions.checkPermission(ConnectionPermissions.permissionNameForUrl(name.toLowerCase()), rest);
        }
    }

    /** The text after "//" up to the first '/', '?' or '#'. */
    private static String authorityOf(String rest) {
        int end = rest.length();
        for (int i = 2; i < rest.length(); i++) {
            char c = rest.charAt(i);
            if (c == '/' || c == '?' || c == '#') {
                end = i;
                break;
            }
        }
        return rest.substring(2, end);
    }

    /**
     * {scheme in lower case, the rest after the first ':'}. The scheme is a
     * letter followed by letters, digits, '+', '-' and '.';
     * IllegalArgumentException with the name as its message otherwise.
     */
    public static String[] splitScheme(String name) {
        if (name == null) {
            throw new IllegalArgumentException();
        }
        int colon = name.indexOf(':');
        if (colon <= 0) {
            throw new IllegalArgumentException(name);
        }
        String scheme = name.substring(0, colon).toLowerCase();
        for (int i = 0; i < scheme.length(); i++) {
            char c = scheme.charAt(i);
            boolean letter = c >= 'a' && c <= 'z';
            if (!letter && (i == 0 || !(c >= '0' && c <= '9' || c == '+' || c == '-' || c == '.'))) {
                throw new IllegalArgumentException(name);
            }
        }
        return new String[] {scheme, name.substring(colon + 1)};
    }

    /** ConnectionNotFoundException unless a protocol of scheme can open rest. */
    public static void checkSupported(String scheme, String rest) throws ConnectionNotFoundException {
        if (rest == null) {
            throw new ConnectionNotFoundException("No protocol specified");
        }
        if (!isSupported(scheme, rest)) {
            throw new ConnectionNotFoundException("Cannot create " + scheme + "," + rest);
        }
    }

    /** Whether scheme names a protocol of the table and rest is something it can open. */
    public static boolean isSupported(String scheme, String rest) {
        if (rest.length() == 0) {
            return false;
        }
        if (scheme.equals("socket")) {
            return !rest.startsWith(SERVER_SOCKET);
        }
        return indexOf(scheme) >= 0;
    }

    /**
     * The protocol object of scheme; ConnectionNotFoundException for an
     * empty rest, a scheme outside the table, a server-socket name, or a
     * protocol this runtime does not have.
     */
    public static ConnectionHandler createHandler(String scheme, String rest) throws ConnectionNotFoundException {
        if (rest == null || rest.length() == 0) {
            throw new ConnectionNotFoundException("No protocol specified");
        }
        int index = indexOf(scheme);
        if (index < 0 || scheme.equals("socket") && rest.startsWith(SERVER_SOCKET)) {
            throw notCreated(scheme);
        }
        Object handler;
        try {
            handler = Class.forName(HANDLER_CLASSES[index]).newInstance();
        } catch (ClassNotFoundException e) {
            throw notCreated(scheme);
        } catch (InstantiationException e) {
            throw notCreated(scheme);
        } catch (IllegalAccessException e) {
            throw notCreated(scheme);
        }
        if (!(handler instanceof ConnectionHandler)) {
            throw notCreated(scheme);
        }
        return (ConnectionHandler) handler;
    }

    private static ConnectionNotFoundException notCreated(String scheme) {
        return new ConnectionNotFoundException("Cannot create " + scheme + " protocol instance.");
    }

    private static int indexOf(String scheme) {
        for (int i = 0; i < SCHEMES.length; i++) {
            if (SCHEMES[i].equals(scheme)) {
                return i;
            }
        }
        return -1;
    }

    /**
     * Whether an authority's host and port are well formed: an empty text
     * is; a port, when given, is a decimal number (IllegalArgumentException
     * "port " + text outside 0..65535) and required when portRequired; the
     * host, when given, is dotted labels, all numbers 0..255 or names of
     * letters, digits and inner '-', and a four-label name ends in letters.
     */
    public static boolean isValidAuthority(String text, boolean portRequired) {
        if (text == null) {
            return false;
        }
        if (text.length() == 0) {
            return true;
        }
        int colon = text.indexOf(':');
        if (colon < 0 && portRequired) {
            return false;
        }
        String host = colon < 0 ? text : text.substring(0, colon);
        if (colon >= 0) {
            String portText = text.substring(colon + 1);
            if (portText.length() == 0) {
                if (portRequired) {
                    return false;
                }
            } else {
                int port;
                try {
                    port = Integer.parseInt(portText);
                } catch (NumberFormatException e) {
                    return false;
                }
                if (port < 0 || port > 65535) {
                    throw new IllegalArgumentException("port " + portText);
                }
            }
        }
        if (host.length() == 0) {
            return true;
        }
        String[] labels = StringUtil.split(host, '.', false);
        boolean allNumbers = true;
        for (int i = 0; i < labels.length; i++) {
            String label = labels[i];
            if (label.length() == 0) {
                return false;
            }
            if (allNumbers && isByteNumber(label)) {
                continue;
            }
            allNumbers = false;
            if (!isNameLabel(label)) {
                return false;
            }
        }
        if (labels.length > 1 && allNumbers) {
            return true;
        }
        if (!isLetterOrDigit(labels[labels.length - 1].charAt(0))) {
            return false;
        }
        if (labels.length == 4 && !allNumbers) {
            String last = labels[3];
            for (int i = 0; i < last.length(); i++) {
                char c = last.charAt(i);
                if (!(c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z')) {
                    return false;
                }
            }
        }
        return true;
    }

    private static boolean isByteNumber(String label) {
        if (label.length() > 3) {
            return false;
        }
        int value = 0;
        for (int i = 0; i < label.length(); i++) {
            char c = label.charAt(i);
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + (c - '0');
        }
        return value <= 255;
    }

    private static boolean isNameLabel(String label) {
        int last = label.length() - 1;
        if (!isLetterOrDigit(label.charAt(0)) || !isLetterOrDigit(label.charAt(last))) {
            return false;
        }
        for (int i = 1; i < last; i++) {
            char c = label.charAt(i);
            if (!isLetterOrDigit(c) && c != '-') {
                return false;
            }
        }
        return true;
    }

    private static boolean isLetterOrDigit(char c) {
        return c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z' || c >= '0' && c <= '9';
    }

    private ConnectionFactory() {
    }
}
