package com.torv.i18n;

import com.torv.test.Checks;
import javax.microedition.lcdui.Command;

/**
 * The runtime's texts inside the runtime: fetched from the test program's
 * English library (the runtime's texts and test_texts.en.txt), the
 * arguments substituted, the texts that do not exist and the groups the
 * port refuses, the shorthands, the manager's commands and Command itself.
 */
public final class LocalizedTextTests {
    public static int run() {
        Checks c = new Checks("localized texts");
        formatter(c);
        substitution(c);
        missingAndRefused(c);
        shorthands(c);
        commands(c);
        serialised(c);
        return c.finish();
    }

    private static void formatter(Checks c) {
        MessageFormatter formatter = MessageFormatter.getInstance();
        c.check(formatter != null && formatter == MessageFormatter.getInstance(), "one formatter for the process");
        c.equal("com.torv.i18n.SystemMessageFormatter", formatter.getClass().getName(), "the formatter's class");
        c.equal("Open", formatter.format(4, 65, null), "the runtime's own text 4-65");
        c.equal("", formatter.format(4, 907, null), "an empty text");
        c.equal("", formatter.format(4, 907, new String[] {"A"}), "an empty text with arguments");
        String wide = formatter.format(4, 906, new String[] {"\u0100"});
        c.equal("\u00e9t\u00e9 \u4e2d\u6587 \ud83d\ude00 \u0100", wide, "text beyond Latin-1");
    }

    private static void substitution(Checks c) {
        MessageFormatter f = MessageFormatter.getInstance();
        String[] none = new String[0];
        String[] nine = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
        String[] eight = {"a", "b", "c", "d", "e", "f", "g", "h"};
        Object[][] cases = {
            // key, arguments, expected
            {"900", new String[] {"A", "B"}, "Install A from B"},
            {"900", new String[] {"A"}, "Install A from ???"},
            {"900", none, "Install ??? from ???"},
            {"900", new String[] {null, "B"}, "Install null from B"},
            {"900", new String[] {"A", "B", "C"}, "Install A from B"},
            {"900", null, "Install %1 from %2"},
            {"901", none, "100% sure, 50% off, ends in %"},
            {"901", null, "100%% sure, 50%x off, ends in %"},
            {"902", new String[] {"A"}, "% is no argument"},
            {"903", nine, "i is the last, ab together"},
            {"903", eight, "??? is the last, ab together"},
            {"908", none, "%"},
            {"900", new String[] {"%1", "%%"}, "Install %1 from %%"},
        };
        for (int i = 0; i < cases.length; i++) {
            int key = Integer.parseInt((String) cases[i][0]);
            c.equal((String) cases[i][2], f.format(4, key, (String[]) cases[i][1]), "4-" + key + " case " + i);
        }
        StringBuffer longArgument = new StringBuffer();
        for (int i = 0; i < 700; i++) {
            longArgument.append((char) ('a' + i % 26));
        }
        String a = longArgument.toString();
        c.equal("Install " + a + " from " + a, f.format(4, 900, new String[] {a, a}), "a result beyond the buffer's 512 chars");
        c.equal("Install x from y", f.format(4, 900, new String[] {"x", "y"}), "the buffer starts afresh");
    }

    private static void missingAndRefused(Checks c) {
        MessageFormatter f = MessageFormatter.getInstance();
        c.equal("I18N:7-3", f.format(7, 3, null), "a missing text 7-3");
        c.equal("I18N:4-12", f.format(4, 12, new String[] {"A"}), "a missing text with arguments");
        c.equal("I18N:2-1000", f.format(2, 1000, null), "a key beyond 999 names no text");
        c.equal("I18N:4--1", f.format(4, -1, null), "a negative key names no text");
        c.equal("a text of group 3", f.format(3, 900, null), "group 3 is accepted");
        int[][] refused = {{5, 900}, {1, 900}, {8, 900}, {0, 65}, {-4, 65}, {4, -5000}};
        for (int i = 0; i < refused.length; i++) {
            c.equal("<unknown>", f.format(refused[i][0], refused[i][1], null),
                    "refused " + refused[i][0] + "-" + refused[i][1]);
        }
        c.equal("<unknown>", f.format(5, 900, new String[] {"A"}), "a refused group with arguments");
    }

    private static void shorthands(Checks c) {
        c.equal("a text of the interface", MessageFormatter.uiText(900), "uiText");
        c.equal("a name of the registry", MessageFormatter.registryText(900), "registryText");
        c.equal("a label of PIM", MessageFormatter.pimText(900), "pimText");
        c.equal("I18N:7-3", MessageFormatter.pimText(3), "pimText of a missing text");
        c.equal("I18N:2-901", MessageFormatter.uiText(901), "uiText of a missing text");
        c.equal("Exit", AmsText.get(904), "AmsText.get");
        c.equal("Install A from ???", AmsText.get(900, "A"), "AmsText.get with one argument");
        c.equal("Install null from ???", AmsText.get(900, (String) null), "AmsText.get with a null argument");
        c.equal("Install A from B", AmsText.get(900, new String[] {"A", "B"}), "AmsText.get with arguments");
        c.equal("Install %1 from %2", AmsText.get(900, (String[]) null), "AmsText.get with no array");
    }

    private static void commands(Checks c) {
        Command exit = AmsText.newCommand(904, 905, Command.EXIT, 3);
        c.equal("Exit", exit.getLabel(), "short label");
        c.equal("Exit the manager", exit.getLongLabel(), "long label");
        c.equal(Command.EXIT, exit.getCommandType(), "type");
        c.equal(3, exit.getPriority(), "priority");
        Command same = AmsText.newCommand(904, 904, Command.OK, -2);
        c.check(same.getLabel() == same.getLongLabel(), "equal keys: one text for both labels");
        c.equal("Exit", same.getLongLabel(), "equal keys: the text");
        c.equal(-2, same.getPriority(), "a negative priority");
        Command missing = AmsText.newCommand(12, 904, Command.BACK, 1);
        c.equal("I18N:4-12", missing.getLabel(), "a command of a missing text");

        Command plain = new Command("Back", Command.BACK, 1);
        c.check("Back".equals(plain.getLabel()) && plain.getLongLabel() == null, "no long label");
        c.equal(Command.BACK, plain.getCommandType(), "three-argument constructor's type");
        int[] types = {Command.SCREEN, Command.BACK, Command.CANCEL, Command.OK, Command.HELP, Command.STOP,
            Command.EXIT, Command.ITEM};
        for (int i = 0; i < types.length; i++) {
            c.equal(i + 1, types[i], "command type " + (i + 1));
            c.equal(types[i], new Command("x", null, types[i], 0).getCommandType(), "type " + types[i] + " kept");
        }
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() { new Command(null, "long", Command.OK, 1); }
        }, "a null short label");
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() { new Command(null, Command.OK, 1); }
        }, "a null label");
        final int[] badTypes = {0, 9, -1, Integer.MIN_VALUE};
        for (int i = 0; i < badTypes.length; i++) {
            final int type = badTypes[i];
            c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
                public void run() { new Command("x", type, 1); }
            }, "command type " + type);
        }
    }

    /**
     * Two threads formatting at once each get their own arguments back.
     * Each goes on until both have seen the other make progress a number of
     * times, so the scheduler has switched between them as often, mostly in
     * the middle of a format.
     */
    private static void serialised(Checks c) {
        final int switches = 20;
        final int limit = 1000000;
        final int[] done = new int[2];
        final int[] seen = new int[2];
        final int[] wrong = new int[2];
        Thread[] threads = new Thread[2];
        for (int t = 0; t < threads.length; t++) {
            final int which = t;
            threads[t] = new Thread() {
                public void run() {
                    String mine = which == 0 ? "first" : "second";
                    String expected = "Install " + mine + " from " + mine;
                    String[] args = {mine, mine};
                    int other = -1;
                    while ((seen[which] < switches || seen[1 - which] < switches) && done[which] < limit) {
                        if (!expected.equals(AmsText.get(900, args))) {
                            wrong[which]++;
                        }
                        done[which]++;
                        if (done[1 - which] != other) {
                            other = done[1 - which];
                            seen[which]++;
                        }
                    }
                }
            };
            threads[t].start();
        }
        for (int t = 0; t < threads.length; t++) {
            try {
                threads[t].join();
            } catch (InterruptedException e) {
                c.fail("interrupted while joining");
            }
        }
        c.check(seen[0] >= switches && seen[1] >= switches, "the threads took turns " + seen[0] + " and " + seen[1]
                + " times");
        c.equal(0, wrong[0] + wrong[1], "wrong results of " + (done[0] + done[1]) + " formatted by two threads at once");
    }

    private LocalizedTextTests() {
    }
}
