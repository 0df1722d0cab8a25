package com.torv.ams;

/**
 * A protection domain forced on the command line ("-domain") is a test
 * tool: it is honoured only when the setting "com.torv.ams.domainOverride"
 * is "true" (off by default), with a warning, since it gives a suite rights
 * its signature does not.
 */
final class TestDomain {
    static final String SETTING = CommandState.DOMAIN_SETTING;
    private static boolean warned;

    /** The forced domain when one is given and allowed; null otherwise. */
    static String forcedDomain() {
        String forced = Main.currentState().domain;
        if (forced == null) {
            return null;
        }
        if (!"true".equals(System.getProperty(SETTING))) {
            return null;
        }
        synchronized (TestDomain.class) {
            if (!warned) {
                warned = true;
                System.err.println("Warning: protection domain " + forced + " forced for testing");
            }
        }
        return forced;
    }

    private TestDomain() {
    }
}
