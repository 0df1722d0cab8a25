package java.util;

/** An instant: milliseconds since 1970-01-01 00:00 GMT. */
public class Date {
    private static final String DAY_NAMES = "Sun Mon Tue Wed Thu Fri Sat ";
    private static final String MONTH_NAMES = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ";

    private long millis;

    /** The current time. */
    public Date() {
        this(System.currentTimeMillis());
    }

    public Date(long date) {
        millis = date;
    }

    public long getTime() {
        return millis;
    }

    public void setTime(long time) {
        millis = time;
    }

    public boolean equals(Object obj) {
        return obj instanceof Date && ((Date) obj).getTime() == millis;
    }

    public int hashCode() {
        return (int) millis ^ (int) (millis >> 32);
    }

    /**
     * The instant in the default zone, as "Thu Jan 01 00:00:00 GMT 1970":
     * day, month, day of month, time, zone ID and the year without sign.
     */
    public String toString() {
        Calendar calendar = Calendar.getInstance();
        calendar.setTime(this);
        StringBuffer text = new StringBuffer(32);
        int day = 4 * (calendar.get(Calendar.DAY_OF_WEEK) - 1);
        int month = 4 * calendar.get(Calendar.MONTH);
        text.append(DAY_NAMES.substring(day, day + 4)).append(MONTH_NAMES.substring(month, month + 4));
        TwoDigits.append(text, calendar.get(Calendar.DATE)).append(' ');
        TwoDigits.append(text, calendar.get(Calendar.HOUR_OF_DAY)).append(':');
        TwoDigits.append(text, calendar.get(Calendar.MINUTE)).append(':');
        TwoDigits.append(text, calendar.get(Calendar.SECOND)).append(' ');
        int year = calendar.get(Calendar.YEAR);
        return text.append(calendar.getTimeZone().getID()).append(' ').append(year < 0 ? -year : year).toString();
    }
}
