package com.torv.ams;

import com.torv.i18n.AmsText;
import java.io.IOException;

/**
 * An installation that failed, or stopped on a question for the user, with
 * the numbered reason. The reason decides the English line printed on the
 * command line, the localized text and hint shown on the screens, and the
 * status under which a failed download is reported to the provider.
 */
public class InvalidJadException extends IOException {
    private static final String REQUIRED = "A required attribute is missing";
    private static final String AUTHENTICATION = "Error authenticating the application suite";
    private static final String MISMATCH = "An attribute in the JAR manifest does not match the one in the JAD";
    private static final String FORMAT = "A key or value is not in the proper format";
    private static final String CONFIRM = "Install requires user confirmation. (use -force)";

    /** Reasons with an English message of their own, and the messages. */
    private static final int[] MESSAGE_REASONS = {
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
        21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
        41, 42, 43, 44, 45, 53, 59, 60, 76, 77, 78, 79, 80, 89, 90, 92, 99, 100,
    };
    private static final String[] MESSAGES = {
        "JAD server not found", "JAD not found", AUTHENTICATION, REQUIRED, AUTHENTICATION,
        AUTHENTICATION, AUTHENTICATION, AUTHENTICATION, AUTHENTICATION, AUTHENTICATION,
        AUTHENTICATION, AUTHENTICATION, REQUIRED, REQUIRED, REQUIRED,
        AUTHENTICATION, "The application is an older version of one that is already installed", REQUIRED,
        "JAR server not found", "JAR not found",
        REQUIRED, REQUIRED, AUTHENTICATION, AUTHENTICATION, MISMATCH,
        MISMATCH, MISMATCH, FORMAT, FORMAT, "There is insuffient storage to install this suite",
        "The Jar downloaded was not the size in the JAD",
        "The application is a newer version of one that is already installed",
        "Authentication required or failed",
        "The JAD to be installed is for an existing suite, but not from the same domain as the existing one.",
        "Cannot authenticate with the server, unsupported scheme", "JAR is corrupt",
        "JAD did not have the correct media type, it had ", "JAR did not have the correct media type, it had ",
        "This version of the application is already installed",
        "Either the configuration or profile is not supported.",
        REQUIRED, REQUIRED, "Missing JAD file URL.", CONFIRM, "Unsupported content encoding.",
        MISMATCH, "The application is not signed, so cannot replace the currently installed suite", CONFIRM,
        "Local JAD file is not found", "Local JAR file is not found",
        "MIDlet-Install-Notify too long", "MIDlet-Delete-Notify too long", REQUIRED,
        "HTTP error", "HTTP 403 Forbidden", "Loss of service",
        "The installer has encountered an unexpected error", "There is insuffient storage to download this suite",
    };

    /**
     * The manager's text of each reason (pairs of reason and text key);
     * a reason not listed shows the exception's own message.
     */
    private static final int[] TEXT_IDS = {
        1, 72, 2, 72, 4, 64, 5, 87, 7, 87, 8, 90, 9, 90, 11, 87, 13, 64, 14, 64, 15, 64,
        16, 74, 17, 68, 18, 64, 19, 73, 20, 73, 21, 64, 22, 64, 25, 67, 26, 67, 27, 67,
        28, 74, 29, 74, 30, 75, 31, 67, 32, 69, 34, 79, 35, 80, 36, 78, 37, 77, 38, 76,
        39, 70, 40, 81, 41, 64, 42, 64, 44, 91, 45, 125, 46, 72, 47, 73, 48, 83, 49, 74,
        50, 84, 51, 74, 52, 143, 53, 67, 54, 615, 55, 615, 56, 89, 57, 88, 58, 86, 59, 71,
        60, 91, 61, 265, 66, 308, 73, 642, 74, 58, 75, 386, 76, 404, 77, 405, 78, 74,
        79, 74, 80, 64, 89, 616, 90, 615, 98, 81, 100, 640, 101, 126,
    };

    /** Reasons whose hint asks to check the connection (text 387). */
    private static final int[] NETWORK_HINT = {1, 2, 12, 19, 20, 33, 35, 36, 37, 38, 45, 52, 58, 75, 89, 90, 92};
    /** Reasons shown without a hint; every other reason gets text 388. */
    private static final int[] NO_HINT = {0, 30, 32, 34, 39, 40, 44, 48, 54, 55, 60, 61, 66, 73, 74, 76, 77};

    private final int reason;
    private final String extraData;
    private final String extraData2;

    public InvalidJadException(int reason) {
        this(reason, null, null);
    }

    public InvalidJadException(int reason, String extraData) {
        this(reason, extraData, null);
    }

    public InvalidJadException(int reason, String extraData, String extraData2) {
        super("Reason = " + reason);
        this.reason = reason;
        this.extraData = extraData;
        this.extraData2 = extraData2;
    }

    public int getReason() {
        return reason;
    }

    public String getExtraData() {
        return extraData;
    }

    public String getExtraData2() {
        return extraData2;
    }

    /** The English line of the reason; the details are not part of it. */
    public String getEnglishMessage() {
        int index = indexOf(MESSAGE_REASONS, reason);
        return index < 0 ? getMessage() : MESSAGES[index];
    }

    /**
     * The manager's text of the reason, its %1 to %4 being text1, text2 and
     * the two details, with " - " and the reason appended when withCode is
     * set, followed by the reason's hint; the own message for a reason
     * without a text.
     */
    public String getLocalizedText(String text1, String text2, boolean withCode) {
        int id = textId(reason);
        if (id < 0) {
            return getMessage();
        }
        if (reason == 100 && text1 != null) {
            id = 639;
        }
        String text = AmsText.get(id, new String[] {text1, text2, extraData, extraData2});
        if (withCode) {
            text = text + " - " + reason;
        }
        return text + hint(reason);
    }

    /** The hint appended to a reason's text: a line feed and a text, or nothing. */
    public static String hint(int reason) {
        if (indexOf(NO_HINT, reason) >= 0) {
            return "";
        }
        return "\n" + AmsText.get(indexOf(NETWORK_HINT, reason) >= 0 ? 387 : 388);
    }

    /** The report status of the reason (an Integer) and its detail text, or null. */
    public Object[] getStatus() {
        int status = 0;
        String detail = null;
        switch (reason) {
            case 19:
            case 20:
            case 38:
                status = 7;
                break;
            case 31:
                status = 4;
                break;
            case 89:
                status = 13;
                detail = extraData;
                break;
            case 90:
                status = 14;
                break;
            default:
                break;
        }
        return new Object[] {new Integer(status), detail};
    }

    /** The text key of a reason, -1 when it shows its own message. */
    static int textId(int reason) {
        for (int i = 0; i < TEXT_IDS.length; i += 2) {
            if (TEXT_IDS[i] == reason) {
                return TEXT_IDS[i + 1];
            }
        }
        return -1;
    }

    private static int indexOf(int[] table, int value) {
        for (int i = 0; i < table.length; i++) {
            if (table[i] == value) {
                return i;
            }
        }
        return -1;
    }
}
