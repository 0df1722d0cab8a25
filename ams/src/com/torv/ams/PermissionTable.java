package com.torv.ams;

/**
 * The fixed tables of the protection domains: the 30 permissions and the
 * group of each, the 8 function groups with their text ids and prompt
 * kinds, the domain names and numbers, the built-in default rows and the
 * pairs of groups the user may not allow together.
 */
final class PermissionTable {
    static final String[] PERMISSIONS = {
        "javax.microedition.io.Connector.comm",
        "javax.microedition.io.Connector.sms",
        "javax.microedition.io.Connector.datagram",
        "javax.microedition.io.Connector.datagramreceiver",
        "javax.microedition.io.Connector.http",
        "javax.microedition.io.Connector.https",
        "javax.microedition.location.LandmarkStore.category",
        "javax.microedition.location.LandmarkStore.management",
        "javax.microedition.location.LandmarkStore.read",
        "javax.microedition.location.LandmarkStore.write",
        "javax.microedition.location.Location",
        "javax.microedition.location.Orientation",
        "javax.microedition.location.ProximityListener",
        "javax.microedition.io.Connector.file.read",
        "javax.microedition.io.Connector.file.write",
        "javax.microedition.pim.ContactList.read",
        "javax.microedition.pim.EventList.read",
        "javax.microedition.pim.ToDoList.read",
        "javax.microedition.pim.ContactList.write",
        "javax.microedition.pim.EventList.write",
        "javax.microedition.pim.ToDoList.write",
        "javax.microedition.io.PushRegistry",
        "javax.wireless.messaging.sms.receive",
        "javax.microedition.media.control.RecordControl",
        "javax.microedition.io.Connector.rtsp",
        "javax.wireless.messaging.sms.send",
        "javax.microedition.io.Connector.serversocket",
        "javax.microedition.io.Connector.socket",
        "javax.microedition.io.Connector.ssl",
        "javax.microedition.media.control.VideoControl.getSnapshot",
    };

    static final int[] PERMISSION_GROUPS = {
        2, 3, 5, 5, 5, 5, 1, 1, 1, 1, 1, 1, 1, 6, 7, 6, 6, 6, 7, 7, 7, 0, 3, 4, 5, 3, 5, 5, 5, 4,
    };

    static final int APP_AUTO_INVOCATION = 0;
    static final int LOCAL_CONNECTIVITY = 2;
    static final int MESSAGING = 3;
    static final int MULTIMEDIA_RECORDING = 4;
    static final int NET_ACCESS = 5;

    static final String[] GROUPS = {
        "AppAutoInvocation", "LapiAccess", "LocalConnectivity", "Messaging",
        "MultimediaRecording", "NetAccess", "ReadUserDataAccess", "WriteUserDataAccess",
    };
    static final int[] GROUP_TEXT_IDS = {288, 419, 289, 287, 290, 286, 350, 329};
    static final int[] GROUP_PROMPT_KINDS = {4, 1, 0, 3, 2, 3, 5, 6};
    static final int[] KIND_TEXT_IDS = {150, 420, 293, 149, 151, 351, 330};
    static final int[] PROMPT_TEXT_IDS = {154, 421, 295, 153, 155, 352, 331};

    /** Groups that may not both be 'A': net access against automatic start. */
    static final int[][] EXCLUSIVE_NET = {{NET_ACCESS, APP_AUTO_INVOCATION}};
    /** Recording against messaging, net access and local connections. */
    static final int[][] EXCLUSIVE_RECORDING = {
        {MESSAGING, MULTIMEDIA_RECORDING}, {NET_ACCESS, MULTIMEDIA_RECORDING}, {LOCAL_CONNECTIVITY, MULTIMEDIA_RECORDING},
    };

    private static final String[] ROW_NAMES = {"manufacturer", "operator", "trusted", "untrusted"};
    private static final String[][] ROW_TEXTS = {
        {"A(A)", "A(A)", "A(A)", "A(A)", "A(A)", "A(A)", "A(A)", "A(A)"},
        {"A(A)", "A(A)", "A(A)", "A(A)", "A(A)", "A(A)", "A(A)", "A(A)"},
        {"ANSsOo(S)", "ANSs(S)", "ANSs(S)", "NOo(O)", "ANSs(S)", "ANSsOo(S)", "ANSsOo(O)", "ANSsOo(O)"},
        {"NSsOo(S)", "NOo(O)", "ANSsOo(S)", "NOo(O)", "NSsOo(O)", "NSsOo(S)", "NOo(O)", "NOo(O)"},
    };
    private static final int TRUSTED_ROW = 2;
    private static final int UNTRUSTED_ROW = 3;
    private static int[][] rows;

    /** The index of a permission name, -1 for null or an unknown name. */
    static int indexOf(String permission) {
        if (permission == null) {
            return -1;
        }
        for (int p = 0; p < PERMISSIONS.length; p++) {
            if (PERMISSIONS[p].equals(permission)) {
                return p;
            }
        }
        return -1;
    }

    /** 0 untrusted, 1 trusted, 2 operator, 3 manufacturer, -1 any other name. */
    static int domainNumber(String name) {
        if (name == null || name.equals("untrusted") || name.equals("midp1")) {
            return 0;
        }
        if (name.equals("trusted") || name.equals("tcktrusted")) {
            return 1;
        }
        if (name.startsWith("tck")) {
            return 0;
        }
        if (name.equals("operator")) {
            return 2;
        }
        return name.equals("manufacturer") ? 3 : -1;
    }

    /** A copy of the default row of a domain: its own, else untrusted (0, -1) or trusted (1-3). */
    static synchronized int[] rowFor(String name) {
        if (rows == null) {
            rows = new int[ROW_TEXTS.length][];
            for (int r = 0; r < ROW_TEXTS.length; r++) {
                rows[r] = new int[GROUPS.length];
                for (int g = 0; g < GROUPS.length; g++) {
                    rows[r][g] = PolicyFile.parseCode(ROW_TEXTS[r][g]);
                }
            }
        }
        int row = domainNumber(name) > 0 ? TRUSTED_ROW : UNTRUSTED_ROW;
        for (int r = 0; r < ROW_NAMES.length; r++) {
            if (ROW_NAMES[r].equals(name)) {
                row = r;
            }
        }
        int[] copy = new int[GROUPS.length];
        System.arraycopy(rows[row], 0, copy, 0, copy.length);
        return copy;
    }

    /**
     * The groups (as bits 1 << group) whose current character in chars
     * conflicts with group becoming ch, by the pairs of one set.
     */
    static long conflicts(int[][] pairs, int group, char ch, char[] chars) {
        long found = 0;
        for (int i = 0; i < pairs.length; i++) {
            int a = pairs[i][0];
            int b = pairs[i][1];
            // Every pair conflicts on 'A' against 'A', in either direction.
            if (a == group && ch == 'A' && chars[b] == 'A') {
                found |= 1L << b;
            }
            if (b == group && ch == 'A' && chars[a] == 'A') {
                found |= 1L << a;
            }
        }
        return found;
    }

    private PermissionTable() {
    }
}
