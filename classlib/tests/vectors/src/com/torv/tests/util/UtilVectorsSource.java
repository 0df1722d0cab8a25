package com.torv.tests.util;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Calendar;
import java.util.GregorianCalendar;
import java.util.List;
import java.util.Random;
import java.util.SimpleTimeZone;

/**
 * Writes the JDK's answers for the in-runtime tests of java.util's dates and
 * random numbers as CLDC source of package java.util:
 *
 * <ul>
 * <li>CalendarVectors: the fields GregorianCalendar gives for a list of
 * chosen instants, and for a long sample of pseudo-random instants over
 * +-10 000 years, in blocks of one zone offset each, one hash per block of
 * the fields and one of the times GregorianCalendar computes back from
 * those fields, some moved out of their ranges (leniently). The sample's
 * generator and the hash are written into the class too, as the same
 * arithmetic this tool uses ({@link #step}, {@link #mix}).
 * <li>RandomVectors: java.util.Random(42)'s draws for every method, the
 * first three of each and one hash per thousand draws.
 * </ul>
 *
 * Fields are listed in the order YEAR (astronomical: 0 is 1 BC), MONTH,
 * DATE, DAY_OF_WEEK, HOUR_OF_DAY, HOUR, AM_PM, MINUTE, SECOND, MILLISECOND.
 *
 * Usage: utilvectors out-dir source-list instants-per-block blocks
 */
public final class UtilVectorsSource {
    static final long SPAN = 10000L * 36525 / 100 * 86400000L;
    static final long SAMPLE_SEED = 0x2545F4914F6CDD1DL;
    /** Zone offsets in minutes, one block after the other in turn. */
    static final int[] ZONE_MINUTES = {0, 330, 0, -480, 0, 765, 0, -59};
    static final int DRAWS = 10000;
    static final int DRAWS_PER_HASH = 1000;
    /** Bounds of nextInt(n): powers of two, small, and ones with many rejected draws. */
    static final int[] BOUNDS = {16, 1, 1 << 30, 7, 1000, 0x40000001, 0x7FFFFFFF};

    private final StringBuilder out = new StringBuilder();

    public static void main(String[] args) throws IOException {
        Path dir = Path.of(args[0]);
        int perBlock = Integer.parseInt(args[2]);
        int blocks = Integer.parseInt(args[3]);
        Path pkg = dir.resolve("java/util");
        Files.createDirectories(pkg);
        List<String> files = new ArrayList<>();
        Path calendar = pkg.resolve("CalendarVectors.java");
        Files.writeString(calendar, new UtilVectorsSource().calendarVectors(perBlock, blocks));
        files.add(calendar.toString());
        Path random = pkg.resolve("RandomVectors.java");
        Files.writeString(random, new UtilVectorsSource().randomVectors());
        files.add(random.toString());
        Files.write(Path.of(args[1]), files);
    }

    // The sample's generator and hash; CalendarVectors repeats them as text.

    static long step(long x) {
        return x * 6364136223846793005L + 1442695040888963407L;
    }

    static long instant(long x) {
        return (x >> 11) % SPAN;
    }

    static int mix(int h, int v) {
        return (h ^ v) * 0x01000193;
    }

    private static final String SAMPLE_CODE = """
                /** The generator's next state. */
                static long step(long x) {
                    return x * 6364136223846793005L + 1442695040888963407L;
                }

                /** The instant a state stands for. */
                static long instant(long x) {
                    return (x >> 11) % SPAN;
                }

                /** One more value into a hash. */
                static int mix(int h, int v) {
                    return (h ^ v) * 0x01000193;
                }
            """;

    /** Whether the time back from the sample's fields moves them: never within four years of 1582. */
    static boolean lenient(int year) {
        return year < 1578 || year > 1586;
    }

    private static final String LENIENT_CODE = """
                /** Whether the time back from the fields moves them out of range (never near the calendar change). */
                static boolean lenient(int year) {
                    return year < 1578 || year > 1586;
                }
            """;

    static GregorianCalendar calendar(int zoneMinutes) {
        GregorianCalendar c = new GregorianCalendar(new SimpleTimeZone(zoneMinutes * 60000, "sample"));
        c.clear();
        return c;
    }

    static int[] fields(GregorianCalendar c, long time) {
        c.setTimeInMillis(time);
        int year = c.get(Calendar.ERA) == GregorianCalendar.BC ? 1 - c.get(Calendar.YEAR) : c.get(Calendar.YEAR);
        return new int[] {year, c.get(Calendar.MONTH), c.get(Calendar.DATE), c.get(Calendar.DAY_OF_WEEK),
            c.get(Calendar.HOUR_OF_DAY), c.get(Calendar.HOUR), c.get(Calendar.AM_PM), c.get(Calendar.MINUTE),
            c.get(Calendar.SECOND), c.get(Calendar.MILLISECOND)};
    }

    /**
     * The time of the fields year, month, date, hour of day, minute, second,
     * millisecond (any values, read leniently).
     */
    static long timeOf(int zoneMinutes, int[] f) {
        GregorianCalendar c = calendar(zoneMinutes);
        c.set(Calendar.ERA, GregorianCalendar.AD);
        c.set(Calendar.YEAR, f[0]);
        c.set(Calendar.MONTH, f[1]);
        c.set(Calendar.DATE, f[2]);
        c.set(Calendar.HOUR_OF_DAY, f[3]);
        c.set(Calendar.MINUTE, f[4]);
        c.set(Calendar.SECOND, f[5]);
        c.set(Calendar.MILLISECOND, f[6]);
        return c.getTimeInMillis();
    }

    /**
     * The fields set for the time back from a sample's fields f (in the
     * order of {@link #fields}), moved by the bits of the state x when lenient.
     */
    static int[] moved(int[] f, long x) {
        int[] m = {f[0], f[1], f[2], f[4], f[7], f[8], f[9]};
        if (lenient(f[0])) {
            m[1] += (int) ((x >>> 8) % 61) - 30;
            m[2] += (int) ((x >>> 16) % 121) - 60;
            m[3] += (int) ((x >>> 24) % 61) - 30;
            m[4] += (int) ((x >>> 32) % 181) - 90;
        }
        return m;
    }

    private static final String MOVED_CODE = """
                /** The fields set for the time back from a sample's fields f, moved by the bits of the state x when lenient. */
                static int[] moved(int[] f, long x) {
                    int[] m = {f[0], f[1], f[2], f[4], f[7], f[8], f[9]};
                    if (lenient(f[0])) {
                        m[1] += (int) ((x >>> 8) % 61) - 30;
                        m[2] += (int) ((x >>> 16) % 121) - 60;
                        m[3] += (int) ((x >>> 24) % 61) - 30;
                        m[4] += (int) ((x >>> 32) % 181) - 90;
                    }
                    return m;
                }
            """;

    /** Instants worth naming: the epoch, the calendar change, year 1, leap days, the sample's ends. */
    static long[] chosenInstants() {
        long day = 86400000L;
        return new long[] {0, -1, 1, day - 1, day, -day, -141427 * day, -141427 * day - 1, -141428 * day,
            -719164 * day, -719164 * day - 1, -719528 * day, 951782400000L, 951868800000L - 1, 4107542400000L,
            -2208988800000L, 946684799999L, 253402300799999L, -62135596800001L, SPAN - 1, -SPAN + 1,
            1L << 40, -(1L << 40), 1234567890123L};
    }

    static String dateText(int[] f) {
        String days = "SunMonTueWedThuFriSat";
        String months = "JanFebMarAprMayJunJulAugSepOctNovDec";
        return String.format("%s %s %02d %02d:%02d:%02d GMT %d", days.substring(3 * f[3] - 3, 3 * f[3]),
            months.substring(3 * f[1], 3 * f[1] + 3), f[2], f[4], f[7], f[8], Math.abs(f[0]));
    }

    String calendarVectors(int perBlock, int blocks) {
        line("package java.util;");
        line("");
        line("/** Generated by the host tool utilvectors from the JDK's GregorianCalendar; do not edit. */");
        line("final class CalendarVectors {");
        line("    /** The sample's span: instants lie strictly between -SPAN and SPAN milliseconds. */");
        line("    static final long SPAN = " + SPAN + "L;");
        line("    static final long SAMPLE_SEED = " + SAMPLE_SEED + "L;");
        line("    static final int PER_BLOCK = " + perBlock + ";");
        line("    static final int BLOCKS = " + blocks + ";");
        intArray("ZONE_MINUTES", ZONE_MINUTES);
        long[] chosen = chosenInstants();
        longArray("CHOSEN", chosen);
        line("    /** The GMT fields of CHOSEN (YEAR, MONTH, DATE, DAY_OF_WEEK, HOUR_OF_DAY, HOUR, AM_PM, MINUTE, SECOND, MILLISECOND). */");
        line("    static final int[][] CHOSEN_FIELDS = {");
        GregorianCalendar gmt = calendar(0);
        for (long t : chosen) {
            int[] f = fields(gmt, t);
            if (timeOf(0, new int[] {f[0], f[1], f[2], f[4], f[7], f[8], f[9]}) != t) {
                throw new IllegalStateException("no round trip for " + t);
            }
            line("        " + ints(f) + ",");
        }
        line("    };");
        line("    /** CHOSEN as Date.toString writes them in GMT: the year without its sign. */");
        line("    static final String[] CHOSEN_TEXTS = {");
        for (long t : chosen) {
            line("        \"" + dateText(fields(gmt, t)) + "\",");
        }
        line("    };");
        int[] fieldHashes = new int[blocks];
        int[] timeHashes = new int[blocks];
        long x = SAMPLE_SEED;
        for (int b = 0; b < blocks; b++) {
            int zone = ZONE_MINUTES[b % ZONE_MINUTES.length];
            GregorianCalendar c = calendar(zone);
            int fh = 0;
            int th = 0;
            for (int i = 0; i < perBlock; i++) {
                x = step(x);
                int[] f = fields(c, instant(x));
                for (int v : f) {
                    fh = mix(fh, v);
                }
                long back = timeOf(zone, moved(f, x));
                th = mix(mix(th, (int) back), (int) (back >>> 32));
            }
            fieldHashes[b] = fh;
            timeHashes[b] = th;
        }
        line("    /** Per block, the hash of every instant's fields in order. */");
        intArray("FIELD_HASHES", fieldHashes);
        line("    /** Per block, the hash of the low and high words of every time computed back. */");
        intArray("TIME_HASHES", timeHashes);
        line("");
        out.append(SAMPLE_CODE).append('\n').append(LENIENT_CODE).append('\n').append(MOVED_CODE).append('\n');
        line("    private CalendarVectors() {");
        line("    }");
        line("}");
        return out.toString();
    }

    /** One method's draws: the first three as text, and the hashes. */
    private interface Draw {
        long next(Random r);
    }

    String randomVectors() {
        line("package java.util;");
        line("");
        line("/**");
        line(" * Generated by the host tool utilvectors from the JDK's java.util.Random(42); do not edit.");
        line(" * Each method draws " + DRAWS + " times from a fresh generator; floats are given as");
        line(" * f * 2^24 and doubles as d * 2^53, both exact integers.");
        line(" */");
        line("final class RandomVectors {");
        line("    static final int DRAWS = " + DRAWS + ";");
        line("    static final int DRAWS_PER_HASH = " + DRAWS_PER_HASH + ";");
        intArray("BOUNDS", BOUNDS);
        List<String> names = new ArrayList<>();
        List<Draw> draws = new ArrayList<>();
        names.add("nextInt()");
        draws.add(Random::nextInt);
        names.add("nextLong()");
        draws.add(Random::nextLong);
        names.add("nextFloat()");
        draws.add(r -> (long) (r.nextFloat() * 16777216f));
        names.add("nextDouble()");
        draws.add(r -> (long) (r.nextDouble() * 9007199254740992.0));
        for (int n : BOUNDS) {
            names.add("nextInt(" + n + ")");
            draws.add(r -> r.nextInt(n));
        }
        // Every method in turn on one generator, reseeded half-way.
        names.add("mixed");
        int[] turn = {0};
        draws.add(r -> {
            int k = turn[0]++;
            if (k == DRAWS / 2) {
                r.setSeed(-7);
            }
            switch (k % 5) {
                case 0: return r.nextInt();
                case 1: return r.nextLong();
                case 2: return (long) (r.nextFloat() * 16777216f);
                case 3: return (long) (r.nextDouble() * 9007199254740992.0);
                default: return r.nextInt(BOUNDS[k % BOUNDS.length]);
            }
        });
        line("    /** The sequences, in the order the test draws them. */");
        line("    static final String[] NAMES = {");
        for (String name : names) {
            line("        \"" + name + "\",");
        }
        line("    };");
        line("    /** The first three draws of each. */");
        line("    static final long[][] FIRST = {");
        StringBuilder hashes = new StringBuilder();
        for (Draw draw : draws) {
            Random r = new Random(42);
            long[] first = new long[3];
            int[] blockHashes = new int[DRAWS / DRAWS_PER_HASH];
            int h = 0;
            for (int i = 0; i < DRAWS; i++) {
                long v = draw.next(r);
                if (i < 3) {
                    first[i] = v;
                }
                h = mix(mix(h, (int) v), (int) (v >>> 32));
                if ((i + 1) % DRAWS_PER_HASH == 0) {
                    blockHashes[i / DRAWS_PER_HASH] = h;
                    h = 0;
                }
            }
            line("        {" + first[0] + "L, " + first[1] + "L, " + first[2] + "L},");
            hashes.append("        ").append(ints(blockHashes)).append(",\n");
        }
        line("    };");
        line("    /** Per sequence, the hash of the low and high words of each thousand draws. */");
        line("    static final int[][] HASHES = {");
        out.append(hashes);
        line("    };");
        line("");
        line("    /** One more value into a hash. */");
        line("    static int mix(int h, int v) {");
        line("        return (h ^ v) * 0x01000193;");
        line("    }");
        line("");
        line("    private RandomVectors() {");
        line("    }");
        line("}");
        return out.toString();
    }

    private void line(String text) {
        out.append(text).append('\n');
    }

    private static String ints(int[] values) {
        StringBuilder b = new StringBuilder("{");
        for (int i = 0; i < values.length; i++) {
            b.append(i == 0 ? "" : ", ").append(values[i]);
        }
        return b.append('}').toString();
    }

    private void intArray(String name, int[] values) {
        line("    static final int[] " + name + " = " + ints(values) + ";");
    }

    private void longArray(String name, long[] values) {
        StringBuilder b = new StringBuilder("    static final long[] " + name + " = {");
        for (int i = 0; i < values.length; i++) {
            b.append(i == 0 ? "" : ", ").append(values[i]).append('L');
        }
        line(b.append("};").toString());
    }
}
