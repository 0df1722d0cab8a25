package com.torv.io;

/**
 * A URL taken apart into scheme, authority (host and port), path, query
 * and fragment, which a relative URL can be resolved against a base and
 * written back as text. Absent parts are null, an absent port -1.
 */
public class Url {
    public String scheme;
    public String authority;
    public String path;
    public String query;
    public String fragment;
    public String host;
    public int port = -1;
    /** For a host that is a name: the text after its first '.', null without a dot. */
    public String domain;

    /** Parses a whole URL. */
    public Url(String text) {
        int start = 0;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '#' || c == '/' || c == '?') {
                break;
            }
            if (c == ':') {
                scheme = text.substring(0, i);
                if (i == text.length() - 1) {
                    return;
                }
                start = i + 1;
                break;
            }
        }
        parse(text, start);
    }

    /** A URL of scheme whose text after the scheme and its colon is rest. */
    public Url(String scheme, String rest) {
        this.scheme = scheme;
        parse(rest, 0);
    }

    private void parse(String text, int start) {
        boolean hasAuthority = text.startsWith("//", start);
        int from = hasAuthority ? start + 2 : start;
        int end = text.length();
        int hash = text.indexOf('#', from);
        if (hash >= 0) {
            fragment = nonEmpty(text.substring(hash + 1));
            end = hash;
        }
        int question = text.indexOf('?', from);
        if (question >= 0 && question < end) {
            query = nonEmpty(text.substring(question + 1, end));
            end = question;
        }
        int pathStart = from;
        if (hasAuthority) {
            int slash = text.indexOf('/', from);
            pathStart = slash >= 0 && slash < end ? slash : end;
            authority = nonEmpty(text.substring(from, pathStart));
        }
        String pathText = text.substring(pathStart, end);
        // A lone "/" is no path; a one-character relative path ("a") is one.
        if (pathText.length() != 0 && !pathText.equals("/")) {
            path = pathText;
        }
        if (authority != null) {
            splitAuthority();
        }
    }

    private void splitAuthority() {
        int colon = authority.lastIndexOf(':');
        if (colon >= 0 && colon > authority.lastIndexOf(']')) {
            String portText = authority.substring(colon + 1);
            if (portText.length() != 0) {
                try {
                    port = Integer.parseInt(portText);
                } catch (NumberFormatException e) {
                    throw new IllegalArgumentException("invalid port");
                }
            }
            host = authority.substring(0, colon);
        } else {
            host = authority;
        }
        checkHostChars(host);
        if (host.length() == 0) {
            return;
        }
        char first = host.charAt(0);
        if (first >= '0' && first <= '9' || first == '[') {
            return;
        }
        int dot = host.indexOf('.');
        domain = dot < 0 ? null : host.substring(dot + 1);
    }

    /** IllegalArgumentException for a host holding a control, blank, DEL, '"', '#', '<', '>' or a char above U+00FF. */
    public static void checkHostChars(String host) {
        for (int i = 0; i < host.length(); i++) {
            char c = host.charAt(i);
            if (c <= ' ' || c == 0x7F || c == '"' || c == '#' || c == '<' || c == '>' || c > 0xFF) {
                throw new IllegalArgumentException();
            }
        }
    }

    /** Resolves this URL in place against the URL text base. */
    public void resolve(String base) {
        resolveAgainst(new Url(base));
    }

    /**
     * Resolves this URL in place against base: a URL with an authority
     * stays; otherwise it takes the base's scheme and authority (host and
     * port with it), and its path is taken relative to the base's folder.
     * Query and fragment stay this URL's own.
     */
    public void resolveAgainst(Url base) {
        if (authority != null) {
            return;
        }
        scheme = base.scheme;
        authority = base.authority;
        host = base.host;
        port = base.port;
        domain = base.domain;
        if (path == null) {
            path = base.path;
        } else if (path.startsWith("/")) {
            return;
        } else if (base.path == null) {
            // The base's root (its lone "/" is not kept): without the
            // slash the path would run into the host's name.
            if (base.authority != null) {
                path = "/" + path;
            }
        } else if (base.path.startsWith("/")) {
            path = base.path.substring(0, base.path.lastIndexOf('/')) + "/" + path;
        }
    }

    public String toString() {
        StringBuffer text = new StringBuffer();
        if (scheme != null) {
            text.append(scheme).append("://");
        }
        if (authority != null) {
            text.append(authority);
        }
        if (path != null) {
            text.append(path);
        }
        if (query != null) {
            text.append('?').append(query);
        }
        if (fragment != null) {
            text.append('#').append(fragment);
        }
        return text.toString();
    }

    private static String nonEmpty(String text) {
        return text.length() == 0 ? null : text;
    }
}
