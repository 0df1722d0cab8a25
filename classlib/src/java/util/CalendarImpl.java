package java.util;

/**
 * The Gregorian calendar, with the Julian calendar before 15 October 1582
 * (the day after 4 October 1582). YEAR counts astronomically: 0 is 1 BC.
 *
 * Dates are reckoned from March, so that the leap day ends the year: within
 * a four-year cycle of 1461 days the year is (4u + 3) / 1461, and within a
 * year the month is found by the 153 days of each five months from March.
 * The large constants shift the day count so that every quotient is taken
 * of a positive number.
 */
final class CalendarImpl extends Calendar {
    private static final long MILLIS_PER_DAY = 86400000L;
    /** Day numbers (since 1970) from this one on are Gregorian: 15 October 1582. */
    private static final long GREGORIAN_SHIFT = 149414157893L;
    private static final long FIRST_GREGORIAN_SHIFTED = 149414016465L;
    /** The day counted from March 1 of year 0 (Julian reckoning) from which computeTime is Gregorian. */
    private static final long FIRST_GREGORIAN_COUNT = 578044L;

    CalendarImpl() {
    }

    protected void computeFields() {
        TimeZone zone = getTimeZone();
        int raw = zone.getRawOffset();
        int msOfDay = setDateFields(time + raw);
        int offset = zone.getOffset(1, fields[YEAR], fields[MONTH], fields[DATE], fields[DAY_OF_WEEK], msOfDay);
        int ms = msOfDay + offset - raw;
        if (ms < 0 || ms >= MILLIS_PER_DAY) {
            ms = setDateFields(time + offset);
        }
        fields[MILLISECOND] = ms % 1000;
        fields[SECOND] = ms / 1000 % 60;
        fields[MINUTE] = ms / 60000 % 60;
        int hour = ms / 3600000;
        fields[HOUR_OF_DAY] = hour;
        fields[AM_PM] = hour / 12;
        fields[HOUR] = hour % 12;
    }

    protected void computeTime() {
        // Months beyond one year either side move the year first.
        long y = fields[YEAR];
        long m = fields[MONTH];
        if (m < 0 || m > 11) {
            long carry = m >= 0 ? m / 12 : (m + 1) / 12 - 1;
            y += carry;
            m -= carry * 12;
        }
        if (m < 2) {
            m += 12;
            y -= 1;
        }
        long d = ((y * 1461) >> 2) + (153 * m - 304) / 5 + fields[DATE];
        long u = d + 36522;
        if (d >= FIRST_GREGORIAN_COUNT) {
            u -= (3 * (y / 100) - 5) >> 2;
        }
        long days = u - 755993;

        long hour = fields[HOUR_OF_DAY];
        if (!isSet[HOUR_OF_DAY] && (isSet[HOUR] || isSet[AM_PM])) {
            hour = (long) fields[AM_PM] * 12 + fields[HOUR];
        }
        isSet[AM_PM] = false;
        isSet[HOUR] = false;
        isSet[HOUR_OF_DAY] = false;
        long local = days * MILLIS_PER_DAY
                + ((hour * 60 + fields[MINUTE]) * 60 + fields[SECOND]) * 1000 + fields[MILLISECOND];

        int msOfDay = setDateFields(local);
        TimeZone zone = getTimeZone();
        time = local - zone.getOffset(1, fields[YEAR], fields[MONTH], fields[DATE], fields[DAY_OF_WEEK], msOfDay);
    }

    /**
     * Sets YEAR, MONTH, DATE and DAY_OF_WEEK for the instant t milliseconds
     * after 1970-01-01 00:00 on the local clock; returns the milliseconds
     * since that day's midnight.
     */
    private int setDateFields(long t) {
        long days = t >= 0 ? t / MILLIS_PER_DAY : (t + 1) / MILLIS_PER_DAY - 1;
        int msOfDay = (int) (t - days * MILLIS_PER_DAY);
        fields[DAY_OF_WEEK] = (int) ((days + 149414157897L) % 7) + 1;

        long x = days + GREGORIAN_SHIFT;
        long c;
        long u;
        if (x > FIRST_GREGORIAN_SHIFTED) {
            long x4 = x * 4;
            c = x4 / 146097 - 4090801;
            u = (x4 % 146097) / 4;
        } else {
            u = days + 149414121370L;
            c = -4090716;
        }
        long v = 4 * u + 3;
        long y = v / 1461;
        long h = ((v % 1461) / 4) * 5 + 2;
        long m = h / 153;
        fields[DATE] = (int) ((h % 153) / 5) + 1;
        if (m + 2 >= 12) {
            fields[MONTH] = (int) (m - 10);
            y += 1;
        } else {
            fields[MONTH] = (int) (m + 2);
        }
        fields[YEAR] = (int) (y + 100 * c);
        return msOfDay;
    }
}
