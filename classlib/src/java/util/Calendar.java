package java.util;

/**
 * A point in time seen as date and time fields in a zone. The time and the
 * fields are computed from each other on demand: set makes the time stale,
 * setting the time makes the fields stale, and get brings both up to date.
 * The only concrete calendar is the Gregorian CalendarImpl that
 * getInstance returns.
 */
public abstract class Calendar {
    public static final int YEAR = 1;
    public static final int MONTH = 2;
    public static final int DATE = 5;
    public static final int DAY_OF_MONTH = 5;
    public static final int DAY_OF_WEEK = 7;
    public static final int AM_PM = 9;
    public static final int HOUR = 10;
    public static final int HOUR_OF_DAY = 11;
    public static final int MINUTE = 12;
    public static final int SECOND = 13;
    public static final int MILLISECOND = 14;

    public static final int JANUARY = 0;
    public static final int FEBRUARY = 1;
    public static final int MARCH = 2;
    public static final int APRIL = 3;
    public static final int MAY = 4;
    public static final int JUNE = 5;
    public static final int JULY = 6;
    public static final int AUGUST = 7;
    public static final int SEPTEMBER = 8;
    public static final int OCTOBER = 9;
    public static final int NOVEMBER = 10;
    public static final int DECEMBER = 11;

    public static final int SUNDAY = 1;
    public static final int MONDAY = 2;
    public static final int TUESDAY = 3;
    public static final int WEDNESDAY = 4;
    public static final int THURSDAY = 5;
    public static final int FRIDAY = 6;
    public static final int SATURDAY = 7;

    public static final int AM = 0;
    public static final int PM = 1;

    /** Field numbers run 0..14; 0, 3, 4, 6 and 8 are never computed. */
    private static final int FIELD_COUNT = 15;

    /** Milliseconds since 1970-01-01 00:00 GMT; current while timeValid. */
    protected long time;
    /** The field values; current while fieldsValid. */
    protected int[] fields;
    /** The fields given by set since the time was last computed. */
    protected boolean[] isSet;
    private boolean timeValid;
    private boolean fieldsValid;
    private TimeZone zone;

    /** A calendar at the current time in the default zone. */
    protected Calendar() {
        fields = new int[FIELD_COUNT];
        isSet = new boolean[FIELD_COUNT];
        zone = TimeZone.getDefault();
        setTimeInMillis(System.currentTimeMillis());
    }

    public static synchronized Calendar getInstance() {
        return new CalendarImpl();
    }

    public static synchronized Calendar getInstance(TimeZone zone) {
        Calendar calendar = new CalendarImpl();
        calendar.setTimeZone(zone);
        return calendar;
    }

    /** Fills fields from time in the calendar's zone. */
    protected abstract void computeFields();

    /** Sets time from fields in the calendar's zone. */
    protected abstract void computeTime();

    protected long getTimeInMillis() {
        if (!timeValid) {
            computeTime();
            timeValid = true;
        }
        return time;
    }

    protected void setTimeInMillis(long millis) {
        time = millis;
        timeValid = true;
        fieldsValid = false;
    }

    public final Date getTime() {
        return new Date(getTimeInMillis());
    }

    public final void setTime(Date date) {
        setTimeInMillis(date.getTime());
    }

    public TimeZone getTimeZone() {
        return zone;
    }

    public void setTimeZone(TimeZone value) {
        zone = value;
        fieldsValid = false;
    }

    /** The field's value, computing the time and the fields as needed. */
    public final int get(int field) {
        getTimeInMillis();
        if (!fieldsValid) {
            computeFields();
            fieldsValid = true;
        }
        return fields[field];
    }

    /**
     * Sets a field; the others keep their values (computed first when only
     * the time is current), and the time is computed from them on demand.
     */
    public final void set(int field, int value) {
        if (timeValid && !fieldsValid) {
            computeFields();
        }
        fields[field] = value;
        isSet[field] = true;
        timeValid = false;
        fieldsValid = false;
    }

    /** True for a calendar at the same time whose zone equals this one's. */
    public boolean equals(Object obj) {
        if (obj == this) {
            return true;
        }
        if (!(obj instanceof Calendar)) {
            return false;
        }
        Calendar other = (Calendar) obj;
        return getTimeInMillis() == other.getTimeInMillis()
                && (zone == null ? other.zone == null : zone.equals(other.zone));
    }

    public boolean before(Object when) {
        return when instanceof Calendar && getTimeInMillis() < ((Calendar) when).getTimeInMillis();
    }

    public boolean after(Object when) {
        return when instanceof Calendar && getTimeInMillis() > ((Calendar) when).getTimeInMillis();
    }
}
