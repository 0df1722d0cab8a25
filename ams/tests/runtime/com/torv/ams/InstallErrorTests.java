package com.torv.ams;

import com.torv.i18n.AmsText;
import com.torv.test.Checks;

/** The install reasons: English messages, texts and hints, report status. */
public final class InstallErrorTests {
    private static final String REQUIRED = "A required attribute is missing";
    private static final String AUTHENTICATION = "Error authenticating the application suite";
    private static final String MISMATCH = "An attribute in the JAR manifest does not match the one in the JAD";
    private static final String FORMAT = "A key or value is not in the proper format";

    /** Reason, English message (null: the default), text id (-1: own message), hint text (0 none), status. */
    private static final Object[] TABLE = {
        row(1, "JAD server not found", 72, 387, 0),
        row(2, "JAD not found", 72, 387, 0),
        row(4, REQUIRED, 64, 388, 0),
        row(5, AUTHENTICATION, 87, 388, 0),
        row(8, AUTHENTICATION, 90, 388, 0),
        row(9, AUTHENTICATION, 90, 388, 0),
        row(13, REQUIRED, 64, 388, 0),
        row(14, REQUIRED, 64, 388, 0),
        row(15, REQUIRED, 64, 388, 0),
        row(16, AUTHENTICATION, 74, 388, 0),
        row(17, "The application is an older version of one that is already installed", 68, 388, 0),
        row(18, REQUIRED, 64, 388, 0),
        row(19, "JAR server not found", 73, 387, 7),
        row(20, "JAR not found", 73, 387, 7),
        row(21, REQUIRED, 64, 388, 0),
        row(25, MISMATCH, 67, 388, 0),
        row(26, MISMATCH, 67, 388, 0),
        row(27, MISMATCH, 67, 388, 0),
        row(28, FORMAT, 74, 388, 0),
        row(29, FORMAT, 74, 388, 0),
        row(30, "There is insuffient storage to install this suite", 75, 0, 0),
        row(31, "The Jar downloaded was not the size in the JAD", 67, 388, 4),
        row(32, "The application is a newer version of one that is already installed", 69, 0, 0),
        row(33, "Authentication required or failed", -1, 387, 0),
        row(34, "The JAD to be installed is for an existing suite, but not from the same domain as the existing one.",
            79, 0, 0),
        row(35, "Cannot authenticate with the server, unsupported scheme", 80, 387, 0),
        row(36, "JAR is corrupt", 78, 387, 0),
        row(37, "JAD did not have the correct media type, it had ", 77, 387, 0),
        row(38, "JAR did not have the correct media type, it had ", 76, 387, 7),
        row(39, "This version of the application is already installed", 70, 0, 0),
        row(40, "Either the configuration or profile is not supported.", 81, 0, 0),
        row(41, REQUIRED, 64, 388, 0),
        row(42, REQUIRED, 64, 388, 0),
        row(43, "Missing JAD file URL.", -1, 388, 0),
        row(44, "Install requires user confirmation. (use -force)", 91, 0, 0),
        row(45, "Unsupported content encoding.", 125, 387, 0),
        row(48, null, 83, 0, 0),
        row(49, null, 74, 388, 0),
        row(50, null, 84, 388, 0),
        row(51, null, 74, 388, 0),
        row(52, null, 143, 387, 0),
        row(53, MISMATCH, 67, 388, 0),
        row(56, null, 89, 388, 0),
        row(58, null, 86, 387, 0),
        row(59, "The application is not signed, so cannot replace the currently installed suite", 71, 388, 0),
        row(60, "Install requires user confirmation. (use -force)", 91, 0, 0),
        row(61, null, 265, 0, 0),
        row(66, null, 308, 0, 0),
        row(74, null, 58, 0, 0),
        row(76, "Local JAD file is not found", 404, 0, 0),
        row(77, "Local JAR file is not found", 405, 0, 0),
        row(78, "MIDlet-Install-Notify too long", 74, 388, 0),
        row(79, "MIDlet-Delete-Notify too long", 74, 388, 0),
        row(80, REQUIRED, 64, 388, 0),
        row(89, "HTTP error", 616, 387, 13),
        row(90, "HTTP 403 Forbidden", 615, 387, 14),
        row(92, "Loss of service", -1, 387, 0),
        row(98, null, 81, 388, 0),
        // With a caller's text (the rows are checked with one) reason 100 shows text 639.
        row(100, "There is insuffient storage to download this suite", 639, 388, 0),
        row(101, null, 126, 388, 0),
        // Reasons no part of the manager raises.
        row(3, AUTHENTICATION, -1, 388, 0),
        row(7, AUTHENTICATION, 87, 388, 0),
        row(11, AUTHENTICATION, 87, 388, 0),
        row(12, AUTHENTICATION, -1, 387, 0),
        row(22, REQUIRED, 64, 388, 0),
        row(46, null, 72, 388, 0),
        row(47, null, 73, 388, 0),
        row(54, null, 615, 0, 0),
        row(55, null, 615, 0, 0),
        row(57, null, 88, 388, 0),
        row(73, null, 642, 0, 0),
        row(75, null, 386, 387, 0),
        row(99, "The installer has encountered an unexpected error", -1, 388, 0),
        row(120, null, -1, 388, 0),
    };

    private static Object[] row(int reason, String message, int textId, int hint, int status) {
        return new Object[] {new int[] {reason, textId, hint, status}, message};
    }

    public static void run() {
        Checks c = new Checks("install errors");
        for (int i = 0; i < TABLE.length; i++) {
            Object[] entry = (Object[]) TABLE[i];
            int[] row = (int[]) entry[0];
            checkRow(c, row[0], (String) entry[1], row[1], row[2], row[3]);
        }
        InvalidJadException media = new InvalidJadException(37, "text/plain");
        c.equal("JAD did not have the correct media type, it had ", media.getEnglishMessage(),
            "the English line leaves out the detail");
        c.equal("Reason = 37", media.getMessage(), "every reason's own message");
        InvalidJadException versions = new InvalidJadException(17, "1.0", "2.0");
        c.check("1.0".equals(versions.getExtraData()) && "2.0".equals(versions.getExtraData2()), "both details kept");
        c.check(new InvalidJadException(1).getExtraData() == null, "no detail by default");
        c.check(media instanceof java.io.IOException, "an install error is an IOException");

        Object[] status = new InvalidJadException(89, "500").getStatus();
        c.equal(13, ((Integer) status[0]).intValue(), "HTTP error status");
        c.equal("500", (String) status[1], "HTTP error detail");
        c.check(new InvalidJadException(31, "7").getStatus()[1] == null, "other reasons have no status detail");

        String[] args = {"one", "two", "detail", "detail2"};
        InvalidJadException storage = new InvalidJadException(100, "detail", "detail2");
        c.equal(AmsText.get(640, new String[] {null, null, "detail", "detail2"}) + hintText(388),
            storage.getLocalizedText(null, null, false), "storage full without a caller's text");
        c.equal(AmsText.get(639, args) + hintText(388), storage.getLocalizedText("one", "two", false),
            "storage full with a caller's text");
        InvalidJadException format = new InvalidJadException(29, "detail", "detail2");
        c.equal(AmsText.get(74, args) + " - 29" + hintText(388), format.getLocalizedText("one", "two", true),
            "the reason appended before the hint");
        c.equal(AmsText.get(58, args), new InvalidJadException(74, "detail", "detail2").getLocalizedText("one", "two",
            false), "a cancellation shows no hint");
        c.check(new InvalidJadException(1).getLocalizedText(null, null, false).endsWith("\n" + AmsText.get(387)),
            "a server not found ends with the connection hint");
        c.finish();
    }

    private static String hintText(int id) {
        return id == 0 ? "" : "\n" + AmsText.get(id);
    }

    private static void checkRow(Checks c, int reason, String message, int textId, int hint, int status) {
        InvalidJadException e = new InvalidJadException(reason, "x");
        String what = "reason " + reason;
        c.equal(message == null ? "Reason = " + reason : message, e.getEnglishMessage(), what + " message");
        c.equal(hintText(hint), InvalidJadException.hint(reason), what + " hint");
        c.equal(status, ((Integer) e.getStatus()[0]).intValue(), what + " status");
        String expectedText = textId < 0 ? "Reason = " + reason
            : AmsText.get(textId, new String[] {"a", "b", "x", null}) + hintText(hint);
        c.equal(expectedText, e.getLocalizedText("a", "b", false), what + " localized text");
    }

    private InstallErrorTests() {
    }
}
