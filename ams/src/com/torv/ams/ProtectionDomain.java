package com.torv.ams;

import com.torv.i18n.AmsText;
import java.io.IOException;

/**
 * The permissions of one suite: for each of 30 permissions and each of 8
 * function groups a level code, built from the domain's row of defaults,
 * then the device policy ("policy.utf", PolicyFile), then the user's
 * remembered answers (the characters stored with the suite).
 *
 * A level code is a signed 16-bit value:
 *
 *   bit 15   undecided: the user is asked; without it bits 0-2 decide
 *   bit 9    fixed: the user can never change it
 *   bits 3-8 the answers the user may give: 3 o, 4 O, 5 s, 6 S, 7 N, 8 A
 *   bits 0-2 the current level: 0 N never, 1 s denied for the session,
 *            2 o denied once, 3 O allowed once, 4 S allowed for the
 *            session, 5 A always
 *
 * User characters: 'D' the domain's code, 'A' always, 'N' never, 'M'
 * allowed and fixed, 'X' not granted and fixed, 'S', 's' and 'P' leave
 * the code; anything else denies. A stored answer never reaches beyond
 * what the code lets the user choose: an 'A' or 'M' the code does not
 * offer, and an 'N' it does not offer, fall back to 'D'.
 */
public final class ProtectionDomain {
    public static final int UNDECIDED = 0x8000;
    public static final int FIXED = 0x200;
    public static final int LEVEL_MASK = 7;
    public static final int ANSWER_MASK = 0x1f8;
    static final int ANSWER_o = 1 << 3;
    static final int ANSWER_O = 1 << 4;
    static final int ANSWER_s = 1 << 5;
    static final int ANSWER_S = 1 << 6;
    static final int ANSWER_N = 1 << 7;
    static final int ANSWER_A = 1 << 8;
    /** Always allowed, and the user cannot change it ("M"). */
    public static final int ALLOWED_FIXED = FIXED | ANSWER_A | 5;
    /** Not granted, and the user cannot change it ("X"). */
    public static final int NOT_GRANTED_FIXED = FIXED | ANSWER_N;

    public static final int MESSAGING = 3;
    static final int PERMISSION_COUNT = PermissionTable.PERMISSIONS.length;
    static final int GROUP_COUNT = PermissionTable.GROUPS.length;

    int[] permissionCodes = new int[PERMISSION_COUNT];
    int[] groupCodes = new int[GROUP_COUNT];
    final String name;
    boolean policyLoaded;
    boolean userApplied;
    char[] permissionChars = new char[PERMISSION_COUNT];
    char[] groupChars = new char[GROUP_COUNT];
    /** Permissions the suite asked for during installation; null outside it. */
    boolean[] requested;

    /** The domain name with the stored permission and group characters (null: all 'D'). */
    public ProtectionDomain(String name, String permissionText, String groupText) {
        this.name = name;
        int[] row = PermissionTable.rowFor(name);
        for (int g = 0; g < GROUP_COUNT; g++) {
            groupCodes[g] = row[g];
            groupChars[g] = 'D';
        }
        for (int p = 0; p < PERMISSION_COUNT; p++) {
            permissionCodes[p] = row[PermissionTable.PERMISSION_GROUPS[p]];
            permissionChars[p] = 'D';
        }
        copyChars(permissionText, permissionChars);
        copyChars(groupText, groupChars);
        policyLoaded = name == null;
    }

    public String getName() {
        return name;
    }

    /** The permission's level code; SecurityException for an unknown name. */
    public int getPermissionCode(String permission) {
        int p = permissionIndex(permission);
        ensureReady();
        return permissionCodes[p];
    }

    public int getGroupCode(int group) {
        checkGroup(group);
        ensureReady();
        return groupCodes[group];
    }

    /** The 30 permission characters, as stored with the suite. */
    public String permissionText() {
        ensureReady();
        return new String(permissionChars);
    }

    /** The 8 group characters, as stored with the suite. */
    public String groupText() {
        ensureReady();
        return new String(groupChars);
    }

    private void ensureReady() {
        if (!policyLoaded) {
            PolicyFile.apply(this);
            policyLoaded = true;
        }
        if (!userApplied) {
            userApplied = true;
            for (int p = 0; p < PERMISSION_COUNT; p++) {
                permissionCodes[p] = applyChar(permissionChars, p, permissionCodes[p]);
            }
            for (int g = 0; g < GROUP_COUNT; g++) {
                groupCodes[g] = applyChar(groupChars, g, groupCodes[g]);
            }
        }
    }

    /** The code that character chars[i] makes of code; a character the code does not offer becomes 'D'. */
    private static int applyChar(char[] chars, int i, int code) {
        char c = chars[i];
        switch (c) {
        case 'A':
            if ((code & ANSWER_A) != 0) {
                return decided(code, 5);
            }
            chars[i] = 'D';
            return code;
        case 'M':
            if ((code & ANSWER_A) != 0) {
                return ALLOWED_FIXED;
            }
            chars[i] = 'D';
            return code;
        case 'N':
            if ((code & ANSWER_N) != 0) {
                return decided(code, 0);
            }
            chars[i] = 'D';
            return code;
        case 'X':
            return NOT_GRANTED_FIXED;
        case 'D':
        case 'P':
        case 'S':
        case 's':
            return code;
        default:
            return decided(code, 0);
        }
    }

    /** code without bit 15, at level. */
    private static int decided(int code, int level) {
        return (short) ((code & ~(UNDECIDED | LEVEL_MASK)) | level);
    }

    /** A policy target with its code: a group name or "*", and permission names or prefixes ending in '*'. */
    void applyPolicyTarget(String target, int code) {
        boolean all = target.equals("*");
        for (int g = 0; g < GROUP_COUNT; g++) {
            if (all || target.equals(PermissionTable.GROUPS[g])) {
                groupCodes[g] = code;
                for (int p = 0; p < PERMISSION_COUNT; p++) {
                    if (PermissionTable.PERMISSION_GROUPS[p] == g) {
                        permissionCodes[p] = code;
                    }
                }
            }
        }
        int star = target.indexOf('*');
        String prefix = star >= 0 ? target.substring(0, star) : null;
        for (int p = 0; p < PERMISSION_COUNT; p++) {
            String permission = PermissionTable.PERMISSIONS[p];
            if (permission.equals(target) || (prefix != null && permission.startsWith(prefix))) {
                permissionCodes[p] = code;
            }
        }
    }

    // Installation.

    /**
     * Marks the permission as asked for: -1 when the code lets the user
     * give only N (or the name is unknown), 1 when only A (the suite will
     * use it without asking), 0 otherwise.
     */
    public int requestPermission(String permission) {
        int p = PermissionTable.indexOf(permission);
        if (p < 0) {
            return -1;
        }
        ensureReady();
        if (requested == null) {
            requested = new boolean[PERMISSION_COUNT];
        }
        requested[p] = true;
        int answers = permissionCodes[p] & ANSWER_MASK;
        if (answers == ANSWER_N) {
            return -1;
        }
        return answers == ANSWER_A ? 1 : 0;
    }

    /** Every permission not asked for becomes 'X', not granted and fixed; the 30 characters. */
    public String finishRequests() {
        ensureReady();
        for (int p = 0; p < PERMISSION_COUNT; p++) {
            if (requested == null || !requested[p]) {
                permissionChars[p] = 'X';
                permissionCodes[p] = NOT_GRANTED_FIXED;
            }
        }
        requested = null;
        return new String(permissionChars);
    }

    // The user's answers and settings.

    /**
     * Remembers an answer or setting for a whole group. Once-only answers
     * (levels 2 and 3) change nothing; session answers (1 and 4) last as
     * long as this object; with a suite node, never (0) and always (5) are
     * stored in the registry.
     */
    public void setGroupLevel(int group, int level, RegistryNode suite) {
        checkGroup(group);
        if (level < 0 || level > 5) {
            throw new IllegalArgumentException();
        }
        ensureReady();
        if (level == 2 || level == 3) {
            return;
        }
        groupCodes[group] = decided(groupCodes[group], level);
        char groupChar = level == 5 ? 'A' : level == 0 ? 'N' : 'D';
        char permissionChar = groupChar;
        if (group == MESSAGING) {
            // Messaging keeps its group character; its session answers are kept as 'S' and 's'.
            permissionChar = level == 4 ? 'S' : level == 1 ? 's' : groupChar;
        } else {
            groupChars[group] = groupChar;
        }
        // Other groups' permission characters follow the group only when they are stored.
        boolean setChars = group == MESSAGING || suite != null;
        for (int p = 0; p < PERMISSION_COUNT; p++) {
            if (PermissionTable.PERMISSION_GROUPS[p] == group && (permissionCodes[p] & FIXED) == 0) {
                permissionCodes[p] = groupCodes[group];
                if (setChars) {
                    permissionChars[p] = permissionChar;
                }
            }
        }
        if (suite != null) {
            store(suite);
        }
    }

    /** Sets the group's character and those of its permissions that are not fixed (the settings screens). */
    public void setGroupChar(int group, char ch) {
        checkGroup(group);
        ensureReady();
        groupChars[group] = ch;
        for (int p = 0; p < PERMISSION_COUNT; p++) {
            if (PermissionTable.PERMISSION_GROUPS[p] == group && (permissionCodes[p] & FIXED) == 0) {
                permissionChars[p] = ch;
            }
        }
    }

    private void store(RegistryNode suite) {
        suite.permissions = new String(permissionChars);
        suite.fgPermissions = new String(groupChars);
        try {
            SelectorStream.save(suite);
        } catch (IOException e) {
            // The answer holds for this run; it is kept on disk at the next save that works.
            System.out.println("WARNING ams.ProtectionDomain: the answer for " + suite.name
                    + " could not be saved: " + e);
        }
    }

    /**
     * Whether setting group to ch conflicts with another group's current
     * character: the conflicting groups' bits (1 << group) with bit 31
     * (network against automatic start) or bit 30 (recording against
     * network, messaging and local connections); message receives the
     * text naming them. 0 when nothing conflicts.
     */
    public long checkExclusive(int group, char ch, char[] chars, StringBuffer message) {
        long found = PermissionTable.conflicts(PermissionTable.EXCLUSIVE_NET, group, ch, chars);
        if (found != 0) {
            describe(292, found, message);
            return found | (1L << 31);
        }
        found = PermissionTable.conflicts(PermissionTable.EXCLUSIVE_RECORDING, group, ch, chars);
        if (found != 0) {
            describe(291, found, message);
            return found | (1L << 30);
        }
        return 0;
    }

    /** checkExclusive for an answer level against this domain's own group characters. */
    public long checkExclusive(int group, int level, StringBuffer message) {
        if (level == 0) {
            return 0;
        }
        char ch = (level & 4) != 0 ? 'S' : 'O';
        return checkExclusive(group, ch, groupChars, message);
    }

    private static void describe(int textId, long groups, StringBuffer message) {
        if (message != null) {
            StringBuffer names = new StringBuffer();
            for (int g = 0; g < GROUP_COUNT; g++) {
                if ((groups & (1L << g)) != 0) {
                    if (names.length() > 0) {
                        names.append(", ");
                    }
                    names.append(groupName(g));
                }
            }
            message.append(AmsText.get(textId, names.toString()));
        }
    }

    /** The text of the permission prompt. */
    public String promptText(String permission, String suiteName, String resource, String signer) {
        String suitePart = domainNumber(name) == 0 ? AmsText.get(324, suiteName)
                : AmsText.get(325, new String[] {suiteName, signer});
        int group = groupIndex(permission);
        int textId = "javax.wireless.messaging.sms.send".equals(permission) ? 294
                : PermissionTable.PROMPT_TEXT_IDS[PermissionTable.GROUP_PROMPT_KINDS[group]];
        return AmsText.get(textId, new String[] {suitePart, groupName(group), resource});
    }

    // The tables.

    /** The permission's index; SecurityException for null or an unknown name. */
    public static int permissionIndex(String permission) {
        int p = PermissionTable.indexOf(permission);
        if (p < 0) {
            throw new SecurityException("Permission " + permission + " is unknown");
        }
        return p;
    }

    public static int groupOf(int permission) {
        if (permission < 0 || permission >= PERMISSION_COUNT) {
            throw new SecurityException("unknown permission");
        }
        return PermissionTable.PERMISSION_GROUPS[permission];
    }

    /** The group of a permission name, or of a localized group name. */
    public static int groupIndex(String name) {
        int p = PermissionTable.indexOf(name);
        if (p >= 0) {
            return PermissionTable.PERMISSION_GROUPS[p];
        }
        for (int g = 0; g < GROUP_COUNT && name != null; g++) {
            if (name.equals(groupName(g))) {
                return g;
            }
        }
        throw new SecurityException("unknown permission");
    }

    public static int groupCount() {
        return GROUP_COUNT;
    }

    public static String groupName(int group) {
        checkGroup(group);
        return AmsText.get(PermissionTable.GROUP_TEXT_IDS[group]);
    }

    public static String kindName(int kind) {
        if (kind < 0 || kind >= PermissionTable.KIND_TEXT_IDS.length) {
            throw new IllegalArgumentException();
        }
        return AmsText.get(PermissionTable.KIND_TEXT_IDS[kind]);
    }

    /** The last two dotted parts ("Connector.http"); "Unknown Permission" for an unknown name. */
    public static String shortPermissionName(String permission) {
        if (PermissionTable.indexOf(permission) < 0) {
            return "Unknown Permission";
        }
        int last = permission.lastIndexOf('.');
        int before = permission.lastIndexOf('.', last - 1);
        return permission.substring(before + 1);
    }

    /** The permission that guards opening url; IllegalArgumentException without a ':'. */
    public static String permissionNameForUrl(String url) {
        if (url == null || url.indexOf(':') < 0) {
            throw new IllegalArgumentException();
        }
        String lower = url.toLowerCase();
        String scheme = lower.substring(0, lower.indexOf(':'));
        if (lower.startsWith("socket://:")) {
            scheme = "serversocket";
        } else if (lower.startsWith("datagram://:")) {
            scheme = "datagramreceiver";
        } else if (lower.startsWith("apdu:")) {
            return lower.indexOf("sat") >= 0 ? "javax.microedition.apdu.sat" : "javax.microedition.apdu.aid";
        } else if (lower.startsWith("jcrmi:")) {
            return "javax.microedition.jcrmi";
        }
        return "javax.microedition.io.Connector." + scheme;
    }

    /** 0 untrusted, 1 trusted, 2 operator, 3 manufacturer, -1 any other name. */
    public static int domainNumber(String name) {
        return PermissionTable.domainNumber(name);
    }

    /**
     * The decision of a code: 1 allowed, 0 ask the user; SecurityException
     * when refused.
     */
    public static int decide(int code) {
        if ((code & UNDECIDED) == 0) {
            if ((code & LEVEL_MASK) <= 2) {
                throw new SecurityException("Operation not permitted");
            }
            return 1;
        }
        int answers = code & ANSWER_MASK;
        if (answers == ANSWER_A) {
            return 1;
        }
        if (answers == ANSWER_N) {
            throw new SecurityException("Operation never permitted");
        }
        return 0;
    }

    /** The answer bit of a policy letter, 0 for any other character. */
    static int answerBit(char c) {
        switch (c) {
        case 'A': return ANSWER_A;
        case 'N': return ANSWER_N;
        case 'S': return ANSWER_S;
        case 's': return ANSWER_s;
        case 'O': return ANSWER_O;
        case 'o': return ANSWER_o;
        default: return 0;
        }
    }

    /** The level of a policy letter: A 5, S 4, O 3, o 2, s 1, anything else 0. */
    static int levelOfLetter(char c) {
        switch (c) {
        case 'A': return 5;
        case 'S': return 4;
        case 'O': return 3;
        case 'o': return 2;
        case 's': return 1;
        default: return 0;
        }
    }

    private static void checkGroup(int group) {
        if (group < 0 || group >= GROUP_COUNT) {
            throw new SecurityException("unknown permission");
        }
    }

    private static void copyChars(String text, char[] chars) {
        if (text == null) {
            return;
        }
        int n = Math.min(text.length(), chars.length);
        text.getChars(0, n, chars, 0);
    }
}
