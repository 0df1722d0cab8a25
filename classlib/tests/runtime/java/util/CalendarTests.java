package java.util;

import com.torv.test.Checks;

/**
 * The Gregorian calendar against the JDK's GregorianCalendar (the answers in
 * the generated CalendarVectors): the fields of chosen instants and of a
 * long pseudo-random sample over +-10 000 years in several zones, and the
 * times back from those fields, many of them out of range. Then setting
 * fields by hand, comparisons, and Date. Runs inside the runtime.
 */
public final class CalendarTests {
    private static final int[] FIELDS = {
        Calendar.YEAR, Calendar.MONTH, Calendar.DATE, Calendar.DAY_OF_WEEK, Calendar.HOUR_OF_DAY, Calendar.HOUR,
        Calendar.AM_PM, Calendar.MINUTE, Calendar.SECOND, Calendar.MILLISECOND,
    };
    /** The fields set for a time back, in the order of CalendarVectors.moved. */
    private static final int[] SET_FIELDS = {
        Calendar.YEAR, Calendar.MONTH, Calendar.DATE, Calendar.HOUR_OF_DAY, Calendar.MINUTE, Calendar.SECOND,
        Calendar.MILLISECOND,
    };

    public static int run() {
        Checks c = new Checks("calendar");
        chosen(c);
        sample(c);
        settingFields(c);
        comparing(c);
        dates(c);
        return c.finish();
    }

    private static Calendar at(long time, TimeZone zone) {
        Calendar calendar = Calendar.getInstance(zone);
        calendar.setTimeInMillis(time);
        return calendar;
    }

    private static String fieldText(int[] values) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < values.length; i++) {
            b.append(i == 0 ? "" : " ").append(values[i]);
        }
        return b.toString();
    }

    private static void chosen(Checks c) {
        TimeZone gmt = TimeZone.getTimeZone("GMT");
        for (int i = 0; i < CalendarVectors.CHOSEN.length; i++) {
            long time = CalendarVectors.CHOSEN[i];
            Calendar calendar = at(time, gmt);
            int[] got = new int[FIELDS.length];
            for (int f = 0; f < FIELDS.length; f++) {
                got[f] = calendar.get(FIELDS[f]);
            }
            int[] expected = CalendarVectors.CHOSEN_FIELDS[i];
            c.equal(fieldText(expected), fieldText(got), "fields of chosen instant " + i);
            Calendar back = Calendar.getInstance(gmt);
            int[] set = {expected[0], expected[1], expected[2], expected[4], expected[7], expected[8], expected[9]};
            for (int f = 0; f < SET_FIELDS.length; f++) {
                back.set(SET_FIELDS[f], set[f]);
            }
            c.check(back.getTimeInMillis() == time, "time back from the fields of chosen instant " + i);
        }
    }

    /** One block of instants per zone offset; a hash of the fields and one of the times back per block. */
    private static void sample(Checks c) {
        long x = CalendarVectors.SAMPLE_SEED;
        int[] f = new int[FIELDS.length];
        for (int b = 0; b < CalendarVectors.BLOCKS; b++) {
            int minutes = CalendarVectors.ZONE_MINUTES[b % CalendarVectors.ZONE_MINUTES.length];
            TimeZone zone = new FixedOffsetTimeZone(null, minutes);
            Calendar calendar = Calendar.getInstance(zone);
            Calendar back = Calendar.getInstance(zone);
            int fieldHash = 0;
            int timeHash = 0;
            for (int i = 0; i < CalendarVectors.PER_BLOCK; i++) {
                x = CalendarVectors.step(x);
                calendar.setTimeInMillis(CalendarVectors.instant(x));
                for (int k = 0; k < FIELDS.length; k++) {
                    f[k] = calendar.get(FIELDS[k]);
                    fieldHash = CalendarVectors.mix(fieldHash, f[k]);
                }
                int[] moved = CalendarVectors.moved(f, x);
                for (int k = 0; k < SET_FIELDS.length; k++) {
                    back.set(SET_FIELDS[k], moved[k]);
                }
                long time = back.getTimeInMillis();
                timeHash = CalendarVectors.mix(CalendarVectors.mix(timeHash, (int) time), (int) (time >>> 32));
            }
            c.check(fieldHash == CalendarVectors.FIELD_HASHES[b], "fields of sample block " + b + " (offset "
                    + minutes + " min)");
            c.check(timeHash == CalendarVectors.TIME_HASHES[b], "times back in sample block " + b + " (offset "
                    + minutes + " min)");
        }
    }

    private static int[] ymd(Calendar calendar) {
        return new int[] {calendar.get(Calendar.YEAR), calendar.get(Calendar.MONTH), calendar.get(Calendar.DATE)};
    }

    private static void settingFields(final Checks c) {
        TimeZone gmt = TimeZone.getTimeZone("GMT");
        final Calendar calendar = at(0, gmt);
        calendar.set(Calendar.DATE, 32);
        c.equal("1970 1 1", fieldText(ymd(calendar)), "the 32nd of January");
        c.equal(Calendar.SUNDAY, calendar.get(Calendar.DAY_OF_WEEK), "1 February 1970 is a Sunday");

        Calendar leap = at(0, gmt);
        leap.set(Calendar.YEAR, 2000);
        leap.set(Calendar.MONTH, Calendar.FEBRUARY);
        leap.set(Calendar.DATE, 29);
        c.equal("2000 1 29", fieldText(ymd(leap)), "29 February 2000");
        leap.set(Calendar.YEAR, 1900);
        c.equal("1900 2 1", fieldText(ymd(leap)), "29 February 1900 is 1 March");

        Calendar change = at(-141427L * 86400000L, gmt);
        c.equal("1582 9 15", fieldText(ymd(change)), "the first Gregorian day");
        change.set(Calendar.DATE, 14);
        c.equal("1582 9 4", fieldText(ymd(change)), "the day before it");

        Calendar months = at(0, gmt);
        months.set(Calendar.MONTH, 25);
        c.equal("1972 1 1", fieldText(ymd(months)), "month 25 of 1970");
        months.set(Calendar.MONTH, -13);
        c.equal("1970 11 1", fieldText(ymd(months)), "month -13 of 1972");

        // HOUR and AM_PM count only when HOUR_OF_DAY was not set.
        Calendar hours = at(0, gmt);
        hours.set(Calendar.HOUR, 3);
        hours.set(Calendar.AM_PM, Calendar.PM);
        c.equal(15, hours.get(Calendar.HOUR_OF_DAY), "3 PM");
        hours.set(Calendar.HOUR_OF_DAY, 7);
        hours.set(Calendar.HOUR, 9);
        c.equal(7, hours.get(Calendar.HOUR_OF_DAY), "HOUR_OF_DAY before HOUR");
        c.equal(7, hours.get(Calendar.HOUR), "HOUR follows HOUR_OF_DAY");

        Calendar zoned = at(0, TimeZone.getTimeZone("GMT-05:30"));
        c.equal("1969 11 31", fieldText(ymd(zoned)), "the epoch west of GMT");
        c.equal(18, zoned.get(Calendar.HOUR_OF_DAY), "its hour");
        zoned.set(Calendar.MINUTE, 0);
        c.check(zoned.getTimeInMillis() == -30 * 60000L, "the time back west of GMT");
        zoned.setTimeZone(TimeZone.getTimeZone("GMT+1"));
        c.equal("1970 0 1", fieldText(ymd(zoned)), "a new zone moves the fields, not the time");
        c.equal(0, zoned.get(Calendar.HOUR_OF_DAY), "the hour in the new zone");

        c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() {
                calendar.get(15);
            }
        }, "get(15)");
        c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", new Checks.Attempt() {
            public void run() {
                calendar.set(-1, 0);
            }
        }, "set(-1, 0)");
    }

    private static void comparing(Checks c) {
        TimeZone gmt = TimeZone.getTimeZone("GMT");
        Calendar a = at(1000, gmt);
        Calendar b = at(1000, gmt);
        Calendar later = at(1001, gmt);
        c.check(a.equals(b) && a.equals(a), "same time, same zone");
        c.check(!a.equals(later) && !a.equals(new Date(1000)) && !a.equals(null), "other times and objects");
        c.check(!at(0, TimeZone.getTimeZone("GMT+1")).equals(at(0, TimeZone.getTimeZone("GMT+1"))),
                "two custom zones of one offset differ");
        c.check(a.before(later) && !later.before(a) && !a.before(b) && !a.before(new Date(2000)), "before");
        c.check(later.after(a) && !a.after(later) && !a.after(b) && !later.after(new Date(0)), "after");
        Calendar dated = Calendar.getInstance(gmt);
        dated.setTime(new Date(-5));
        c.check(dated.getTime().getTime() == -5 && dated.get(Calendar.MILLISECOND) == 995, "setTime and getTime");
        c.check(Calendar.getInstance().getTimeZone() == TimeZone.getDefault(), "getInstance takes the default zone");
    }

    private static void dates(Checks c) {
        c.check(new Date(77).equals(new Date(77)) && !new Date(77).equals(new Date(78))
                && !new Date(77).equals(null), "Date.equals");
        long big = 0x123456789ABCL;
        c.equal(0x1234 ^ 0x56789ABC, new Date(big).hashCode(), "Date.hashCode");
        c.equal(-1 ^ 0x7FFFFFFF, new Date(0x7FFFFFFFFFFFFFFFL).hashCode(), "hashCode of the largest time");
        Date date = new Date(5);
        date.setTime(6);
        c.check(date.getTime() == 6, "Date.setTime");
        long before = System.currentTimeMillis();
        long now = new Date().getTime();
        c.check(now >= before && now <= System.currentTimeMillis(), "Date() is now");
        c.check(Calendar.getInstance().getTime().getTime() >= before, "a new calendar is now");

        // The default zone of this run is GMT (no zone property).
        c.equal("Thu Jan 01 00:00:00 GMT 1970", new Date(0).toString(), "the epoch");
        c.equal("Wed Dec 31 23:59:59 GMT 1969", new Date(-1).toString(), "just before it");
        for (int i = 0; i < CalendarVectors.CHOSEN.length; i++) {
            c.equal(CalendarVectors.CHOSEN_TEXTS[i], new Date(CalendarVectors.CHOSEN[i]).toString(),
                    "text of chosen instant " + i);
        }
    }

    private CalendarTests() {
    }
}
