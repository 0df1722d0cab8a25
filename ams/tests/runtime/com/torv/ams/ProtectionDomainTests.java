package com.torv.ams;

import com.torv.test.Checks;
import java.io.IOException;

/**
 * Protection domains: the built-in rows and domain numbers, the device
 * policy's targets, the stored user characters (never beyond what the
 * code offers), the decisions of a code, group answers and what they
 * store, installation requests, the exclusive groups and the permission
 * of a connection URL. Runs inside the runtime.
 */
public final class ProtectionDomainTests {
    private static final int HTTP = 4;
    private static final int COMM = 0;
    private static final int SMS = 1;
    private static final int SMS_RECEIVE = 22;
    private static final int SMS_SEND = 25;
    private static final int SOCKET = 27;
    private static final String D30 = "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD";

    public static int run() {
        Checks c = new Checks("ams domains");
        AmsFiles.clearBase();
        PolicyFile.forget();
        try {
            rows(c);
            policy(c);
            userCharacters(c);
            decisions(c);
            groupLevels(c);
            requests(c);
            exclusive(c);
            names(c);
        } catch (IOException e) {
            c.fail("stopped by " + e);
        }
        AmsFiles.clearBase();
        PolicyFile.forget();
        return c.finish();
    }

    private static String hex(int code) {
        return Integer.toHexString(code & 0xffff);
    }

    private static String groupCodes(ProtectionDomain d) {
        StringBuffer b = new StringBuffer();
        for (int g = 0; g < 8; g++) {
            b.append(hex(d.getGroupCode(g))).append(' ');
        }
        return b.toString();
    }

    private static void rows(Checks c) {
        String manufacturer = "8105 8105 8105 8105 8105 8105 8105 8105 ";
        String trusted = "81fc 81e4 81e4 809b 81e4 81fc 81fb 81fb ";
        String untrusted = "80fc 809b 81fc 809b 80fb 80fc 809b 809b ";
        String[][] cases = {
            // domain, number, row
            {"manufacturer", "3", manufacturer}, {"operator", "2", manufacturer}, {"trusted", "1", trusted},
            {"tcktrusted", "1", trusted}, {"untrusted", "0", untrusted}, {null, "0", untrusted},
            {"midp1", "0", untrusted}, {"tck", "0", untrusted}, {"tckanything", "0", untrusted},
            {"norvane_trusted", "-1", untrusted}, {"norvane_preferred", "-1", untrusted},
        };
        for (int i = 0; i < cases.length; i++) {
            String name = cases[i][0];
            ProtectionDomain d = new ProtectionDomain(name, null, null);
            c.equal(Integer.parseInt(cases[i][1]), ProtectionDomain.domainNumber(name), "domainNumber " + name);
            c.equal(cases[i][2], groupCodes(d), "the row of " + name + " (no policy file)");
        }
        ProtectionDomain d = new ProtectionDomain("trusted", null, null);
        c.equal("81fc", hex(d.getPermissionCode("javax.microedition.io.Connector.http")),
                "a permission starts with its group's code");
        c.equal("809b", hex(d.getPermissionCode("javax.wireless.messaging.sms.send")), "sms.send is Messaging");
    }

    private static void policy(Checks c) throws IOException {
        AmsFiles.writeStrings(Storage.getPath("policy.utf"), new String[] {
            "# the device's policy",
            "   ",
            "ANSsOo(O):norvane_trusted",
            "\tjavax.microedition.io.Connector.*",
            "M:norvane_trusted",
            "\tMessaging",
            "a header without a colon",
            "\tjavax.microedition.pim.ContactList.read",
            "junk:norvane_trusted",
            "\tjavax.microedition.io.PushRegistry",
            "X:untrusted_other",
            "\t*",
            "NOo(N):norvane_preferred",
            "\t*",
        });
        PolicyFile.forget();
        ProtectionDomain d = new ProtectionDomain("norvane_trusted", null, null);
        String[][] expected = {
            {"javax.microedition.io.Connector.http", "81fb"},
            {"javax.microedition.io.Connector.file.write", "81fb"},
            {"javax.microedition.io.Connector.sms", "305"},
            {"javax.wireless.messaging.sms.send", "305"},
            {"javax.microedition.pim.ContactList.read", "305"},
            {"javax.microedition.io.PushRegistry", "80fc"},
            {"javax.microedition.location.Location", "809b"},
        };
        for (int i = 0; i < expected.length; i++) {
            c.equal(expected[i][1], hex(d.getPermissionCode(expected[i][0])), "policy: " + expected[i][0]);
        }
        c.equal("305", hex(d.getGroupCode(3)), "policy: a group target sets the group");
        c.equal("80fc", hex(d.getGroupCode(5)), "policy: a permission target leaves the group");
        ProtectionDomain all = new ProtectionDomain("norvane_preferred", null, null);
        c.equal("8098 8098 8098 8098 8098 8098 8098 8098 ", groupCodes(all), "policy: * sets every group");
        c.equal("8098", hex(all.getPermissionCode("javax.microedition.media.control.VideoControl.getSnapshot")),
                "policy: * sets every permission");
        c.equal("80fc 809b 81fc 809b 80fb 80fc 809b 809b ", groupCodes(new ProtectionDomain("untrusted", null, null)),
                "policy: a domain without lines keeps its row");

        // A file cut inside a string is not applied at all.
        byte[] whole = AmsFiles.read(Storage.getPath("policy.utf"));
        byte[] cut = new byte[whole.length - 3];
        System.arraycopy(whole, 0, cut, 0, cut.length);
        AmsFiles.write(Storage.getPath("policy.utf"), cut);
        PolicyFile.forget();
        c.equal("80fc", hex(new ProtectionDomain("norvane_trusted", null, null)
                .getPermissionCode("javax.microedition.io.Connector.http")), "a damaged policy file is not applied");
        Storage.delete(Storage.getPath("policy.utf"));
        PolicyFile.forget();
    }

    private static String with(String base, int index, char ch) {
        char[] chars = base.toCharArray();
        chars[index] = ch;
        return new String(chars);
    }

    private static void userCharacters(Checks c) {
        Object[][] cases = {
            // domain, permission index, stored character, code, character kept
            {"untrusted", new Integer(COMM), "A", "1fd", "A"},
            {"untrusted", new Integer(HTTP), "A", "80fc", "D"},
            {"untrusted", new Integer(SMS), "A", "809b", "D"},
            {"untrusted", new Integer(SMS_RECEIVE), "A", "809b", "D"},
            {"untrusted", new Integer(HTTP), "N", "f8", "N"},
            {"manufacturer", new Integer(HTTP), "N", "8105", "D"},
            {"untrusted", new Integer(COMM), "M", "305", "M"},
            {"untrusted", new Integer(HTTP), "M", "80fc", "D"},
            {"manufacturer", new Integer(HTTP), "X", "280", "X"},
            {"untrusted", new Integer(HTTP), "D", "80fc", "D"},
            {"untrusted", new Integer(HTTP), "P", "80fc", "P"},
            {"untrusted", new Integer(HTTP), "S", "80fc", "S"},
            {"untrusted", new Integer(HTTP), "s", "80fc", "s"},
            {"untrusted", new Integer(HTTP), "?", "f8", "?"},
        };
        for (int i = 0; i < cases.length; i++) {
            String name = (String) cases[i][0];
            int p = ((Integer) cases[i][1]).intValue();
            char ch = ((String) cases[i][2]).charAt(0);
            ProtectionDomain d = new ProtectionDomain(name, with(D30, p, ch), null);
            String what = "stored " + ch + " for " + PermissionTable.PERMISSIONS[p] + " in " + name;
            c.equal((String) cases[i][3], hex(d.getPermissionCode(PermissionTable.PERMISSIONS[p])), what);
            c.equal((String) cases[i][4], d.permissionText().substring(p, p + 1), what + ": the character");
        }
        ProtectionDomain groups = new ProtectionDomain("untrusted", "AN", "DDANANDQ");
        c.equal("80fc 809b 1fd 98 80fb f8 809b 98 ", groupCodes(groups), "group characters");
        c.equal("DDANDNDQ", groups.groupText(), "group characters the code does not offer fall back to D");
        c.equal("AN" + D30.substring(2), groups.permissionText(), "a short text leaves the rest D");
    }

    private static void decisions(Checks c) {
        int[][] cases = {
            // code, result: 1 allowed, 0 ask, -1 not permitted, -2 never permitted
            {0x00F8, -1}, {0x00F9, -1}, {0x00FA, -1}, {0x00FB, 1}, {0x00FC, 1}, {0x00FD, 1},
            {ProtectionDomain.ALLOWED_FIXED, 1}, {ProtectionDomain.NOT_GRANTED_FIXED, -1},
            {(short) 0x8105, 1}, {(short) 0x8080, -2}, {(short) 0x809B, 0}, {(short) 0x81FC, 0},
        };
        for (int i = 0; i < cases.length; i++) {
            final int code = cases[i][0];
            int got;
            try {
                got = ProtectionDomain.decide(code);
            } catch (SecurityException e) {
                got = "Operation not permitted".equals(e.getMessage()) ? -1
                        : "Operation never permitted".equals(e.getMessage()) ? -2 : -3;
            }
            c.equal(cases[i][1], got, "decide " + hex(code));
        }
    }

    private static RegistryNode savedSuite() throws IOException {
        SelectorStream.load();
        RegistryNode s = new RegistryNode(RegistryNode.SUITE, "Answers");
        s.realName = "Answers";
        s.root = SelectorStream.newRoot();
        SelectorStream.append(s, SelectorStream.getRoot());
        SelectorStream.save(s);
        return s;
    }

    private static void groupLevels(Checks c) throws IOException {
        AmsFiles.clearBase();
        RegistryNode node = savedSuite();
        ProtectionDomain d = new ProtectionDomain("trusted", null, null);
        for (int level = 2; level <= 3; level++) {
            for (int g = 0; g < 8; g++) {
                String codes = groupCodes(d);
                d.setGroupLevel(g, level, node);
                c.equal(codes, groupCodes(d), "a once-only answer " + level + " for group " + g + " changes nothing");
            }
        }
        c.check(node.permissions == null, "and stores nothing");

        d.setGroupLevel(5, 5, node);
        c.equal("1fd", hex(d.getGroupCode(5)), "always: the group is decided at 5");
        c.equal("1fd", hex(d.getPermissionCode(PermissionTable.PERMISSIONS[HTTP])), "and so are its permissions");
        c.equal("A", node.fgPermissions.substring(5, 6), "always: the group character is stored");
        c.equal("A", node.permissions.substring(HTTP, HTTP + 1), "and the permissions'");
        SelectorStream.load();
        RegistryNode read = SelectorStream.findSuiteByRoot(node.root);
        c.check(read != null && node.permissions.equals(read.permissions), "and the registry is saved");

        ProtectionDomain m = new ProtectionDomain("untrusted", null, null);
        m.setGroupLevel(3, 0, read);
        c.equal("NN", "" + read.permissions.charAt(SMS) + read.permissions.charAt(SMS_SEND),
                "Messaging never stores N");
        c.equal("D", read.fgPermissions.substring(3, 4), "Messaging keeps its group character");
        m = new ProtectionDomain("untrusted", null, null);
        m.setGroupLevel(3, 4, null);
        c.equal("9c", hex(m.getPermissionCode(PermissionTable.PERMISSIONS[SMS])), "a session answer holds now");
        c.equal("SSS", "" + m.permissionText().charAt(SMS) + m.permissionText().charAt(SMS_RECEIVE)
                + m.permissionText().charAt(SMS_SEND), "Messaging for the session is kept as S");
        ProtectionDomain later = new ProtectionDomain("untrusted", m.permissionText(), m.groupText());
        c.equal("809b", hex(later.getPermissionCode(PermissionTable.PERMISSIONS[SMS])),
                "and asks again in the next run");

        ProtectionDomain session = new ProtectionDomain("trusted", null, null);
        session.setGroupLevel(6, 1, null);
        c.equal("1f9", hex(session.getPermissionCode("javax.microedition.pim.EventList.read")),
                "a session denial holds now");
        c.equal(D30, session.permissionText(), "and is not a stored character");

        ProtectionDomain fixed = new ProtectionDomain("trusted", null, null);
        fixed.requestPermission(PermissionTable.PERMISSIONS[HTTP]);
        fixed.finishRequests();
        fixed.setGroupLevel(5, 5, null);
        fixed.setGroupChar(5, 'A');
        c.equal("280", hex(fixed.getPermissionCode(PermissionTable.PERMISSIONS[SOCKET])),
                "a permission not asked for stays fixed");
        c.equal("XA", "" + fixed.permissionText().charAt(SOCKET) + fixed.permissionText().charAt(HTTP),
                "and keeps its X beside the group's A");
        fixed.setGroupChar(3, 'D');
        c.equal("X", fixed.permissionText().substring(SMS, SMS + 1), "setGroupChar leaves fixed permissions");
        ProtectionDomain chars = new ProtectionDomain("trusted", null, null);
        chars.setGroupChar(3, 'D');
        c.equal("DDD", "" + chars.permissionText().charAt(SMS) + chars.permissionText().charAt(SMS_RECEIVE)
                + chars.permissionText().charAt(SMS_SEND), "a Messaging D stays D");
    }

    private static void requests(Checks c) {
        ProtectionDomain m = new ProtectionDomain("manufacturer", null, null);
        c.equal(1, m.requestPermission("javax.microedition.io.Connector.http"), "only A: 1");
        c.equal(-1, m.requestPermission("javax.microedition.io.Connector.nothing"), "unknown: -1");
        ProtectionDomain u = new ProtectionDomain("untrusted", null, null);
        c.equal(0, u.requestPermission("javax.microedition.io.Connector.http"), "the user is asked: 0");
        ProtectionDomain x = new ProtectionDomain("untrusted", with(D30, HTTP, 'X'), null);
        c.equal(-1, x.requestPermission("javax.microedition.io.Connector.http"), "only N: -1");
        String text = u.finishRequests();
        c.equal(with("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", HTTP, 'D'), text, "finishRequests marks the rest X");
        c.equal("280", hex(u.getPermissionCode(PermissionTable.PERMISSIONS[COMM])), "and fixes them");
        c.check(u.requested == null, "and clears the requests");
    }

    private static void exclusive(Checks c) {
        ProtectionDomain d = new ProtectionDomain("trusted", null, null);
        StringBuffer message = new StringBuffer();
        long r = d.checkExclusive(5, 'A', "ADDDDDDD".toCharArray(), message);
        c.check(r == ((1L << 31) | 1L), "net access against automatic start, got " + Long.toString(r, 16));
        c.equal(com.torv.i18n.AmsText.get(292, ProtectionDomain.groupName(0)), message.toString(),
                "the message names the group");
        message.setLength(0);
        d.checkExclusive(4, 'A', "DDAADADD".toCharArray(), message);
        c.equal(com.torv.i18n.AmsText.get(291, ProtectionDomain.groupName(2) + ", " + ProtectionDomain.groupName(3)
                + ", " + ProtectionDomain.groupName(5)), message.toString(), "the message lists the groups");
        r = d.checkExclusive(4, 'A', "DDAADADD".toCharArray(), null);
        c.check(r == ((1L << 30) | (1L << 2) | (1L << 3) | (1L << 5)), "recording against three groups, got "
                + Long.toString(r, 16));
        r = d.checkExclusive(5, 'A', "NDDDADDD".toCharArray(), null);
        c.check(r == ((1L << 30) | (1L << 4)), "the second set when the first finds nothing, got "
                + Long.toString(r, 16));
        c.check(d.checkExclusive(5, 'N', "AAAAAAAA".toCharArray(), null) == 0, "N conflicts with nothing");
        c.check(d.checkExclusive(5, 5, null) == 0 && d.checkExclusive(4, 0, null) == 0, "the level form");
    }

    private static void names(Checks c) {
        String[][] urls = {
            {"socket://:80", "javax.microedition.io.Connector.serversocket"},
            {"socket://host:80", "javax.microedition.io.Connector.socket"},
            {"datagram://:5000", "javax.microedition.io.Connector.datagramreceiver"},
            {"datagram://host:5000", "javax.microedition.io.Connector.datagram"},
            {"HTTP://Example.COM/", "javax.microedition.io.Connector.http"},
            {"https://x", "javax.microedition.io.Connector.https"},
            {"apdu:0;target=SAT", "javax.microedition.apdu.sat"},
            {"apdu:0;target=A0.00.00.00.62", "javax.microedition.apdu.aid"},
            {"jcrmi:0;aid=A0.01", "javax.microedition.jcrmi"},
            {"file:///e:/x", "javax.microedition.io.Connector.file"},
        };
        for (int i = 0; i < urls.length; i++) {
            c.equal(urls[i][1], ProtectionDomain.permissionNameForUrl(urls[i][0]), "permission of " + urls[i][0]);
        }
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                ProtectionDomain.permissionNameForUrl("no scheme");
            }
        }, "a URL without ':'");
        c.equal("Connector.http", ProtectionDomain.shortPermissionName("javax.microedition.io.Connector.http"),
                "shortPermissionName");
        c.equal("Unknown Permission", ProtectionDomain.shortPermissionName("x.y"), "shortPermissionName unknown");
        c.equal(3, ProtectionDomain.groupIndex("javax.wireless.messaging.sms.send"), "groupIndex of a permission");
        c.equal(6, ProtectionDomain.groupIndex(ProtectionDomain.groupName(6)), "groupIndex of a group's name");
        securityMessage(c, "unknown permission", new Checks.Attempt() {
            public void run() {
                ProtectionDomain.groupIndex("nothing");
            }
        }, "groupIndex of an unknown name");
        securityMessage(c, "unknown permission", new Checks.Attempt() {
            public void run() {
                ProtectionDomain.groupName(8);
            }
        }, "groupName 8");
        securityMessage(c, "Permission null is unknown", new Checks.Attempt() {
            public void run() {
                ProtectionDomain.permissionIndex(null);
            }
        }, "permissionIndex of null");
        ProtectionDomain untrusted = new ProtectionDomain("untrusted", null, null);
        ProtectionDomain trusted = new ProtectionDomain("trusted", null, null);
        String p = "javax.microedition.io.Connector.http";
        c.equal(com.torv.i18n.AmsText.get(153, new String[] {com.torv.i18n.AmsText.get(324, "Game"),
                ProtectionDomain.groupName(5), "http://x"}), untrusted.promptText(p, "Game", "http://x", "Signer"),
                "the prompt of an untrusted suite");
        c.equal(com.torv.i18n.AmsText.get(294, new String[] {com.torv.i18n.AmsText.get(325,
                new String[] {"Game", "Signer"}), ProtectionDomain.groupName(3), "sms://+1"}),
                trusted.promptText("javax.wireless.messaging.sms.send", "Game", "sms://+1", "Signer"),
                "the prompt for sending a message from a signed suite");
    }

    static void securityMessage(Checks c, String message, Checks.Attempt attempt, String what) {
        Throwable t = Checks.thrown(attempt);
        c.check(t instanceof SecurityException && message.equals(t.getMessage()),
                what + " raises SecurityException \"" + message + "\", got " + t);
    }

    private ProtectionDomainTests() {
    }
}
