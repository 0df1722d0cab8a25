package com.torv.util;

import com.torv.test.Checks;

/** CompactVector, OrderedTable and Tokenizer. */
final class ListTests {
    static void run(Checks c) {
        cursor(c);
        freeSlots(c);
        bounds(c);
        searching(c);
        copies(c);
        emptyStorage(c);
        table(c);
        tokens(c);
    }

    /** The one-letter literals, so that elements compare by identity with the literals of the checks. */
    private static final String[] LETTERS = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};

    private static CompactVector of(String letters) {
        CompactVector v = new CompactVector(2, 0);
        for (int i = 0; i < letters.length(); i++) {
            v.addElement(LETTERS[letters.charAt(i) - 'a']);
        }
        return v;
    }

    /** The elements from the cursor to the end, consuming them. */
    private static String rest(CompactVector v) {
        StringBuffer s = new StringBuffer();
        while (v.hasMoreElements()) {
            s.append(v.nextElement());
        }
        return s.toString();
    }

    /** The cursor stays on the element it would return next across inserts and removes on either side. */
    private static void cursor(Checks c) {
        CompactVector v = of("abcd");
        v.cursor = 0;
        c.equal("a", (String) v.nextElement(), "first element enumerated");
        v.insertElementAt("x", 0);
        c.equal(2, v.cursor, "insert before the cursor moves it up");
        c.equal("b", (String) v.nextElement(), "next after an insert before the cursor");
        v.insertElementAt("y", 3);
        c.equal(3, v.cursor, "insert at the cursor leaves it");
        c.equal("y", (String) v.nextElement(), "an element inserted at the cursor comes next");
        v.insertElementAt("z", 6);
        v.removeElementAt(0);
        c.equal(3, v.cursor, "remove before the cursor moves it down");
        v.removeElementAt(2);
        c.equal(2, v.cursor, "removing the element just returned moves the cursor down");
        c.check(v.removeElement("d") && v.cursor == 2, "remove after the cursor leaves it");
        c.equal("cz", rest(v), "rest of the enumeration");
        c.equal("[ a, b, c, z ]", v.toString(), "list after the edits");
        c.check(!v.hasMoreElements(), "enumeration ends at the count");
        c.throwsExactly("java.util.NoSuchElementException", new Checks.Attempt() {
            public void run() {
                CompactVector w = of("a");
                w.nextElement();
                w.nextElement();
            }
        }, "nextElement past the end");
        v.cursor = 0;
        c.equal("abcz", rest(v), "enumeration again from a reset cursor");
        v.removeAllElements();
        c.check(v.size() == 0 && v.isEmpty() && !v.hasMoreElements() && v.elementCount == 0,
                "removeAllElements empties the list");
        c.equal("[  ]", v.toString(), "text of an empty list");
    }

    private static void freeSlots(Checks c) {
        CompactVector v = of("abc");
        v.setElementAt(null, 1);
        c.equal(1, v.addToFreeSlot("x"), "a null slot below the count is reused");
        c.equal("[ a, x, c ]", v.toString(), "list after the reuse");
        CompactVector room = new CompactVector(5, 0);
        room.addElement("a");
        c.check(room.addToFreeSlot("b") == 1 && room.size() == 2, "a free slot past the count extends it");
        CompactVector full = of("ab");
        c.check(full.addToFreeSlot("c") == 2 && full.size() == 3 && "c".equals(full.lastElement()),
                "a full list appends and grows");
        CompactVector stepped = new CompactVector(1, 3);
        for (int i = 0; i < 20; i++) {
            stepped.addElement(new Integer(i));
        }
        boolean kept = stepped.size() == 20;
        for (int i = 0; i < 20 && kept; i++) {
            kept = ((Integer) stepped.elementAt(i)).intValue() == i;
        }
        c.check(kept, "growth by an increment keeps every element");
        CompactVector small = new CompactVector(-4, 0);
        small.addElement("a");
        small.addElement("b");
        c.equal("[ a, b ]", small.toString(), "a capacity below 1 becomes 1 and grows");
    }

    private static void bounds(Checks c) {
        final CompactVector v = of("abc");
        Checks.Attempt[] attempts = {
            new Checks.Attempt() { public void run() { v.insertElementAt("x", -1); } },
            new Checks.Attempt() { public void run() { v.insertElementAt("x", 4); } },
            new Checks.Attempt() { public void run() { v.removeElementAt(3); } },
            new Checks.Attempt() { public void run() { v.removeElementAt(-1); } },
            new Checks.Attempt() { public void run() { v.elementAt(3); } },
            new Checks.Attempt() { public void run() { v.setElementAt("x", -1); } },
            new Checks.Attempt() { public void run() { v.copyInto(new Object[2]); } },
        };
        for (int i = 0; i < attempts.length; i++) {
            c.throwsExactly("java.lang.ArrayIndexOutOfBoundsException", attempts[i], "out-of-range case " + i);
        }
        c.equal("[ a, b, c ]", v.toString(), "refused calls change nothing");
        v.insertElementAt("d", 3);
        c.equal("d", (String) v.lastElement(), "insert at the count appends");
        final CompactVector empty = new CompactVector();
        c.throwsExactly("java.util.NoSuchElementException", new Checks.Attempt() {
            public void run() { empty.firstElement(); } }, "firstElement of an empty list");
        c.throwsExactly("java.util.NoSuchElementException", new Checks.Attempt() {
            public void run() { empty.lastElement(); } }, "lastElement of an empty list");
    }

    private static void searching(Checks c) {
        String b = "b";
        CompactVector v = new CompactVector();
        v.addElement("a");
        v.addElement(b);
        v.addElement(null);
        v.addElement(new String(b.toCharArray()));
        c.equal(1, v.indexOf(new String(b.toCharArray()), -5), "indexOf by equals, a negative start from 0");
        c.equal(3, v.indexOf(b, 2), "indexOf from a start");
        c.equal(2, v.indexOf(null, 0), "indexOf null by identity");
        c.equal(-1, v.indexOfIdentical(new String(b.toCharArray()), 0), "indexOfIdentical ignores equal copies");
        c.equal(1, v.indexOfIdentical(b, -1), "indexOfIdentical finds the object itself");
        c.check(v.contains("a") && !v.contains("c"), "contains");
        c.check(!v.removeElement(new String(b.toCharArray())) && v.size() == 4,
                "removeElement of an equal copy removes nothing");
        c.check(v.removeElement(b) && v.indexOf(b, 0) == 2, "removeElement of the object itself removes it");
    }

    private static void copies(Checks c) {
        CompactVector v = of("abc");
        CompactVector clone = (CompactVector) v.clone();
        clone.setElementAt("x", 0);
        c.check("a".equals(v.elementAt(0)) && clone.size() == 3, "a clone is a separate list");
        CompactVector target = of("vwxyz");
        c.check(v.copyTo(target) == target && target.size() == 3, "copyTo into a list returns it");
        c.equal("[ a, b, c ]", target.toString(), "copyTo replaces the elements");
        c.equal(3, target.addToFreeSlot("d"), "copyTo clears the slots past the count");
        CompactVector fresh = of("ab").copyTo(null);
        fresh.addElement("c");
        c.equal("[ a, b, c ]", fresh.toString(), "copyTo into a new list");
        Object[] array = new Object[4];
        array[3] = "kept";
        v.copyInto(array);
        c.check("c".equals(array[2]) && "kept".equals(array[3]), "copyInto fills only the first count slots");
    }

    /** A list over an empty array has no room; every way of growing it still ends. */
    private static void emptyStorage(Checks c) {
        CompactVector v = new CompactVector(new Object[0]);
        c.check(v.size() == 0, "a list over an empty array is empty");
        v.ensureCapacity(5);
        v.addElement("a");
        c.equal("[ a ]", v.toString(), "addElement on a list over an empty array");
        CompactVector w = new CompactVector(new Object[0]);
        c.equal(0, w.addToFreeSlot("a"), "addToFreeSlot on a list over an empty array");
        CompactVector x = new CompactVector(new Object[0]);
        x.insertElementAt("a", 0);
        c.equal("[ a ]", x.toString(), "insertElementAt on a list over an empty array");
        Object[] given = {"p", null, "q"};
        CompactVector over = new CompactVector(given);
        c.check(over.size() == 3 && over.addToFreeSlot("r") == 1 && given[1] == "r",
                "a list over an array uses the array itself, every slot an element");
    }

    private static void table(Checks c) {
        OrderedTable t = new OrderedTable();
        t.add("k", "1");
        t.add("k", "2");
        t.add("j", "3");
        c.equal(3, t.size(), "add keeps duplicate keys");
        c.equal("1", t.get("k"), "get finds the first equal key");
        c.equal("1", t.put(new String("k".toCharArray()), "4"), "put replaces the first equal key");
        c.check("4".equals(t.valueAt(0)) && "2".equals(t.valueAt(1)), "put leaves later pairs");
        c.check(t.put("m", "5") == null && t.size() == 4 && "m".equals(t.keyAt(3)), "put of a new key appends");
        c.equal("3", t.setValueAt(2, "6"), "setValueAt returns the old value");
        c.check(t.get("absent") == null, "get of an absent key");
        final OrderedTable f = t;
        c.throwsExactly("java.lang.NullPointerException", new Checks.Attempt() {
            public void run() { f.get(null); } }, "get(null)");
    }

    private static void tokens(Checks c) {
        Tokenizer t = new Tokenizer("a,b,", ',');
        c.equal(3, t.countTokens(), "countTokens of a,b,");
        c.equal("a", t.nextToken(), "first token");
        c.equal("b", t.nextToken(), "second token");
        c.check(!t.hasMoreTokens() && t.countTokens() == 3, "no more tokens, count unchanged");
        final Tokenizer ended = t;
        c.throwsExactly("java.util.NoSuchElementException", new Checks.Attempt() {
            public void run() { ended.nextToken(); } }, "nextToken at the end");
        Tokenizer empties = new Tokenizer(",,x", ',');
        c.check("".equals(empties.nextToken()) && "".equals(empties.nextToken()) && "x".equals(empties.nextToken())
                && !empties.hasMoreTokens(), "empty tokens between delimiters");
        Tokenizer none = new Tokenizer("", ';');
        c.check(!none.hasMoreTokens() && none.countTokens() == 1, "an empty text has no token to read, count 1");
    }

    private ListTests() {
    }
}
