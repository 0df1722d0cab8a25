package com.torv.tools.imagebuilder;

/**
 * The image's built-in system properties: the defaults every property lookup
 * falls back to. They are stored as a String[16][]: bucket b holds the
 * key/value pairs whose key's String.hashCode AND 15 is b, as one String[]
 * of key, value, key, value...; an empty bucket is null.
 */
final class BuiltinProperties {
    static final int BUCKETS = 16;

    static final String[][] PAIRS = {
        {"microedition.smartcardslots", "0C"},
        {"supports.mixing", "true"},
        {"ProximityListener.interval", "5000"},
        {"microedition.configuration", "CLDC-1.1"},
        {"Ams.local-install-dir", "/LocalInstall/"},
        {"microedition.io.file.FileConnection.version", "1.0"},
        {"file.separator", "/"},
        {"microedition.location.version", "1.0"},
        {"supports.audio.capture", "false"},
        {"supports.recording", "false"},
        {"microedition.platform", "Torv-Quickfold"},
        {"microedition.encoding", "ISO-8859-1"},
        {"microedition.m3g.version", "1.1"},
        {"LandmarkStore.dir", "/location/"},
        {"supports.video.capture", "false"},
        {"File.basedir", "/Installed/"},
        {"com.torv.midp.MIDPToolkit", "com.torv.midp.DevSimMidpToolkit"},
        {"microedition.jtwi.version", "1.0"},
        {"microedition.media.version", "1.1"},
        {"microedition.pim.version", "1.0"},
        {"microedition.profiles", "MIDP-2.0"},
        {"microedition.locale", "en-GB"},
        {"wireless.messaging.version", "1.1"},
        {"Ams.pending-install-dir", "/PendingInstall/"},
    };

    /** The pairs of each bucket, in table order, as key, value, key, value... */
    static String[][] buckets() {
        String[][] buckets = new String[BUCKETS][];
        for (String[] pair : PAIRS) {
            int b = pair[0].hashCode() & (BUCKETS - 1);
            String[] old = buckets[b] == null ? new String[0] : buckets[b];
            String[] grown = java.util.Arrays.copyOf(old, old.length + 2);
            grown[old.length] = pair[0];
            grown[old.length + 1] = pair[1];
            buckets[b] = grown;
        }
        return buckets;
    }

    private BuiltinProperties() {
    }
}
