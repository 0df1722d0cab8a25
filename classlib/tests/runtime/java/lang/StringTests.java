package java.lang;

import com.torv.test.Checks;

/**
 * String behaviour over both representations (image strings without an
 * array, heap strings over one), searching, case, encoding and interning,
 * including the race between two inserts of the same text. Runs inside the
 * runtime.
 */
public final class StringTests {
    // haystack, needle, fromIndex, indexOf(String, int)
    private static final String[] FIND_IN = {"abc", "", "abc", "abcabc", "abc", "abc", "abc", "aab"};
    private static final String[] FIND = {"", "", "", "ca", "c", "bc", "abcd", "ab"};
    private static final int[] FIND_FROM = {3, 0, 1, 0, -5, 2, 0, 0};
    private static final int[] FIND_AT = {-1, 0, 1, 2, 2, -1, -1, 1};

    public static int run() {
        Checks c = new Checks("strings");
        representations(c);
        searching(c);
        comparing(c);
        unchangedResults(c);
        bounds(c);
        encoding(c);
        interning(c);
        return c.finish();
    }

    /** A heap string with the characters of text, never the image's instance. */
    static String heap(String text) {
        return new String(text.toCharArray());
    }

    /**
     * A text made at run time, never a literal: the literals of classes
     * built into an image are interned in the image's own table.
     */
    static String runTimeText(String first, String second) {
        return new StringBuffer(first).append(second).toString();
    }

    private static void representations(Checks c) {
        String image = "hello world";
        String copy = heap(image);
        c.check(image.equals(copy) && copy.equals(image), "image and heap strings compare equal");
        c.equal(image.hashCode(), copy.hashCode(), "image and heap strings hash equal");
        c.equal("world", image.substring(6), "substring of an image string");
        c.equal("lo w", image.substring(3, 7), "inner substring of an image string");
        c.equal("world", copy.substring(6).substring(0), "substring of a heap substring");
        c.equal('w', image.substring(6).charAt(0), "charAt of an image substring");
        char[] chars = new char[5];
        image.getChars(6, 11, chars, 0);
        c.equal("world", new String(chars), "getChars of an image string");
        c.equal(0, "".hashCode(), "empty hash");
        c.equal(96354, "abc".hashCode(), "hash of abc");
        // Substrings (an offset into the characters) of both representations, characters above Latin-1, a long text.
        c.equal(113318802, image.substring(6).hashCode(), "hash of an image substring");
        c.equal(3325210, copy.substring(3, 7).hashCode(), "hash of an inner heap substring");
        c.equal(950555547, heap("\u00e9t\u00e9 \u4e2d\u6587 \uffff").hashCode(), "hash of characters above Latin-1");
        StringBuffer twenty = new StringBuffer();
        for (int i = 0; i < 20; i++) {
            twenty.append(image);
        }
        c.equal(-1408432384, twenty.toString().hashCode(), "hash of a long text");
    }

    private static void searching(Checks c) {
        for (int i = 0; i < FIND.length; i++) {
            c.equal(FIND_AT[i], FIND_IN[i].indexOf(FIND[i], FIND_FROM[i]),
                    "\"" + FIND_IN[i] + "\".indexOf(\"" + FIND[i] + "\", " + FIND_FROM[i] + ")");
        }
        c.equal(3, "abca".lastIndexOf('a', 10), "lastIndexOf clamps a large fromIndex");
        c.equal(-1, "abca".lastIndexOf('a', -1), "lastIndexOf with a negative fromIndex");
        c.equal(0, "abca".indexOf('a', -3), "indexOf with a negative fromIndex");
        c.equal(-1, "abca".indexOf('a', 4), "indexOf from the end");
        c.check("abc".endsWith("bc") && !"abc".endsWith("abcd") && "abc".endsWith(""), "endsWith");
        c.check(!"abc".startsWith("a", -1) && "abc".startsWith("c", 2), "startsWith with an offset");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                "abc".indexOf(null, 0);
            }
        }) instanceof NullPointerException, "indexOf(null) throws NullPointerException");
    }

    private static void comparing(Checks c) {
        c.check("ABC".equalsIgnoreCase("abc"), "equalsIgnoreCase ABC abc");
        c.check(!"\u00df".equalsIgnoreCase("\u00ff"), "U+00DF and U+00FF have no common upper case");
        c.check(!"abc".equalsIgnoreCase(null) && !"abc".equalsIgnoreCase("ab"), "equalsIgnoreCase null and other length");
        c.check("x".regionMatches(5, null, 5, 0), "a region of length 0 matches before any other check");
        c.check(!"abc".regionMatches(-1, "abc", 0, 1) && !"abc".regionMatches(2, "abc", 0, 2), "regions outside");
        c.check("xABx".regionMatches(true, 1, "ab", 0, 2) && !"xABx".regionMatches(1, "ab", 0, 2), "regionMatches case");
        c.check("abc".compareTo("abd") < 0 && "abd".compareTo("abc") > 0, "compareTo by character");
        c.equal(-1, "ab".compareTo("abc"), "compareTo by length");
        c.equal(0, heap("abc").compareTo("abc"), "compareTo equal");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                "abc".compareTo(null);
            }
        }) instanceof NullPointerException, "compareTo(null) throws NullPointerException");
    }

    private static void unchangedResults(Checks c) {
        String s = heap("Text");
        c.check(s.concat("") == s, "concat of the empty string");
        c.check(s.replace('q', 'r') == s, "replace without occurrence");
        c.check(s.trim() == s, "trim without blanks");
        c.check(s.substring(0, 4) == s, "substring of the whole");
        c.check("ABC".toUpperCase() == "ABC" && "abc".toLowerCase() == "abc", "case already right");
        String digits = "123";
        String upper = digits.toUpperCase();
        c.check(upper != digits && upper.equals(digits), "digits have no case and are copied");
        c.equal("A\u00dfC\u00c0", "a\u00dfC\u00e0".toUpperCase(), "toUpperCase keeps U+00DF");
        c.equal("text\u00e0", "TeXt\u00c0".toLowerCase(), "toLowerCase");
        c.equal("x y", "  x y \t\n".trim(), "trim both ends");
        c.equal("", "   ".trim(), "trim of blanks only");
        c.equal("Tbxt", "Text".replace('e', 'b'), "replace");
        c.equal("Textabc", "Text".concat("abc"), "concat");
        c.equal("ab", "".concat("ab"), "concat onto the empty string");
    }

    private static void bounds(Checks c) {
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                "abc".charAt(3);
            }
        }, "charAt(length)");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                "abc".charAt(-1);
            }
        }, "charAt(-1)");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                "abc".substring(2, 1);
            }
        }, "substring with begin after end");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                "abc".substring(0, 4);
            }
        }, "substring past the end");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new String(new char[3], 2, 2);
            }
        }, "String(char[], 2, 2) of three chars");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() {
                "abc".getChars(0, 3, new char[2], 0);
            }
        }) instanceof ArrayIndexOutOfBoundsException, "getChars into a short array throws ArrayIndexOutOfBoundsException");
        imageGetChars(c);
    }

    // srcBegin, srcEnd, dstBegin of getChars from "hello world" into a char[8] of '#';
    // the array afterwards, or the exception's class
    private static final int[][] GET_CHARS = {
        {0, 0, 8}, {0, 8, 0}, {6, 11, 3}, {10, 11, 0}, {3, 3, 0},
        {-1, 2, 0}, {4, 3, 0}, {0, 12, 0}, {0, 1, -1}, {0, 9, 0}, {6, 11, 4}, {11, 11, 9},
    };
    private static final String[] GET_CHARS_GIVES = {
        "########", "hello wo", "###world", "d#######", "########",
        "StringIndexOutOfBoundsException", "StringIndexOutOfBoundsException", "StringIndexOutOfBoundsException",
        "StringIndexOutOfBoundsException", "ArrayIndexOutOfBoundsException", "ArrayIndexOutOfBoundsException",
        "ArrayIndexOutOfBoundsException",
    };

    /** getChars of an image string copies in one step, with the same bounds as a heap string's. */
    private static void imageGetChars(Checks c) {
        String[] forms = {"hello world", heap("hello world")};
        for (int f = 0; f < forms.length; f++) {
            for (int t = 0; t < GET_CHARS.length; t++) {
                char[] dst = "########".toCharArray();
                String gives;
                try {
                    forms[f].getChars(GET_CHARS[t][0], GET_CHARS[t][1], dst, GET_CHARS[t][2]);
                    gives = new String(dst);
                } catch (RuntimeException e) {
                    String name = e.getClass().getName();
                    gives = name.substring(name.lastIndexOf('.') + 1);
                }
                c.equal(GET_CHARS_GIVES[t], gives, (f == 0 ? "image" : "heap") + " getChars(" + GET_CHARS[t][0] + ", "
                        + GET_CHARS[t][1] + ", dst, " + GET_CHARS[t][2] + ")");
            }
        }
        char[] whole = "a longer literal text of the image".toCharArray();
        c.equal("a longer literal text of the image", new String(whole), "toCharArray of a long image string");
    }

    private static void encoding(Checks c) {
        byte[] bytes = "a\u00e9\u20ac".getBytes();
        c.check(bytes.length == 3 && bytes[0] == 'a' && bytes[1] == (byte) 0xE9 && bytes[2] == '?',
                "getBytes under ISO-8859-1");
        byte[] input = {(byte) 'x', (byte) 0xE9, (byte) 0xFF};
        c.equal("x\u00e9\u00ff", new String(input), "String(byte[]) under ISO-8859-1");
        c.equal("\u00e9", new String(input, 1, 1), "String(byte[], 1, 1)");
        c.throwsStringIndex(new Checks.Attempt() {
            public void run() {
                new String(new byte[2], 1, 2);
            }
        }, "String(byte[], 1, 2) of two bytes");
    }

    private static void interning(Checks c) {
        String literal = "torv intern literal";
        c.check(heap(literal).intern() == literal, "interning a heap string yields the image instance");
        c.check(literal.intern() == literal, "an image string is its own canonical instance");

        String first = heap(runTimeText("torv intern ", "heap"));
        String canonical = first.intern();
        c.check(canonical != first && canonical.equals(first), "a heap string interns to a copy");
        c.check(canonical.intern() == canonical, "the copy is its own canonical instance");
        c.check(heap(runTimeText("torv intern ", "heap")).intern() == canonical, "equal heap strings intern to one instance");
        c.check(first.intern(false) == canonical && heap(runTimeText("torv never ", "interned")).intern(false) == null,
                "lookup without create");

        // The insert race: a thread scans the bucket, another inserts the same
        // text before the first links its copy. The stale link must fail and
        // the first thread must then find the other's instance.
        String text = runTimeText("torv intern ", "race");
        String[] table = String.runtimeTable;
        int bucket = text.hashCode() & (table.length - 1);
        String headSeenByScan = table[bucket];
        String winner = heap(text).intern();
        String late = heap(text);
        c.check(!String.link(table, bucket, headSeenByScan, late), "a link after another insert is refused");
        c.check(table[bucket] == winner, "the refused link leaves the bucket alone");
        c.check(late.intern() == winner, "the retry finds the other thread's instance");
        c.check(!String.link(new String[table.length], bucket, null, late), "a link into a replaced table is refused");
    }

    private StringTests() {
    }
}
