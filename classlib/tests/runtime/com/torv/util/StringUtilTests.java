package com.torv.util;

import com.torv.test.Checks;

/** StringUtil: split, filter, ASCII compare, path normalisation and URI unescaping. */
final class StringUtilTests {
    // text, dropEmpty, tokens joined by '|' (each token in brackets)
    private static final String[] SPLIT_IN = {",a,,b", ",a,,b", "a,,b,", "", "", ",,,", "abc"};
    private static final boolean[] SPLIT_DROP = {true, false, false, false, true, true, false};
    private static final String[] SPLIT_OUT = {"[a][b]", "[][a][][b]", "[a][][b][]", "[]", "", "", "[abc]"};

    // path, result, climbs (-1: refused without an array; every row is also run without one)
    private static final String[] PATH_IN = {
        "a/b/../c", "a\\b\\.\\c", "//a///b/", "/a/./b/../", "a/..", "a/../..", "../../a", "a/b/..",
        "a/.", ".", "..", "/..", "", "/", "a/..b/.c/...", "\\\\server\\share\\..\\x", "./a/./", "a/b/../../../c/."};
    private static final String[] PATH_OUT = {
        "a/c", "a/b/c", "/a/b/", "/a/", "", "", "a", "a/",
        "a/", "", "", "/", "", "/", "a/..b/.c/...", "/server/x", "a/", "c/"};
    private static final int[] PATH_CLIMBS = {0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1};

    static void run(Checks c) {
        splitting(c);
        filtering(c);
        comparing(c);
        paths(c);
        unescaping(c);
    }

    private static String joined(String[] tokens) {
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < tokens.length; i++) {
            s.append('[').append(tokens[i]).append(']');
        }
        return s.toString();
    }

    private static void splitting(Checks c) {
        for (int i = 0; i < SPLIT_IN.length; i++) {
            c.equal(SPLIT_OUT[i], joined(StringUtil.split(SPLIT_IN[i], ',', SPLIT_DROP[i])),
                    "split(\"" + SPLIT_IN[i] + "\", ',', " + SPLIT_DROP[i] + ")");
        }
        StringBuffer many = new StringBuffer();
        for (int i = 0; i < 25; i++) {
            many.append(i).append(';');
        }
        String[] tokens = StringUtil.split(many.toString(), ';', false);
        c.check(tokens.length == 26 && "24".equals(tokens[24]) && "".equals(tokens[25]),
                "split past the array's growth steps");
        c.equal("[a][b c][]", joined(StringUtil.splitAndTrim(" a ,\tb c , ", ',', false)), "splitAndTrim");
        c.equal("[a][b]", joined(StringUtil.splitAndTrim(" a ,, b,", ',', true)), "splitAndTrim dropping empties");
    }

    private static void filtering(Checks c) {
        c.equal("abc", StringUtil.filterChars("a-b- c", "- ", false), "filterChars removing a set");
        c.equal("--", StringUtil.filterChars("a-b-c", "-", true), "filterChars keeping a set");
        String s = "abc";
        c.check(StringUtil.filterChars(s, "xyz", false) == s && StringUtil.filterChars(s, "cab", true) == s,
                "filterChars returns the text itself when nothing is removed");
        c.equal("", StringUtil.filterChars("abc", "", true), "filterChars keeping nothing");
    }

    private static void comparing(Checks c) {
        c.check(StringUtil.equalsIgnoreCaseAscii("abcXYZ09", "ABCxyz09"), "ASCII letters compare without case");
        c.check(!StringUtil.equalsIgnoreCaseAscii("\u00e9", "\u00c9"), "other letters compare exactly");
        c.check(!StringUtil.equalsIgnoreCaseAscii("a[", "A{"), "only 'a'..'z' are mapped");
        c.check(!StringUtil.equalsIgnoreCaseAscii("ab", "abc") && StringUtil.equalsIgnoreCaseAscii("", ""),
                "lengths must agree");
    }

    private static void paths(Checks c) {
        int[] climbs = new int[1];
        for (int i = 0; i < PATH_IN.length; i++) {
            climbs[0] = 99;
            final String path = PATH_IN[i];
            String result = StringUtil.normalizePath(path, climbs);
            c.check(PATH_OUT[i].equals(result) && climbs[0] == PATH_CLIMBS[i], "normalizePath(\"" + path
                    + "\") expected \"" + PATH_OUT[i] + "\" climbs " + PATH_CLIMBS[i] + ", got \"" + result
                    + "\" climbs " + climbs[0]);
            if (PATH_CLIMBS[i] > 0) {
                c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
                    public void run() { StringUtil.normalizePath(path, null); } },
                    "normalizePath(\"" + path + "\") without an array");
            } else {
                c.equal(PATH_OUT[i], StringUtil.normalizePath(path, null), "normalizePath(\"" + path
                        + "\") without an array");
            }
        }
    }

    private static void unescaping(Checks c) {
        c.equal("Abc\u00c3\u00a9 ", StringUtil.unescapeUri("%41b%63%C3%a9%20"), "unescapeUri, either case");
        String plain = "no escapes";
        c.check(StringUtil.unescapeUri(plain).equals(plain), "unescapeUri without escapes");
        String[] incomplete = {"%41%4", "%", "a%4"};
        for (int i = 0; i < incomplete.length; i++) {
            final String s = incomplete[i];
            UtilityTests.throwsWith(c, "java.lang.IllegalArgumentException", "Incomplete URI escape sequence in ",
                    new Checks.Attempt() { public void run() { StringUtil.unescapeUri(s); } },
                    "unescapeUri(\"" + s + "\")");
        }
        String[] invalid = {"%zz", "a%4g", "%\u0661\u0662", "%0x41"};
        for (int i = 0; i < invalid.length; i++) {
            final String s = invalid[i];
            UtilityTests.throwsWith(c, "java.lang.IllegalArgumentException", s,
                    new Checks.Attempt() { public void run() { StringUtil.unescapeUri(s); } },
                    "unescapeUri(\"" + s + "\")");
        }
    }

    private StringUtilTests() {
    }
}
