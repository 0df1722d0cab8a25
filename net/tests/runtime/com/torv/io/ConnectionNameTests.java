package com.torv.io;

import com.torv.ams.PermissionCheck;
import com.torv.ams.PermissionHost;
import com.torv.ams.PermissionSuite;
import com.torv.ams.ProtectionDomain;
import com.torv.ams.RegistryNode;
import com.torv.test.Checks;
import javax.microedition.io.Connector;

/**
 * Connection names: the scheme split, the authority syntax, what Connector
 * refuses and with which exception, URLs and host-and-port texts.
 */
public final class ConnectionNameTests {
    public static void run() {
        Checks c = new Checks("connection names");
        schemes(c);
        authorities(c);
        opening(c);
        runningSuite(c);
        urls(c);
        hostsAndPorts(c);
        c.finish();
    }

    /**
     * The class and message of what attempt throws: "Class: message",
     * "Class" without a message, "nothing" when it returns.
     */
    private static String outcome(Checks.Attempt attempt) {
        Throwable t = Checks.thrown(attempt);
        if (t == null) {
            return "nothing";
        }
        String name = t.getClass().getName();
        name = name.substring(name.lastIndexOf('.') + 1);
        // Number parsing's own messages are not part of what is checked.
        if (t.getMessage() == null || t instanceof NumberFormatException) {
            return name;
        }
        return name + ": " + t.getMessage();
    }

    private static void schemes(Checks c) {
        String[] good = {"SOCKET://Host:80", "socket", "//Host:80", "a1+b-c.d:x", "a1+b-c.d", "x", "http:", "http", ""};
        for (int i = 0; i < good.length; i += 3) {
            String[] parts = ConnectionFactory.splitScheme(good[i]);
            c.check(parts[0].equals(good[i + 1]) && parts[1].equals(good[i + 2]), "split of " + good[i]);
        }
        String[] bad = {"nocolon", ":x", "1abc:x", "a_b:x", "-a:x", "a b:x"};
        for (int i = 0; i < bad.length; i++) {
            final String name = bad[i];
            c.equal("IllegalArgumentException: " + name, outcome(new Checks.Attempt() {
                public void run() {
                    ConnectionFactory.splitScheme(name);
                }
            }), "split of " + name);
        }
        c.equal("IllegalArgumentException", outcome(new Checks.Attempt() {
            public void run() {
                ConnectionFactory.splitScheme(null);
            }
        }), "split of null");
    }

    private static void authorities(Checks c) {
        // Authority, port required ("y"/"n"), expected ("valid", "invalid" or an exception).
        String[] cases = {
            "", "y", "valid",
            "host", "y", "invalid",
            "host", "n", "valid",
            "host:", "y", "invalid",
            "host:", "n", "valid",
            "host:0", "y", "valid",
            "host:x", "n", "invalid",
            "host:70000", "n", "IllegalArgumentException: port 70000",
            ":5000", "y", "valid",
            "1.2.3.4.5", "n", "valid",
            "10.0.0.256", "n", "invalid",
            "256.1.1.1", "n", "invalid",
            "a.b.c.d1", "n", "invalid",
            "a.b.c.com", "n", "valid",
            "a.b.c.d.e1", "n", "valid",
            "1.2.host", "n", "valid",
            "a-b.example", "n", "valid",
            "a-.example", "n", "invalid",
            "-a.example", "n", "invalid",
            "a_b.example", "n", "invalid",
            "a..b", "n", "invalid",
            "a.", "n", "invalid",
            ".a", "n", "invalid",
            "localhost:8080", "y", "valid",
        };
        for (int i = 0; i < cases.length; i += 3) {
            final String text = cases[i];
            final boolean portRequired = cases[i + 1].equals("y");
            final boolean[] result = new boolean[1];
            String got = outcome(new Checks.Attempt() {
                public void run() {
                    result[0] = ConnectionFactory.isValidAuthority(text, portRequired);
                }
            });
            if (got.equals("nothing")) {
                got = result[0] ? "valid" : "invalid";
            }
            c.equal(cases[i + 2], got, "authority \"" + text + "\", port " + (portRequired ? "required" : "optional"));
        }
        c.check(!ConnectionFactory.isValidAuthority(null, false), "no authority text is invalid");
    }

    private static void opening(Checks c) {
        // Name, mode, what Connector.open throws. No protocol exists yet,
        // so a name that passes every check fails to create its protocol.
        String[] cases = {
            "socket://:5000", "3", "ConnectionNotFoundException: Cannot create socket,//:5000",
            "socket://host", "3", "IllegalArgumentException",
            "socket://host:x", "3", "IllegalArgumentException",
            "socket://host:70000", "3", "IllegalArgumentException: port 70000",
            "socket://host:0", "3", "ConnectionNotFoundException: Cannot create socket protocol instance.",
            "SOCKET://host:8080", "3", "SecurityException: port 8080",
            "socket://host:80", "1", "SecurityException: port 80",
            "socket://host:443", "3", "SecurityException: port 443",
            "ssl://host:8080", "3", "ConnectionNotFoundException: Cannot create ssl protocol instance.",
            "ssl://host:443", "3", "SecurityException: port 443",
            "ssl://host", "3", "NumberFormatException",
            "http://1.2.3.4.5/", "3", "ConnectionNotFoundException: Cannot create http protocol instance.",
            "http://10.0.0.256/", "3", "IllegalArgumentException",
            "http://a.b.c.d1/", "3", "IllegalArgumentException",
            "http://a.b.c.d.e1/", "3", "ConnectionNotFoundException: Cannot create http protocol instance.",
            "http://host:99999/", "3", "IllegalArgumentException: port 99999",
            "https://host:443/", "3", "ConnectionNotFoundException: Cannot create https protocol instance.",
            "http:", "3", "ConnectionNotFoundException: Cannot create http,",
            "foo://x", "0", "IllegalArgumentException",
            "foo://x", "4", "IllegalArgumentException",
            "foo://x", "1", "ConnectionNotFoundException: Cannot create foo,//x",
            "datagram://:5000", "3", "ConnectionNotFoundException: Cannot create datagram protocol instance.",
            "file:///a%20b", "1", "ConnectionNotFoundException: Cannot create file protocol instance.",
            "sms://+5550000", "2", "ConnectionNotFoundException: Cannot create sms protocol instance.",
            "no scheme", "3", "IllegalArgumentException: no scheme",
        };
        for (int i = 0; i < cases.length; i += 3) {
            final String name = cases[i];
            final int mode = Integer.parseInt(cases[i + 1]);
            c.equal(cases[i + 2], outcome(new Checks.Attempt() {
                public void run() throws Throwable {
                    Connector.open(name, mode);
                }
            }), "open " + name + " in mode " + mode);
        }
        c.equal("ConnectionNotFoundException: Cannot create foo,//x", outcome(new Checks.Attempt() {
            public void run() throws Throwable {
                Connector.openInputStream("foo://x");
            }
        }), "a stream of an unknown scheme");
        c.equal("SecurityException: port 8080", outcome(new Checks.Attempt() {
            public void run() throws Throwable {
                Connector.openDataOutputStream("socket://host:8080");
            }
        }), "a stream helper applies the port rule");
        c.equal("ConnectionNotFoundException: Cannot create socket protocol instance.", outcome(new Checks.Attempt() {
            public void run() throws Throwable {
                ConnectionFactory.openConnection("socket://host:8080", Connector.READ_WRITE, false, true);
            }
        }), "the runtime's own open skips the port rule");
    }

    /** A running suite of the untrusted domain, and a prompt that allows each time it is asked. */
    private static final class AllowingHost implements PermissionHost, PermissionSuite {
        final ProtectionDomain domain = new ProtectionDomain("untrusted", null, null);
        boolean signed;
        int asked;

        public PermissionSuite currentSuite() {
            return this;
        }

        public int ask(int code, String text, ProtectionDomain domain, int group) {
            asked++;
            return 3;
        }

        public String getStorageRoot() {
            return "s1_";
        }

        public ProtectionDomain getProtectionDomain() {
            return domain;
        }

        public RegistryNode getRegistryNode() {
            return null;
        }

        public boolean isSigned() {
            return signed;
        }

        public void setGroupLevel(int group, int level) {
        }
    }

    private static String open(final String name, final int mode) {
        return outcome(new Checks.Attempt() {
            public void run() throws Throwable {
                Connector.open(name, mode);
            }
        });
    }

    private static void runningSuite(Checks c) {
        AllowingHost host = new AllowingHost();
        PermissionCheck.install(host, null);
        try {
            c.equal("SecurityException: port 8080", open("socket://host:8080", Connector.READ_WRITE),
                "an unsigned suite may not use port 8080");
            c.equal(0, host.asked, "the port rule comes before any prompt");
            c.equal("ConnectionNotFoundException: Cannot create ssl protocol instance.",
                open("ssl://host:8080", Connector.READ_WRITE), "ssl may use port 8080");
            c.equal(1, host.asked, "after the ssl permission's prompt");
            host.signed = true;
            host.asked = 0;
            c.equal("ConnectionNotFoundException: Cannot create socket protocol instance.",
                open("socket://host:8080", Connector.READ_WRITE), "a signed suite may use port 8080");
            c.equal(1, host.asked, "after the socket permission's prompt");
            host.asked = 0;
            open("file:///a%20b", Connector.READ);
            c.equal(1, host.asked, "reading a file asks one permission");
            host.asked = 0;
            open("file:///a%20b", Connector.READ_WRITE);
            c.equal(2, host.asked, "reading and writing asks two");
        } finally {
            PermissionCheck.install(null, null);
        }
    }

    /** The parts of a URL as one text, for comparing. */
    private static String parts(Url u) {
        return u.scheme + "|" + u.authority + "|" + u.host + "|" + u.port + "|" + u.path + "|" + u.query + "|"
            + u.fragment + "|" + u.domain;
    }

    private static void urls(Checks c) {
        String[] cases = {
            "http://h:8080/a/b?x=1#top", "http|h:8080|h|8080|/a/b|x=1|top|null", "http://h:8080/a/b?x=1#top",
            "http://h/", "http|h|h|-1|null|null|null|null", "http://h",
            "http://h?q", "http|h|h|-1|null|q|null|null", "http://h?q",
            "http://h#f?x", "http|h|h|-1|null|null|f?x|null", "http://h#f?x",
            "http://[::1]:80/", "http|[::1]:80|[::1]|80|null|null|null|null", "http://[::1]:80",
            "http://[::1]/", "http|[::1]|[::1]|-1|null|null|null|null", "http://[::1]",
            "http://h:/", "http|h:|h|-1|null|null|null|null", "http://h:",
            "http://www.example.com/x", "http|www.example.com|www.example.com|-1|/x|null|null|example.com",
                "http://www.example.com/x",
            "http://10.0.0.1/", "http|10.0.0.1|10.0.0.1|-1|null|null|null|null", "http://10.0.0.1",
            "http://:80/p", "http|:80||80|/p|null|null|null", "http://:80/p",
            "http:///p", "http|null|null|-1|/p|null|null|null", "http:///p",
            "c.jar", "null|null|null|-1|c.jar|null|null|null", "c.jar",
            "a", "null|null|null|-1|a|null|null|null", "a",
            "/x/y?", "null|null|null|-1|/x/y|null|null|null", "/x/y",
            "mailto:", "mailto|null|null|-1|null|null|null|null", "mailto://",
            "file:///C:/dir/f.jad", "file|null|null|-1|/C:/dir/f.jad|null|null|null", "file:///C:/dir/f.jad",
        };
        for (int i = 0; i < cases.length; i += 3) {
            Url u = new Url(cases[i]);
            c.equal(cases[i + 1], parts(u), "parts of " + cases[i]);
            c.equal(cases[i + 2], u.toString(), "text of " + cases[i]);
        }
        c.equal("http|h:81|h|81|/p|null|null|null", parts(new Url("http", "//h:81/p")), "a scheme given apart");
        String[] bad = {"http://h:x/", "IllegalArgumentException: invalid port", "http://h h/",
            "IllegalArgumentException", "http://h<x/", "IllegalArgumentException", "http://h\u0100/",
            "IllegalArgumentException"};
        for (int i = 0; i < bad.length; i += 2) {
            final String text = bad[i];
            c.equal(bad[i + 1], outcome(new Checks.Attempt() {
                public void run() {
                    new Url(text);
                }
            }), "parse of " + text);
        }

        String base = "http://s:8/a/b.jad?q#f";
        String[] relative = {
            "c.jar", "http://s:8/a/c.jar",
            "/c.jar", "http://s:8/c.jar",
            "a", "http://s:8/a/a",
            "?x", "http://s:8/a/b.jad?x",
            "http://o/x.jar", "http://o/x.jar",
            "d/e.jar#g", "http://s:8/a/d/e.jar#g",
        };
        for (int i = 0; i < relative.length; i += 2) {
            Url u = new Url(relative[i]);
            u.resolve(base);
            c.equal(relative[i + 1], u.toString(), relative[i] + " against " + base);
        }
        Url u = new Url("c.jar");
        u.resolve(base);
        c.check("s".equals(u.host) && u.port == 8, "a resolved URL has the base's host and port");
        u = new Url("c.jar");
        u.resolve("http://s");
        c.equal("http://s/c.jar", u.toString(), "a base without a path resolves from its root");
        u = new Url("c.jar");
        u.resolve("http://s/");
        c.equal("http://s/c.jar", u.toString(), "a base whose path is a lone slash too");
    }

    private static void hostsAndPorts(Checks c) {
        c.check(NetConnectionBase.hostOf(":5000") == null, "no host before the colon");
        c.equal(5000, NetConnectionBase.portOf(":5000"), "the port of :5000");
        c.equal(0, NetConnectionBase.portOf("host:"), "nothing after the colon is port 0");
        c.equal("host", NetConnectionBase.hostOf("host:1"), "the host before the colon");
        String[] bad = {
            "hostOf", "host", "IllegalArgumentException: No ':' in protocol name host",
            "portOf", "host", "IllegalArgumentException: No ':' in protocol name host",
            "hostOf", "/h:1", "IllegalArgumentException: Extra '/' in name /h",
            "portOf", "h:x", "IllegalArgumentException: Bad port number h:x",
            "portOf", "h:70000", "IllegalArgumentException: Bad port number h:70000",
            "portOf", "h:-1", "IllegalArgumentException: Bad port number h:-1",
        };
        for (int i = 0; i < bad.length; i += 3) {
            final boolean host = bad[i].equals("hostOf");
            final String text = bad[i + 1];
            c.equal(bad[i + 2], outcome(new Checks.Attempt() {
                public void run() {
                    if (host) {
                        NetConnectionBase.hostOf(text);
                    } else {
                        NetConnectionBase.portOf(text);
                    }
                }
            }), bad[i] + " of " + text);
        }

        String[] quads = {"1.2.3.4", "10.0.0.999", "1.2.3.", "255.255.255.255"};
        String[] notQuads = {"1.2.3.4.5", "1.2.3", "256.1.1.1", "1.2.a.4", "1..2.3", ".1.2.3", "1.2.3.4x",
            "1111.2.3.4", "1.2.3.4567890123456", "host"};
        for (int i = 0; i < quads.length; i++) {
            c.check(NetConnectionBase.isDottedQuad(quads[i]), quads[i] + " is a dotted quad");
        }
        for (int i = 0; i < notQuads.length; i++) {
            c.check(!NetConnectionBase.isDottedQuad(notQuads[i]), notQuads[i] + " is not a dotted quad");
        }
        c.check(!NetConnectionBase.isDottedQuad(null), "null is not a dotted quad");
        c.equal(0x01020304, NetConnectionBase.parseDottedQuad("1.2.3.4"), "address of 1.2.3.4");
        c.equal((10 << 24) + 231, NetConnectionBase.parseDottedQuad("10.0.0.999"), "the last group's low 8 bits");
        c.equal(0xFFFFFFFF, NetConnectionBase.parseDottedQuad("255.255.255.255"), "the top group's high bit");
        c.equal("NumberFormatException", outcome(new Checks.Attempt() {
            public void run() {
                NetConnectionBase.parseDottedQuad("1.2.3.");
            }
        }), "an empty last group");
        c.equal(0x7F000001, NetConnectionBase.resolveHost("127.0.0.1"), "a numeric host needs no look-up");
        c.equal(-1, NetConnectionBase.resolveHost("1.2.3."), "an empty last group is not found");
        c.equal(-1, NetConnectionBase.resolveHost("host.example"), "a name is not found without a look-up");
    }

    private ConnectionNameTests() {
    }
}
