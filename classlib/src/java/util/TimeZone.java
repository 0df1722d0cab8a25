package java.util;

/**
 * A time zone: an offset from GMT, possibly with daylight saving. The zones
 * known by name are in NAMED (only "GMT"); every other zone is a custom
 * offset written "GMT", a sign, one or two hour digits and optional
 * minutes, with or without a colon ("GMT+5", "GMT-0530", "GMT+05:30").
 */
public abstract class TimeZone {
    /** The system property that names the default zone. */
    private static final String DEFAULT_PROPERTY = "com.torv.system.timezone";

    /** The zones known by name; getTimeZone and getAvailableIDs both read it. */
    private static final TimeZone[] NAMED;
    private static TimeZone gmt;
    private static TimeZone defaultZone;
    private static String[] availableIds;

    static {
        NAMED = new TimeZone[1];
        NAMED[0] = new FixedOffsetTimeZone("GMT", 0);
    }

    public TimeZone() {
    }

    /**
     * The offset from GMT in milliseconds, daylight saving included, at the
     * given local date (era 0 BC or 1 AD, month 0..11, dayOfWeek 1..7,
     * millis since local midnight).
     */
    public abstract int getOffset(int era, int year, int month, int day, int dayOfWeek, int millis);

    /** The offset from GMT in milliseconds without daylight saving. */
    public abstract int getRawOffset();

    public abstract boolean useDaylightTime();

    /** The zone's ID; null here, only subclasses have IDs. */
    public String getID() {
        return null;
    }

    /**
     * The named zone with that ID, else the custom zone the ID spells, else
     * the GMT zone; never null. NullPointerException for a null ID.
     */
    public static synchronized TimeZone getTimeZone(String id) {
        for (int i = 0; i < NAMED.length; i++) {
            String name = NAMED[i].getID();
            if (name != null && name.equals(id)) {
                return NAMED[i];
            }
        }
        int offset = ZoneIdParser.offsetMinutes(id);
        if (offset == ZoneIdParser.INVALID) {
            if (gmt == null) {
                gmt = getTimeZone("GMT");
            }
            return gmt;
        }
        return new FixedOffsetTimeZone(null, offset);
    }

    /** The zone the system property names, or GMT without it; chosen once. */
    public static synchronized TimeZone getDefault() {
        if (defaultZone == null) {
            String id = System.getProperty(DEFAULT_PROPERTY);
            defaultZone = getTimeZone(id != null ? id : "GMT");
        }
        return defaultZone;
    }

    /** The IDs of the zones known by name. */
    public static synchronized String[] getAvailableIDs() {
        if (availableIds == null) {
            String[] ids = new String[NAMED.length];
            for (int i = 0; i < ids.length; i++) {
                ids[i] = NAMED[i].getID();
            }
            availableIds = ids;
        }
        return availableIds;
    }
}
