package com.torv.ams;

/**
 * Stand-in of the saved command state, until the start-up class keeps one:
 * the fields the scheduler and the suite records read and write.
 */
final class CommandStateStandIn {
    static int operation;
    static int nextOperation;
    static boolean creatingSystemMidlet;
    static boolean fromCommand;
    static boolean manage;
    static String url;
    static String domain;
    static boolean pushGrant;
    static String testRunnerUrl;

    private CommandStateStandIn() {
    }
}
