package com.torv.ams;

import com.torv.i18n.AmsText;

/**
 * The permission checks of the protected operations: whether the running
 * suite may use a permission. A decided code allows or refuses at once;
 * an undecided one asks the user through the host's prompt, remembers the
 * answer as the suite's domain allows, then allows or refuses. Decisions
 * without a prompt take no lock; a prompt holds the prompt monitor for its
 * whole length, so a second thread that needs one waits.
 *
 * Refusals are SecurityException: "Operation not permitted", "Operation
 * never permitted", "Permission <name> is unknown", or the host's own.
 */
public final class PermissionCheck {
    /** The storage root of the suite manager, which may do anything. */
    static final String MANAGER_ROOT = "manager_";
    /** AMS text: the name shown for a suite that is not installed. */
    private static final int UNINSTALLED_SUITE_TEXT = 152;

    private static PermissionHost host;
    private static Object promptMonitor = new Object();

    /** Installs the scheduler's side; promptMonitor is held for every prompt. */
    public static synchronized void install(PermissionHost newHost, Object monitor) {
        host = newHost;
        promptMonitor = monitor == null ? new Object() : monitor;
    }

    public static void checkPermission(String permission) {
        checkPermission(permission, "");
    }

    /** Returns when the running suite may use permission; SecurityException otherwise. */
    public static void checkPermission(String permission, String resource) {
        PermissionSuite suite = runningSuite();
        if (suite == null || MANAGER_ROOT.equals(suite.getStorageRoot())) {
            return;
        }
        ProtectionDomain domain = suite.getProtectionDomain();
        int code = domain.getPermissionCode(permission);
        if (ProtectionDomain.decide(code) == 1) {
            return;
        }
        prompt(suite, domain, permission, resource, code);
    }

    private static void prompt(PermissionSuite suite, ProtectionDomain domain, String permission, String resource,
            int code) {
        PermissionHost current = host;
        synchronized (promptMonitor) {
            RegistryNode node = suite.getRegistryNode();
            String suiteName = node != null ? node.name : AmsText.get(UNINSTALLED_SUITE_TEXT);
            String signer = node != null && node.signingInfo != null ? node.signingInfo : "";
            String text = domain.promptText(permission, suiteName, resource == null ? "" : resource, signer);
            int group = ProtectionDomain.groupIndex(permission);
            if (current == null) {
                throw new SecurityException("Operation not permitted when vm not ready");
            }
            int answer = current.ask(code, text, domain, group);
            if (answer < 0 || answer > 5) {
                // No answer came: nothing to remember, and nothing is allowed.
                throw new SecurityException("Operation not permitted");
            }
            suite.setGroupLevel(group, answer);
            if (answer <= 2) {
                throw new SecurityException("Operation not permitted");
            }
        }
    }

    /**
     * For MIDlet.checkPermission: 1 allowed, 0 refused (an unknown name
     * too), -1 the user would be asked. The manager's own code, and the
     * suite manager, may do anything.
     */
    public static int checkPermissionState(String permission) {
        PermissionSuite suite = runningSuite();
        if (suite == null || MANAGER_ROOT.equals(suite.getStorageRoot())) {
            return 1;
        }
        try {
            int code = suite.getProtectionDomain().getPermissionCode(permission);
            return ProtectionDomain.decide(code) == 1 ? 1 : -1;
        } catch (SecurityException e) {
            return 0;
        }
    }

    /** Whether the running suite is signed; false when none runs. */
    public static boolean isSuiteSigned() {
        PermissionSuite suite = runningSuite();
        return suite != null && suite.isSigned();
    }

    /** The running suite's signed flag (the domain is not consulted); false when none runs. */
    public static boolean isSuiteTrusted(String domain) {
        return isSuiteSigned();
    }

    private static PermissionSuite runningSuite() {
        PermissionHost current = host;
        return current == null ? null : current.currentSuite();
    }

    private PermissionCheck() {
    }
}
