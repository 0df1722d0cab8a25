package com.torv.util;

/** String helpers of the runtime: splitting, filtering, comparing, paths and URI escapes. */
public final class StringUtil {
    /**
     * The tokens between separators, in an array of exactly their number.
     * Without dropEmpty every separator ends a token and the rest after
     * the last one is a token too (so "" is one empty token); with it,
     * empty tokens are left out.
     */
    public static String[] split(String s, char sep, boolean dropEmpty) {
        String[] tokens = new String[10];
        int count = 0;
        int length = s.length();
        int start = 0;
        while (start <= length) {
            int end = s.indexOf(sep, start);
            if (end < 0) {
                end = length;
            }
            if (!dropEmpty || end > start) {
                if (count == tokens.length) {
                    String[] grown = new String[count + 10];
                    System.arraycopy(tokens, 0, grown, 0, count);
                    tokens = grown;
                }
                tokens[count++] = s.substring(start, end);
            }
            start = end + 1;
        }
        String[] result = new String[count];
        System.arraycopy(tokens, 0, result, 0, count);
        return result;
    }

    /** split, then every token trimmed. */
    public static String[] splitAndTrim(String s, char sep, boolean dropEmpty) {
        String[] tokens = split(s, sep, dropEmpty);
        for (int i = 0; i < tokens.length; i++) {
            tokens[i] = tokens[i].trim();
        }
        return tokens;
    }

    /**
     * The chars of s that occur in set (keep true) or that do not (keep
     * false); s itself when nothing is removed.
     */
    public static String filterChars(String s, String set, boolean keep) {
        int length = s.length();
        StringBuffer kept = null;
        for (int i = 0; i < length; i++) {
            char ch = s.charAt(i);
            boolean stays = (set.indexOf(ch) >= 0) == keep;
            if (kept != null) {
                if (stays) {
                    kept.append(ch);
                }
            } else if (!stays) {
                kept = new StringBuffer(length);
                kept.append(s.substring(0, i));
            }
        }
        return kept == null ? s : kept.toString();
    }

    /** Equal length and equal chars once 'a'..'z' are upper case; other letters compare exactly. */
    public static boolean equalsIgnoreCaseAscii(String a, String b) {
        int length = a.length();
        if (length != b.length()) {
            return false;
        }
        for (int i = 0; i < length; i++) {
            if (upperAscii(a.charAt(i)) != upperAscii(b.charAt(i))) {
                return false;
            }
        }
        return true;
    }

    private static char upperAscii(char ch) {
        return ch >= 'a' && ch <= 'z' ? (char) (ch - ('a' - 'A')) : ch;
    }

    /**
     * The path with '\' read as '/', repeated separators collapsed, "."
     * segments dropped and each ".." removing the segment before it; a
     * leading separator stays, and so does a trailing one. A final "." or
     * ".." is resolved like any other and leaves the path ending in a
     * separator, as the same segment followed by one would. The ".."
     * segments that climb above the start are left out and counted into
     * climbs[0]; without an array such a path is refused
     * (IllegalArgumentException).
     */
    public static String normalizePath(String path, int[] climbs) {
        String p = path.replace('\\', '/');
        int length = p.length();
        String[] kept = new String[8];
        int count = 0;
        int above = 0;
        boolean trailing = length > 0 && p.charAt(length - 1) == '/';
        int start = 0;
        while (start < length) {
            int end = p.indexOf('/', start);
            if (end < 0) {
                end = length;
            }
            int segment = end - start;
            if (segment == 0 || (segment == 1 && p.charAt(start) == '.')) {
                trailing |= end == length && segment == 1;
            } else if (segment == 2 && p.charAt(start) == '.' && p.charAt(start + 1) == '.') {
                if (count > 0) {
                    kept[--count] = null;
                } else {
                    above++;
                }
                trailing |= end == length;
            } else {
                if (count == kept.length) {
                    String[] grown = new String[count * 2];
                    System.arraycopy(kept, 0, grown, 0, count);
                    kept = grown;
                }
                kept[count++] = p.substring(start, end);
            }
            start = end + 1;
        }
        if (above > 0 && climbs == null) {
            throw new IllegalArgumentException();
        }
        if (climbs != null) {
            climbs[0] = above;
        }
        StringBuffer out = new StringBuffer(length);
        if (length > 0 && p.charAt(0) == '/') {
            out.append('/');
        }
        for (int i = 0; i < count; i++) {
            if (i > 0) {
                out.append('/');
            }
            out.append(kept[i]);
        }
        if (trailing && count > 0) {
            out.append('/');
        }
        return out.toString();
    }

    /**
     * Every '%' and two hexadecimal digits become the char of that code
     * (a UTF-8 sequence becomes one char per byte); other chars are copied.
     */
    public static String unescapeUri(String s) {
        int percent = s.indexOf('%');
        if (percent < 0) {
            return s;
        }
        int length = s.length();
        StringBuffer out = new StringBuffer(length);
        out.append(s.substring(0, percent));
        for (int i = percent; i < length; i++) {
            char ch = s.charAt(i);
            if (ch != '%') {
                out.append(ch);
                continue;
            }
            if (length - i < 3) {
                throw new IllegalArgumentException("Incomplete URI escape sequence in ");
            }
            int high = Character.digit(s.charAt(i + 1), 16);
            int low = Character.digit(s.charAt(i + 2), 16);
            if (high < 0 || low < 0) {
                throw new IllegalArgumentException(s);
            }
            out.append((char) (high << 4 | low));
            i += 2;
        }
        return out.toString();
    }

    private StringUtil() {
    }
}
