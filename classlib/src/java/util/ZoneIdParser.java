package java.util;

/**
 * Reads the custom zone IDs: "GMT", a sign, the hours (0..23) and the
 * minutes (0..59), in one of the forms GMT+H, GMT+HH, GMT+HMM, GMT+HHMM,
 * GMT+H:MM and GMT+HH:MM.
 */
final class ZoneIdParser {
    /** What offsetMinutes returns for an ID of none of those forms. */
    static final int INVALID = Integer.MIN_VALUE;

    private ZoneIdParser() {
    }

    /** The signed offset in minutes the ID spells, or INVALID; NullPointerException for null. */
    static int offsetMinutes(String id) {
        int length = id.length();
        if (length < 5 || !id.startsWith("GMT")) {
            return INVALID;
        }
        String hours;
        String minutes = null;
        int colon = id.indexOf(':', 4);
        if (colon >= 0) {
            if ((colon != 5 && colon != 6) || length != colon + 3) {
                return INVALID;
            }
            hours = id.substring(4, colon);
            minutes = id.substring(colon + 1, colon + 3);
        } else if (length > 8) {
            return INVALID;
        } else if (length >= 7) {
            hours = id.substring(4, length - 2);
            minutes = id.substring(length - 2);
        } else {
            hours = id.substring(4);
        }
        int h = parseDecimal(hours);
        int m = minutes == null ? 0 : parseDecimal(minutes);
        if (h < 0 || h > 23 || m < 0 || m > 59) {
            return INVALID;
        }
        int offset = h * 60 + m;
        char sign = id.charAt(3);
        if (sign == '-') {
            return -offset;
        }
        return sign == '+' ? offset : INVALID;
    }

    /** The value of a decimal number as Integer.parseInt reads it, or -1 when it is not one. */
    private static int parseDecimal(String text) {
        try {
            return Integer.parseInt(text);
        } catch (NumberFormatException e) {
            return -1;
        }
    }
}
