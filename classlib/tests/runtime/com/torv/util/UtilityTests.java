package com.torv.util;

import com.torv.test.Checks;

/**
 * The runtime's utility classes, inside the runtime: the lists, the table
 * and the tokenizer, the string helpers, the two Base64 codecs against the
 * JDK's texts, and the sorts on a thread with the default stack.
 */
public final class UtilityTests {
    public static int run() {
        Checks c = new Checks("utilities");
        ListTests.run(c);
        StringUtilTests.run(c);
        Base64Tests.run(c);
        SorterTests.run(c);
        return c.finish();
    }

    /** Whether attempt throws exactly the named class with exactly the message (null: none). */
    static void throwsWith(Checks c, String className, String message, Checks.Attempt attempt, String what) {
        Throwable t = Checks.thrown(attempt);
        String got = Checks.nameOf(t);
        String gotMessage = t == null ? null : t.getMessage();
        boolean sameMessage = message == null ? gotMessage == null : message.equals(gotMessage);
        c.check(className.equals(got) && sameMessage, what + " throws " + className + " \"" + message
                + "\", got " + got + " \"" + gotMessage + "\"");
    }

    private UtilityTests() {
    }
}
