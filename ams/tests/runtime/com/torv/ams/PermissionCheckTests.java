package com.torv.ams;

import com.torv.test.Checks;
import java.io.IOException;

/**
 * The permission checks over a scripted prompt: the manager's own code
 * and the suite manager pass, decided codes pass or refuse without a
 * prompt, a prompt's answer is remembered as its level allows ("A" and
 * "N" in the registry, once-only answers nowhere), unknown permissions
 * and the state query. Runs inside the runtime.
 */
public final class PermissionCheckTests {
    private static final String HTTP = "javax.microedition.io.Connector.http";
    private static final String COMM = "javax.microedition.io.Connector.comm";
    private static final String SMS = "javax.microedition.io.Connector.sms";
    private static final String D30 = "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD";

    /** A running suite whose answers go to its domain, stored with its node when it has one. */
    static final class TestSuite implements PermissionSuite {
        final String root;
        final ProtectionDomain domain;
        final RegistryNode node;
        boolean signed;

        TestSuite(String root, ProtectionDomain domain, RegistryNode node) {
            this.root = root;
            this.domain = domain;
            this.node = node;
        }

        public String getStorageRoot() {
            return root;
        }

        public ProtectionDomain getProtectionDomain() {
            return domain;
        }

        public RegistryNode getRegistryNode() {
            return node;
        }

        public boolean isSigned() {
            return signed;
        }

        public void setGroupLevel(int group, int level) {
            domain.setGroupLevel(group, level, node);
        }
    }

    /** The scheduler's side: one suite, and a prompt that gives the scripted answers in turn. */
    static final class ScriptedHost implements PermissionHost {
        PermissionSuite suite;
        int[] answers = new int[0];
        int asked;
        String lastText;
        int lastGroup = -1;

        public PermissionSuite currentSuite() {
            return suite;
        }

        public int ask(int code, String text, ProtectionDomain domain, int group) {
            lastText = text;
            lastGroup = group;
            return asked < answers.length ? answers[asked++] : -1;
        }

        void script(int[] next) {
            answers = next;
            asked = 0;
        }
    }

    public static int run() {
        Checks c = new Checks("ams permission checks");
        AmsFiles.clearBase();
        ScriptedHost host = new ScriptedHost();
        PermissionCheck.install(host, null);
        try {
            withoutSuite(c, host);
            decided(c, host);
            prompted(c, host);
            remembered(c, host);
        } catch (IOException e) {
            c.fail("stopped by " + e);
        } finally {
            PermissionCheck.install(null, null);
        }
        AmsFiles.clearBase();
        return c.finish();
    }

    private static void allowed(Checks c, final String permission, String what) {
        Throwable t = Checks.thrown(new Checks.Attempt() {
            public void run() {
                PermissionCheck.checkPermission(permission, "res");
            }
        });
        c.check(t == null, what + " is allowed, got " + t);
    }

    private static void refused(Checks c, final String permission, String message, String what) {
        ProtectionDomainTests.securityMessage(c, message, new Checks.Attempt() {
            public void run() {
                PermissionCheck.checkPermission(permission, "res");
            }
        }, what);
    }

    private static void withoutSuite(Checks c, ScriptedHost host) {
        host.suite = null;
        allowed(c, "no.such.permission", "with no suite running anything");
        c.equal(1, PermissionCheck.checkPermissionState(HTTP), "and its state");
        c.check(!PermissionCheck.isSuiteSigned() && !PermissionCheck.isSuiteTrusted("trusted"),
                "no suite is signed");
        host.suite = new TestSuite("manager_", new ProtectionDomain("untrusted", with(D30, 4, 'N'), null), null);
        allowed(c, HTTP, "for the suite manager a stored N");
        c.equal(0, host.asked, "without a prompt");
    }

    private static String with(String base, int index, char ch) {
        char[] chars = base.toCharArray();
        chars[index] = ch;
        return new String(chars);
    }

    private static void decided(Checks c, ScriptedHost host) {
        TestSuite suite = new TestSuite("s1_", new ProtectionDomain("untrusted", with(D30, 4, 'N'), null), null);
        suite.signed = true;
        host.suite = suite;
        host.script(new int[] {5});
        refused(c, HTTP, "Operation not permitted", "a stored N");
        c.equal(0, host.asked, "refuses without a prompt");
        c.equal(0, PermissionCheck.checkPermissionState(HTTP), "and its state is denied");
        c.check(PermissionCheck.isSuiteSigned() && PermissionCheck.isSuiteTrusted(null), "the signed flag");

        host.suite = new TestSuite("s2_", new ProtectionDomain("manufacturer", null, null), null);
        for (int p = 0; p < PermissionTable.PERMISSIONS.length; p++) {
            allowed(c, PermissionTable.PERMISSIONS[p], "manufacturer: " + PermissionTable.PERMISSIONS[p]);
        }
        c.equal(0, host.asked, "a manufacturer suite never sees a prompt");
        c.equal(1, PermissionCheck.checkPermissionState(HTTP), "its state is allowed");

        refused(c, "javax.microedition.io.Connector.gopher", "Permission javax.microedition.io.Connector.gopher is unknown",
                "an unknown permission");
        c.equal(0, PermissionCheck.checkPermissionState("javax.microedition.io.Connector.gopher"),
                "the state of an unknown permission");
    }

    private static void prompted(Checks c, ScriptedHost host) {
        TestSuite suite = new TestSuite("runclass_", new ProtectionDomain("untrusted", null, null), null);
        host.suite = suite;
        c.equal(-1, PermissionCheck.checkPermissionState(HTTP), "an undecided code's state is unknown");
        c.equal(0, host.asked, "and asks nobody");
        host.script(new int[] {3, 2, 4});
        allowed(c, HTTP, "allowed once");
        c.equal(1, host.asked, "after one prompt");
        c.equal(suite.domain.promptText(HTTP, com.torv.i18n.AmsText.get(152), "res", ""), host.lastText,
                "the prompt of a suite that is not installed");
        c.equal(5, host.lastGroup, "for the permission's group");
        refused(c, HTTP, "Operation not permitted", "the next call prompts again: denied once");
        c.equal(2, host.asked, "after a second prompt");
        allowed(c, HTTP, "allowed for the session");
        allowed(c, "javax.microedition.io.Connector.socket", "the session answer covers the group");
        c.equal(3, host.asked, "without a further prompt");
        host.script(new int[0]);
        refused(c, SMS, "Operation not permitted", "a prompt that gives no answer");
        c.equal(D30, suite.domain.permissionText(), "stores nothing");
    }

    private static RegistryNode installed(String name) throws IOException {
        SelectorStream.load();
        RegistryNode s = new RegistryNode(RegistryNode.SUITE, name);
        s.realName = name;
        s.root = SelectorStream.newRoot();
        s.domain = "trusted";
        s.signingInfo = "Signer";
        SelectorStream.append(s, SelectorStream.getRoot());
        SelectorStream.save(s);
        return s;
    }

    private static void remembered(Checks c, ScriptedHost host) throws IOException {
        AmsFiles.clearBase();
        RegistryNode node = installed("Kept");
        host.suite = new TestSuite(node.root, new ProtectionDomain(node.domain, node.permissions, node.fgPermissions),
                node);
        host.script(new int[] {5});
        allowed(c, COMM, "always allowed at the prompt");
        c.equal(new ProtectionDomain("trusted", null, null).promptText(COMM, "Kept", "res", "Signer"), host.lastText,
                "the prompt names the installed suite and its signer");
        SelectorStream.load();
        RegistryNode read = SelectorStream.findSuiteByRoot(node.root);
        c.check(read != null && read.permissions != null && read.permissions.charAt(0) == 'A',
                "the A is saved in the registry");
        host.suite = new TestSuite(read.root, new ProtectionDomain(read.domain, read.permissions,
                read.fgPermissions), read);
        host.script(new int[] {0});
        allowed(c, COMM, "in the next run");
        c.equal(0, host.asked, "without a prompt");

        host.script(new int[] {0});
        refused(c, HTTP, "Operation not permitted", "never at the prompt");
        SelectorStream.load();
        read = SelectorStream.findSuiteByRoot(node.root);
        host.suite = new TestSuite(read.root, new ProtectionDomain(read.domain, read.permissions,
                read.fgPermissions), read);
        host.script(new int[] {5});
        refused(c, HTTP, "Operation not permitted", "a saved N in the next run");
        c.equal(0, host.asked, "without a prompt");

        String before = read.permissions;
        host.script(new int[] {3, 5});
        allowed(c, SMS, "messaging allowed once");
        c.equal(before, read.permissions, "stores nothing");
        c.equal(1, host.asked, "after one prompt");
        allowed(c, SMS, "the next message");
        c.equal(2, host.asked, "asks again");
    }

    private PermissionCheckTests() {
    }
}
