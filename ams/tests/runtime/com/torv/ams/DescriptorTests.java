package com.torv.ams;

import com.torv.test.Checks;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;

/**
 * Descriptor and manifest lines, the key and value rules, the required
 * attributes, the merge of a manifest into a descriptor, entries and
 * versions.
 */
public final class DescriptorTests {
    private static final String VALID_JAD = "MIDlet-Name: Game\nMIDlet-Vendor: Acme\nMIDlet-Version: 1.0\n"
        + "MIDlet-Jar-URL: game.jar\nMIDlet-Jar-Size: 100\n";
    private static final String VALID_MANIFEST = "MIDlet-Name: Game\nMIDlet-Vendor: Acme\nMIDlet-Version: 1.0\n"
        + "MIDlet-1: Game, /icon.png, game.Main\nMicroEdition-Profile: MIDP-2.0\n"
        + "MicroEdition-Configuration: CLDC-1.1\n";

    public static void run() {
        Checks c = new Checks("descriptors");
        try {
            lines(c);
            descriptorRules(c);
            requiredAttributes(c);
            manifestMerge(c);
            entries(c);
            versions(c);
        } catch (IOException e) {
            c.fail("unexpected " + e);
        }
        c.finish();
    }

    static InputStream bytes(String text) throws IOException {
        return new ByteArrayInputStream(text.getBytes("UTF-8"));
    }

    /** A plain table read from text, for the line syntax alone. */
    private static AppDescriptor table(String text) throws IOException {
        AppDescriptor table = new AppDescriptor(false);
        table.parseJad(bytes(text), null);
        return table;
    }

    private static void lines(Checks c) throws IOException {
        AppDescriptor t = table("MIDlet-Name: Game\n Deluxe\nMIDlet-Vendor:  Acme  \r\nA: 1\r 2\rC:3");
        c.equal("GameDeluxe", t.get("MIDlet-Name"), "a line break and one blank continue the line");
        c.equal("Acme", t.get("MIDlet-Vendor"), "blanks around a value are dropped");
        c.equal("12", t.get("A"), "a CR then a blank continues too");
        c.equal("3", t.get("C"), "the last line needs no line break");
        c.equal(4, t.size(), "pairs read");

        t = table("Key: a\r\n  b\n\nK2: x\u001Ay\n\u001A");
        c.equal("a b", t.get("Key"), "only the first blank of a continuation is dropped");
        c.equal("xy", t.get("K2"), "U+001A is dropped");
        c.equal(2, t.size(), "empty lines are skipped");

        StringBuffer longValue = new StringBuffer();
        for (int i = 0; i < 1300; i++) {
            longValue.append((char) ('a' + i % 26));
        }
        t = table("Long: " + longValue + "\nAfter: yes\n");
        c.equal(longValue.toString(), t.get("Long"), "a line longer than the line buffer");
        c.equal("yes", t.get("After"), "the line after a long one");

        AppDescriptor latin = new AppDescriptor(false);
        latin.parseJad(new ByteArrayInputStream(new byte[] {'K', ':', ' ', (byte) 0xE9}), "ISO8859_1");
        c.equal("\u00E9", latin.get("K"), "the charset the caller names decodes the text");
        c.equal("\u00E9", table("K: \u00E9").get("K"), "UTF-8 without a charset");
    }

    /** The reason a descriptor text fails with, 0 when it is read. */
    private static int jadReason(String text) throws IOException {
        try {
            new AppDescriptor(true).parseJad(bytes(text), null);
            return 0;
        } catch (InvalidJadException e) {
            return e.getReason();
        }
    }

    private static void descriptorRules(Checks c) throws IOException {
        Object[] cases = {
            VALID_JAD, new Integer(0),
            VALID_JAD + "Bad Key: x\n", new Integer(28),
            VALID_JAD + "Bad\tKey: x\n", new Integer(28),
            VALID_JAD + "Key(1): x\n", new Integer(28),
            VALID_JAD + "Key=1: x\n", new Integer(28),
            VALID_JAD + "MIDlet-Name : x\n", new Integer(28),
            VALID_JAD + "no colon here\n", new Integer(28),
            VALID_JAD + ": no key\n", new Integer(28),
            VALID_JAD + "Key: a\u0007b\n", new Integer(29),
            VALID_JAD + "Key: a\u007Fb\n", new Integer(29),
            VALID_JAD + "Key: a\tb\n", new Integer(0),
            VALID_JAD + "Key: a\u0007b\nBad Key: x\n", new Integer(29),
            "Bad Key: x\n" + VALID_JAD, new Integer(28),
        };
        for (int i = 0; i < cases.length; i += 2) {
            String text = (String) cases[i];
            c.equal(((Integer) cases[i + 1]).intValue(), jadReason(text), "descriptor reason of case " + i / 2);
        }

        AppDescriptor d = new AppDescriptor(true);
        d.parseJad(bytes(VALID_JAD + "MIDlet-Name: Other\nMIDlet-Permissions: a, b\n"), null);
        c.equal("Game", d.get("MIDlet-Name"), "the first of two equal keys wins");
        c.equal("a, b", d.jadPermissions, "the descriptor's permissions are noted");

        AppDescriptor plain = new AppDescriptor(false);
        plain.parseJad(bytes("Bad Key: x\nGood: y\n"), null);
        c.equal("y", plain.get("Good"), "a plain table reads on past a bad line and throws nothing");
    }

    private static void requiredAttributes(Checks c) throws IOException {
        String[] keys = {"MIDlet-Name", "MIDlet-Vendor", "MIDlet-Version", "MIDlet-Jar-URL", "MIDlet-Jar-Size"};
        int[] reasons = {13, 14, 15, 18, 21};
        for (int i = 0; i < keys.length; i++) {
            for (int empty = 0; empty < 2; empty++) {
                String text = without(VALID_JAD, keys[i]) + (empty == 1 ? keys[i] + ":\n" : "");
                try {
                    new AppDescriptor(true).parseJad(bytes(text), null);
                    c.fail(keys[i] + " missing is accepted");
                } catch (InvalidJadException e) {
                    String what = keys[i] + (empty == 1 ? " empty" : " missing");
                    c.equal(reasons[i], e.getReason(), what);
                    c.equal(keys[i], e.getExtraData(), what + " names the key");
                }
            }
        }
        c.equal(13, jadReason("MIDlet-Vendor: x\n"), "the first missing key in table order decides");
    }

    /** text without the line of key. */
    private static String without(String text, String key) {
        int start = text.indexOf(key + ":");
        int end = text.indexOf('\n', start) + 1;
        return text.substring(0, start) + text.substring(end);
    }

    /** A descriptor read from jad with manifest merged in; the merge's result in result[0]. */
    private static AppDescriptor merged(String jad, String manifest, int[] result) throws IOException {
        AppDescriptor d = new AppDescriptor(true);
        d.parseJad(bytes(jad), null);
        result[0] = d.parseManifest(bytes(manifest));
        return d;
    }

    /** The merge's result, or the reason it threw. */
    private static int merge(String jad, String manifest) throws IOException {
        int[] result = new int[1];
        try {
            merged(jad, manifest, result);
        } catch (InvalidJadException e) {
            return e.getReason();
        }
        return result[0];
    }

    private static void manifestMerge(Checks c) throws IOException {
        String signed = VALID_JAD + "MIDlet-Jar-RSA-SHA1: c2lnbg==\n";
        String[] cases = {
            VALID_JAD, VALID_MANIFEST, "0",
            VALID_JAD, VALID_MANIFEST + "Bad Key: x\n", "28",
            VALID_JAD, VALID_MANIFEST + "Key: a\u0007b\n", "0",
            VALID_JAD, VALID_MANIFEST + "Key(1): x\n", "28",
            VALID_JAD, "MIDlet-Name: Other\n" + VALID_MANIFEST, "25",
            VALID_JAD, "MIDlet-Version: 1.0.0\n" + VALID_MANIFEST, "0",
            VALID_JAD, "MIDlet-Version: 1.0.1\n" + VALID_MANIFEST, "26",
            VALID_JAD, "MIDlet-Version: x\n" + VALID_MANIFEST, "26",
            VALID_JAD, "MIDlet-Vendor: Other\n" + VALID_MANIFEST, "27",
            VALID_JAD, without(VALID_MANIFEST, "MIDlet-Vendor"), "14",
            VALID_JAD, without(VALID_MANIFEST, "MIDlet-Name"), "13",
            VALID_JAD, without(VALID_MANIFEST, "MIDlet-Version"), "15",
            VALID_JAD, without(VALID_MANIFEST, "MIDlet-1"), "80",
            VALID_JAD, without(VALID_MANIFEST, "MicroEdition-Profile"), "42",
            VALID_JAD, without(VALID_MANIFEST, "MicroEdition-Configuration"), "41",
            VALID_JAD + "MIDlet-1: Game, , game.Main\n", without(VALID_MANIFEST, "MIDlet-1"), "0",
            VALID_JAD + "Extra: jad\n", VALID_MANIFEST + "Extra: manifest\n", "0",
            signed, VALID_MANIFEST + "Extra: manifest\n", "0",
            signed + "Extra: jad\n", VALID_MANIFEST + "Extra: manifest\n", "53",
            signed + "Extra: same\n", VALID_MANIFEST + "Extra: same\n", "0",
            VALID_JAD + "MIDlet-Permissions: a, b\n", VALID_MANIFEST + "MIDlet-Permissions: b,a,\n", "0",
            VALID_JAD + "MIDlet-Permissions: a, b\n", VALID_MANIFEST + "MIDlet-Permissions: a\n", "53",
            VALID_JAD + "MIDlet-Permissions: a, b\n", VALID_MANIFEST + "MIDlet-Permissions: a, c\n", "53",
            VALID_JAD + "MIDlet-Permissions: a\n", VALID_MANIFEST, "0",
            signed + "MIDlet-Permissions: a\n", VALID_MANIFEST, "53",
            signed + "MIDlet-Permissions-Opt: a\n", VALID_MANIFEST, "53",
        };
        for (int i = 0; i < cases.length; i += 3) {
            c.equal(Integer.parseInt(cases[i + 2]), merge(cases[i], cases[i + 1]), "merge case " + i / 3);
        }

        int[] result = new int[1];
        AppDescriptor d = merged(VALID_JAD + "Extra: jad\n", VALID_MANIFEST + "Extra: manifest\nOwn: m\n", result);
        c.equal("jad", d.get("Extra"), "an unsigned descriptor keeps its own value");
        c.equal("m", d.get("Own"), "the manifest adds what the descriptor lacks");
        c.equal("Game, /icon.png, game.Main", d.get("MIDlet-1"), "the manifest's entry is merged");
        c.check(d.manifestIdentity == null, "the identity record is dropped after the merge");
        try {
            merged(VALID_JAD, without(VALID_MANIFEST, "MIDlet-Vendor"), result);
            c.fail("a manifest without a vendor is accepted");
        } catch (InvalidJadException e) {
            c.equal("MIDlet-Vendor", e.getExtraData(), "the missing identity key is named");
        }

        // An archive alone: its manifest into a fresh table.
        AppDescriptor archive = new AppDescriptor(true);
        c.equal(0, archive.parseManifest(bytes(VALID_MANIFEST)), "an archive's manifest alone");
        c.equal("Acme", archive.get("MIDlet-Vendor"), "the archive's manifest fills the table");
        c.equal(6, archive.size(), "every manifest pair is put");
    }

    private static void entries(Checks c) {
        String[] cases = {
            "Game, /icon.png, game.Main, extra", "Game", "/icon.png", "game.Main",
            " Game ,, game.Main ", "Game", "", "game.Main",
            "Game", "Game", null, null,
            "Game, /icon.png", "Game", "/icon.png", null,
            "Game,,", "Game", "", "",
        };
        for (int i = 0; i < cases.length; i += 4) {
            String[] fields = AppDescriptor.entryFields(cases[i]);
            boolean same = fields.length == 3;
            for (int f = 0; same && f < 3; f++) {
                String expected = cases[i + 1 + f];
                same = expected == null ? fields[f] == null : expected.equals(fields[f]);
            }
            c.check(same, "entry fields of \"" + cases[i] + "\"");
        }
    }

    private static void versions(Checks c) {
        String[] compare = {
            "1.0.0", "1.0", "0",
            "1.0.1", "1.0", "1",
            "1.2", "1.10", "-1",
            "2", "1.9.9", "1",
            "1.2.3.4", "1.2.3.9", "0",
            null, null, "0",
            null, "1", "-1",
            "1", null, "1",
        };
        for (int i = 0; i < compare.length; i += 3) {
            c.equal(Integer.parseInt(compare[i + 2]), AppDescriptor.compareVersions(compare[i], compare[i + 1]),
                "compareVersions(" + compare[i] + ", " + compare[i + 1] + ")");
        }
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                AppDescriptor.compareVersions("1.x", "1.0");
            }
        }) instanceof NumberFormatException, "a part that is not a number cannot be compared");

        String[] good = {"1", "1.2", "1.2.3", "0.0.0", "10.20.30"};
        String[] bad = {"", "1.", ".1", "1..2", "1.2.3.4", "a", "1.-2", "1.2.", " 1"};
        for (int i = 0; i < good.length; i++) {
            c.check(validates(good[i]), "version \"" + good[i] + "\" is valid");
        }
        for (int i = 0; i < bad.length; i++) {
            c.check(!validates(bad[i]), "version \"" + bad[i] + "\" is refused");
        }
    }

    private static boolean validates(String version) {
        try {
            AppDescriptor.validateVersion(version);
            return true;
        } catch (NumberFormatException e) {
            return false;
        }
    }

    private DescriptorTests() {
    }
}
