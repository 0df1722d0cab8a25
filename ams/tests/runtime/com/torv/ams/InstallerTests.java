package com.torv.ams;

import com.torv.test.Checks;
import java.io.IOException;

/**
 * The installer's loop and the decisions it makes from texts, inside the
 * runtime: a request that does the work of chosen states itself (its own
 * step) drives the loop; the source rule, the archive location's cleaning,
 * the configuration numbers and the content-type helpers are tables.
 * Installations of real suites run through the command line (install_case.py).
 */
public final class InstallerTests {
    private static final Checks c = new Checks("installer");

    /** Does the work of every state itself, moving on by a script of states; one may stop with a question. */
    private static final class ScriptedRequest extends InstallRequest {
        final StringBuffer passes = new StringBuffer();
        int askAt = -100;
        boolean asked;
        /** States the installer's own handler runs instead (the step returns false). */
        int[] ownHandlers = new int[0];

        ScriptedRequest(String url) {
            super(url, false, FROM_COMMAND_LINE);
        }

        /** The state after each state, in the order of a descriptor installation. */
        private int next(int s) {
            switch (s) {
            case 0: return 1;
            case 1: return 5;
            case 7: return 2;
            case 2: return 24;
            case 24: return 8;
            case 8: return 10;
            case 10: return 9;
            case 9: return 11;
            case 12: return jarOnly ? 17 : 13;
            case 15: return 17;
            case 19: return 25;
            default: return s + 1;
            }
        }

        public boolean step() {
            if (state == -1) {
                return false;
            }
            passes.append(state).append(' ');
            for (int i = 0; i < ownHandlers.length; i++) {
                if (state == ownHandlers[i]) {
                    return false;
                }
            }
            int from = state;
            state = next(state);
            if (from == askAt && !asked) {
                asked = true;
                pendingException = new InvalidJadException(17, "2.0", "1.0");
            }
            return true;
        }
    }

    /** Records the installer's calls. */
    private static final class RecordingListener extends InstallListener {
        final StringBuffer calls = new StringBuffer();

        public void confirmDescriptor(AppDescriptor attributes) {
            calls.append("confirmDescriptor ");
        }

        public void confirmDomain(InstallRequest request) {
            calls.append("confirmDomain ");
        }

        public void cancelled() {
            calls.append("cancelled ");
        }
    }

    public static void run() {
        loop();
        listenerCalls();
        cancelling();
        sourceRule();
        locations();
        numbersAndTypes();
        c.finish();
    }

    private static boolean install(InstallRequest r) {
        try {
            return Installer.getInstance().install(r);
        } catch (IOException e) {
            c.fail("install threw " + e);
            return false;
        }
    }

    private static void loop() {
        ScriptedRequest r = new ScriptedRequest("file:///none/app.jad");
        r.askAt = 5;
        c.check(!install(r), "a question stops the loop");
        c.check(r.pendingException instanceof InvalidJadException, "the question is the pending exception");
        c.equal(6, r.state, "the state has moved past the question");
        c.equal("0 1 5 ", r.passes.toString(), "passes before the question");
        c.check(install(r), "answered, the installation goes on to the end");
        c.equal("0 1 5 6 7 2 24 8 10 9 11 12 13 14 15 17 18 19 ", r.passes.toString(),
                "the second call starts after the question, never fetching again");
        c.check(r.pendingException == null, "a finished installation has no pending exception");
        c.check(install(r), "a finished request answers true at once");

        Checks.Attempt noRequest = new Checks.Attempt() {
            public void run() throws Throwable {
                Installer.getInstance().install(null);
            }
        };
        c.throwsExactly("java.lang.IllegalArgumentException", noRequest, "install without a request");

        InstallRequest empty = new InstallRequest("", false, InstallRequest.FROM_COMMAND_LINE);
        Throwable t = Checks.thrown(new Attempt(empty));
        c.check(t instanceof InvalidJadException && ((InvalidJadException) t).getReason() == 43,
                "an empty location is reason 43 (" + t + ")");
    }

    private static final class Attempt extends Checks.Attempt {
        private final InstallRequest r;

        Attempt(InstallRequest r) {
            this.r = r;
        }

        public void run() throws Throwable {
            Installer.getInstance().install(r);
        }
    }

    private static void listenerCalls() {
        int[][] cases = {{0, 0}, {1, 0}, {0, 1}};
        String[] expected = {"confirmDescriptor confirmDomain ", "confirmDomain ", ""};
        String[] names = {"a descriptor installation", "an archive alone", "a forced installation"};
        for (int i = 0; i < cases.length; i++) {
            ScriptedRequest r = new ScriptedRequest("file:///none/app.jad");
            RecordingListener l = new RecordingListener();
            r.listener = l;
            r.jarOnly = cases[i][0] != 0;
            r.force = cases[i][1] != 0;
            r.state = 2;
            r.ownHandlers = new int[] {2, 9};
            c.check(install(r), names[i] + ": installed");
            c.equal(expected[i], l.calls.toString(), names[i] + ": the listener's questions");
        }
    }

    private static void cancelling() {
        Installer installer = Installer.getInstance();
        ScriptedRequest r = new ScriptedRequest("file:///none/app.jad");
        RecordingListener l = new RecordingListener();
        r.listener = l;
        r.askAt = 5;
        install(r);
        c.check(!installer.cancel(), "a request stopped on a question is not cancelled");
        r.pendingException = null;
        r.committed = true;
        c.check(!installer.cancel(), "a commit that has begun is not cancelled");
        c.check(!r.cancelRequested, "a refused cancellation changes nothing");
        r.committed = false;
        c.check(installer.cancel(), "a running installation is cancelled");
        c.check(installer.isCancelled(), "isCancelled after cancel");
        c.equal("cancelled ", l.calls.toString(), "the listener hears of the cancellation");
        r.passes.setLength(0);
        c.check(!install(r), "a cancelled installation does not finish");
        c.check(r.pendingException == null, "a cancelled installation has no pending exception");
        c.equal(-1, r.state, "a cancelled installation ends in state -1");
        c.equal("", r.passes.toString(), "the cancelled state runs none of the request's own work");
        installer.request = null;
    }

    private static void sourceRule() {
        String[][] table = {
            {"http://www.example.com/a.jad", "http://dl.example.com/b/a.jad", "Y"},
            {"http://WWW.Example.COM/a.jad", "http://dl.example.com/a.jad", "Y"},
            {"http://www.example.com/a.jad", "http://www.example.com.evil.org/a.jad", "N"},
            {"http://www.example.com/a.jad", "http://www.other.org/a.jad", "N"},
            {"http://10.0.0.1/a.jad", "http://10.0.0.2/a.jad", "N"},
            {"http://10.0.0.1/a.jad", "http://10.0.0.1:8080/b.jad", "Y"},
            {"http://localhost/a.jad", "http://otherhost/a.jad", "N"},
            {"http://localhost/a.jad", "http://LOCALHOST/a.jad", "Y"},
            {"http://10.0.0.1/a.jad", "http://www.example.com/a.jad", "N"},
            {"file:///suites/a.jad", "file:///other/a.jad", "Y"},
            {"file:///suites/a.jad", "http://www.example.com/a.jad", "N"},
        };
        for (int i = 0; i < table.length; i++) {
            boolean same = InstallChecks.sameDomain(table[i][0], table[i][1]);
            c.check(same == table[i][2].equals("Y"), "source " + table[i][0] + " then " + table[i][1] + ": "
                    + (same ? "same" : "another") + " domain");
        }
        Installer installer = Installer.getInstance();
        InstallRequest r = new InstallRequest("http://www.example.com.evil.org/a.jad", false, 1);
        r.previousJadUrl = "http://www.example.com/a.jad";
        installer.request = r;
        InstallChecks checks = new InstallChecks(installer);
        checks.checkUpdateSource();
        c.check(r.pendingException instanceof InvalidJadException
                && ((InvalidJadException) r.pendingException).getReason() == 34
                && "http://www.example.com/a.jad".equals(((InvalidJadException) r.pendingException).getExtraData()),
                "an update from another domain asks with reason 34 and the previous location");
        c.equal(2, r.state, "the source check moves on to state 2");
        r.pendingException = null;
        r.force = true;
        checks.checkUpdateSource();
        c.check(r.pendingException == null, "-force answers the source question");
        installer.request = null;

        String[][] locations = {
            {"http://a.example.com/x/app.jad", "HTTP://A.EXAMPLE.COM/X/APP.JAD", "Y"},
            {"http://a.example.com/x/app.jad", "http://a.example.com/y/app.jad", "N"},
            {"http://a.example.com/x/app.jad", "http://b.example.com/x/app.jad", "N"},
            {"file:///x/app.jad", "file:///x/app.jad", "Y"},
        };
        for (int i = 0; i < locations.length; i++) {
            boolean same = InstallChecks.sameLocation(locations[i][0], locations[i][1]);
            c.check(same == locations[i][2].equals("Y"), "location " + locations[i][0] + " and " + locations[i][1]);
        }
        c.check(!InstallChecks.sameLocation(null, "file:///x/app.jad"), "an absent location is no same source");
    }

    private static void locations() {
        String[][] table = {
            {"%20app.jar%20%20", "app.jar"},
            {"my app.jar", "my%20app.jar"},
            {"%20%20a b%20c.jar%20", "a%20b%20c.jar"},
            {"app.jar", "app.jar"},
        };
        for (int i = 0; i < table.length; i++) {
            c.equal(table[i][1], InstallChecks.cleanLocation(table[i][0]), "archive location \"" + table[i][0] + "\"");
        }
        Installer installer = Installer.getInstance();
        String[][] resolved = {
            {"file:///suites/app.jad", "game.jar", "file:///suites/game.jar"},
            {"file:///suites/app.jad", "http://dl.example.com/game.jar", "http://dl.example.com/game.jar"},
            {"http://www.example.com/apps/game.jad", "game.jar", "http://www.example.com/apps/game.jar"},
            {"http://www.example.com/apps/game.jad", "/other/game.jar", "http://www.example.com/other/game.jar"},
        };
        for (int i = 0; i < resolved.length; i++) {
            InstallRequest r = new InstallRequest(resolved[i][0], false, 1);
            installer.request = r;
            try {
                installer.download().resolveJarUrl(resolved[i][1]);
                c.equal(resolved[i][2], r.jarUrl, "archive " + resolved[i][1] + " of " + resolved[i][0]);
            } catch (IOException e) {
                c.fail("resolving " + resolved[i][1] + " threw " + e);
            }
        }
        InstallRequest known = new InstallRequest("file:///saved/game.jad", false, 1);
        known.originalJadUrl = "http://www.example.com/apps/game.jad";
        installer.request = known;
        try {
            installer.download().resolveJarUrl("game.jar");
            c.equal("http://www.example.com/apps/game.jar", known.jarUrl,
                    "a relative archive resolves against the location the descriptor is known under");
        } catch (IOException e) {
            c.fail("resolving against the known location threw " + e);
        }
        installer.request = null;
    }

    private static void numbersAndTypes() {
        Object[][] versions = {
            {"CLDC-1.1", new Integer(1001)}, {"CLDC-1.0", new Integer(1000)}, {"CLDC-2.12", new Integer(2012)},
            {"CLDC-1", new Integer(-1)}, {"MIDP-1.1", new Integer(-1)}, {"CLDC-x.1", new Integer(-1)},
            {"CLDC-1.", new Integer(-1)}, {null, new Integer(-1)},
        };
        for (int i = 0; i < versions.length; i++) {
            c.equal(((Integer) versions[i][1]).intValue(), InstallChecks.versionNumber((String) versions[i][0], "CLDC-"),
                    "configuration number of " + versions[i][0]);
        }
        c.equal("text/plain", InstallDownload.mediaType("Text/Plain; charset=UTF-8"), "media type before ';'");
        c.check(InstallDownload.mediaType(null) == null, "no content type, no media type");
        c.equal("UTF-8", InstallDownload.charset("text/plain; charset = UTF-8 ; q=1"), "charset up to ';', trimmed");
        c.check(InstallDownload.charset("text/plain") == null, "no charset named");
        c.equal("0", InstallDownload.kilobytes(0), "0 bytes in kilobytes");
        c.equal("1", InstallDownload.kilobytes(1), "1 byte in kilobytes");
        c.equal("2", InstallDownload.kilobytes(1025), "1025 bytes in kilobytes");
        c.equal("3145728", InstallDownload.kilobytes(3L * 1024 * 1024 * 1024), "storage past the int range in kilobytes");
        c.check(InstallDownload.isLocal("FILE:///x.jad") && !InstallDownload.isLocal("file://host/x.jad"),
                "local locations start with file:///");
        String[] f = InstallChecks.fields("Game , icon.png, game.Main, extra", 3);
        c.check("Game".equals(f[0]) && "icon.png".equals(f[1]) && "game.Main".equals(f[2]), "three entry fields, trimmed");
        f = InstallChecks.fields("Game", 3);
        c.check("Game".equals(f[0]) && f[1] == null && f[2] == null, "missing entry fields are null");
    }

    private InstallerTests() {
    }
}
