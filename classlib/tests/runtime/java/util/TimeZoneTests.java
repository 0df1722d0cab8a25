package java.util;

import com.torv.test.Checks;

/** Zone IDs, the named GMT zone, the default zone and the offset checks. Runs inside the runtime. */
public final class TimeZoneTests {
    /** IDs of custom zones, the ID each gets and its offset in minutes. */
    private static final String[][] CUSTOM = {
        {"GMT+5", "GMT+05:00"}, {"GMT+05", "GMT+05:00"}, {"GMT-0530", "GMT-05:30"}, {"GMT-530", "GMT-05:30"},
        {"GMT-5:30", "GMT-05:30"}, {"GMT-05:30", "GMT-05:30"}, {"GMT+123", "GMT+01:23"}, {"GMT+1:05", "GMT+01:05"},
        {"GMT+23:59", "GMT+23:59"}, {"GMT-2359", "GMT-23:59"}, {"GMT+0", "GMT+00:00"}, {"GMT-00", "GMT+00:00"},
        {"GMT+00:01", "GMT+00:01"},
    };
    private static final int[] CUSTOM_MINUTES = {300, 300, -330, -330, -330, -330, 83, 65, 1439, -1439, 0, 0, 1};
    /** IDs that are neither named nor custom: each gives the named GMT zone. */
    private static final String[] NOT_ZONES = {
        "GMT+24", "GMT+5:60", "GMT+5:3", "UTC", "gmt+5", "GMT*5", "GMT 5", "GMT+", "GMT+5:", "GMT+:30", "GMT+12345",
        "GMT+5:30x", "GMT+ab", "GMT+-5", "GMT++5", "GMT+05:3a", "GMT+5:-3", "",
    };

    public static int run() {
        Checks c = new Checks("time zones");
        ids(c);
        named(c);
        offsets(c);
        return c.finish();
    }

    private static void ids(Checks c) {
        for (int i = 0; i < CUSTOM.length; i++) {
            TimeZone zone = TimeZone.getTimeZone(CUSTOM[i][0]);
            c.equal(CUSTOM[i][1], zone.getID(), "ID of " + CUSTOM[i][0]);
            c.equal(CUSTOM_MINUTES[i] * 60000, zone.getRawOffset(), "offset of " + CUSTOM[i][0]);
            c.check(zone != TimeZone.getTimeZone("GMT") && !zone.useDaylightTime(), CUSTOM[i][0] + " is a custom zone");
        }
        c.check(TimeZone.getTimeZone("GMT+5") != TimeZone.getTimeZone("GMT+5"), "each custom zone is new");
        TimeZone gmt = TimeZone.getTimeZone("GMT");
        for (int i = 0; i < NOT_ZONES.length; i++) {
            c.check(TimeZone.getTimeZone(NOT_ZONES[i]) == gmt, "\"" + NOT_ZONES[i] + "\" gives the GMT zone");
        }
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() {
                TimeZone.getTimeZone(null);
            }
        }, "getTimeZone(null)");
    }

    private static void named(Checks c) {
        TimeZone gmt = TimeZone.getTimeZone("GMT");
        c.check(gmt == TimeZone.getTimeZone("GMT"), "one named GMT zone");
        c.equal("GMT", gmt.getID(), "its ID");
        c.equal(0, gmt.getRawOffset(), "its offset");
        c.check(!gmt.useDaylightTime(), "no daylight saving");
        String[] ids = TimeZone.getAvailableIDs();
        c.check(ids.length == 1 && "GMT".equals(ids[0]), "the available IDs");
        // This run has no zone property.
        c.check(TimeZone.getDefault() == gmt, "the default zone is GMT");
        c.check(TimeZone.getDefault() == TimeZone.getDefault(), "the default zone is kept");
        TimeZone plain = new TimeZone() {
            public int getOffset(int era, int year, int month, int day, int dayOfWeek, int millis) {
                return 0;
            }

            public int getRawOffset() {
                return 0;
            }

            public boolean useDaylightTime() {
                return false;
            }
        };
        c.check(plain.getID() == null, "a zone of its own has no ID");
    }

    private static Throwable offsetOf(final TimeZone zone, final int era, final int month, final int day,
            final int dayOfWeek, final int millis) {
        return Checks.thrown(new Checks.Attempt() {
            public void run() {
                zone.getOffset(era, 1999, month, day, dayOfWeek, millis);
            }
        });
    }

    private static void offsets(Checks c) {
        TimeZone zone = TimeZone.getTimeZone("GMT-8");
        c.equal(-28800000, zone.getOffset(1, 2024, Calendar.JULY, 15, Calendar.MONDAY, 0), "a summer day");
        c.equal(-28800000, zone.getOffset(0, -5, Calendar.FEBRUARY, 29, Calendar.SATURDAY, 86399999),
                "29 February of any year, the last millisecond");
        int[] months = {12, -1};
        for (int i = 0; i < months.length; i++) {
            Throwable t = offsetOf(zone, 1, months[i], 1, 1, 0);
            c.check(t instanceof IllegalArgumentException && ("Illegal month " + months[i]).equals(t.getMessage()),
                    "month " + months[i] + " names itself");
        }
        // era, month, day, day of week, millis: each row has one argument out of range.
        int[][] bad = {
            {2, 0, 1, 1, 0}, {-1, 0, 1, 1, 0}, {1, 1, 30, 1, 0}, {1, 3, 31, 1, 0}, {1, 0, 0, 1, 0}, {1, 0, 32, 1, 0},
            {1, 0, 1, 0, 0}, {1, 0, 1, 8, 0}, {1, 0, 1, 1, -1}, {1, 0, 1, 1, 86400000},
        };
        for (int i = 0; i < bad.length; i++) {
            Throwable t = offsetOf(zone, bad[i][0], bad[i][1], bad[i][2], bad[i][3], bad[i][4]);
            c.check(t instanceof IllegalArgumentException && t.getMessage() == null, "bad getOffset row " + i);
        }
    }

    private TimeZoneTests() {
    }
}
