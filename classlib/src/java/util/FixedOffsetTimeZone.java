package java.util;

/** A zone at a fixed offset from GMT, without daylight saving. */
final class FixedOffsetTimeZone extends TimeZone {
    /** Days of each month; February has 29 because the year is never looked at. */
    private static final byte[] MONTH_LENGTH = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    private static final int MILLIS_PER_DAY = 86400000;

    /** The name, or null for a custom zone, whose ID is built from the offset. */
    private final String id;
    private final int offsetMinutes;

    FixedOffsetTimeZone(String id, int offsetMinutes) {
        this.id = id;
        this.offsetMinutes = offsetMinutes;
    }

    public int getRawOffset() {
        return offsetMinutes * 60000;
    }

    public boolean useDaylightTime() {
        return false;
    }

    /** The raw offset, once the arguments are checked; the year does not matter. */
    public int getOffset(int era, int year, int month, int day, int dayOfWeek, int millis) {
        if (month < 0 || month > 11) {
            throw new IllegalArgumentException("Illegal month " + month);
        }
        if ((era != 0 && era != 1) || day < 1 || day > MONTH_LENGTH[month] || dayOfWeek < 1 || dayOfWeek > 7
                || millis < 0 || millis >= MILLIS_PER_DAY) {
            throw new IllegalArgumentException();
        }
        return getRawOffset();
    }

    /** The name, or "GMT+hh:mm" / "GMT-hh:mm" for a custom zone. */
    public String getID() {
        if (id != null) {
            return id;
        }
        int minutes = offsetMinutes;
        StringBuffer text = new StringBuffer(9).append("GMT").append(minutes >= 0 ? '+' : '-');
        if (minutes < 0) {
            minutes = -minutes;
        }
        TwoDigits.append(text, minutes / 60).append(':');
        return TwoDigits.append(text, minutes % 60).toString();
    }
}
