package com.torv.tests.collections;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Writes java.util.CollectionsExpected, the expected results of the
 * in-runtime Hashtable and Vector tests, from the host models of their
 * layout and growth: for each table scenario its keys, the enumeration
 * order at several sizes (across rehashes), after every third key is
 * removed and after those keys are put back, and the text form at the
 * first size; for each vector case the capacity and size after every
 * operation. String keys hash by the JDK's String.hashCode.
 *
 * Usage: collectionmodel out-dir source-list
 */
public final class CollectionModelSource {
    /** String keys (hashed by String.hashCode) or int-like keys (id and a given hash). */
    private static final int STRING_KEYS = 0;
    private static final int INT_KEYS = 1;

    private record Scenario(String name, int kind, int capacity, List<HashtableModel.Key> keys, int[] checkpoints) {
    }

    public static void main(String[] args) throws IOException {
        if (args.length != 2) {
            System.err.println("usage: collectionmodel out-dir source-list");
            System.exit(2);
        }
        Path file = Path.of(args[0]).resolve("java/util/CollectionsExpected.java");
        Files.createDirectories(file.getParent());
        Files.writeString(file, source(scenarios(), vectorCases()));
        Files.writeString(Path.of(args[1]), file.toAbsolutePath() + "\n");
    }

    private static List<Scenario> scenarios() {
        List<Scenario> list = new ArrayList<>();
        List<HashtableModel.Key> words = new ArrayList<>();
        for (int i = 0; i < 1000; i++) {
            String text = "w" + Integer.toString(i * 7919 + 13, 36) + (i % 5 == 0 ? "-" + i : "");
            words.add(new HashtableModel.Key(text, text.hashCode()));
        }
        // The default table of 16 buckets doubles after 12, 24, 48, ... 768 keys.
        list.add(new Scenario("1000 string keys, default capacity", STRING_KEYS, -1, words,
                new int[] {12, 13, 24, 25, 49, 100, 385, 768, 769, 1000}));

        List<HashtableModel.Key> pairs = new ArrayList<>();
        for (int i = 0; i < 1000; i++) {
            pairs.add(intKey(i, (i / 2) * 0x9E3779B9));
        }
        list.add(new Scenario("1000 int keys in equal-hash pairs, capacity 0", INT_KEYS, 0, pairs,
                new int[] {1, 2, 3, 4, 7, 97, 1000}));

        List<HashtableModel.Key> sequential = new ArrayList<>();
        for (int i = 0; i < 200; i++) {
            sequential.add(intKey(i, i - 100));
        }
        list.add(new Scenario("200 sequential int keys, capacity 17", INT_KEYS, 17, sequential,
                new int[] {12, 13, 200}));

        // "Aa" and "BB" hash alike, so every string of the same prefix and
        // number of such blocks hashes alike: three chains of 16.
        List<HashtableModel.Key> colliding = new ArrayList<>();
        for (String prefix : new String[] {"x", "y", "z"}) {
            for (int bits = 0; bits < 16; bits++) {
                StringBuilder s = new StringBuilder(prefix);
                for (int b = 0; b < 4; b++) {
                    s.append((bits >> b & 1) == 0 ? "Aa" : "BB");
                }
                colliding.add(new HashtableModel.Key(s.toString(), s.toString().hashCode()));
            }
        }
        list.add(new Scenario("48 string keys in three equal-hash chains, capacity 1", STRING_KEYS, 1, colliding,
                new int[] {1, 2, 5, 20, 48}));
        return list;
    }

    private static HashtableModel.Key intKey(int id, int hash) {
        return new HashtableModel.Key("k" + id, hash);
    }

    /** Key order strings: one char per key, the key's index in the scenario. */
    private static String order(HashtableModel table, List<HashtableModel.Key> keys) {
        StringBuilder s = new StringBuilder();
        for (HashtableModel.Key k : table.enumerationOrder()) {
            s.append((char) keys.indexOf(k));
        }
        return s.toString();
    }

    /** Each key's value is "v" and its index. */
    private static List<String> expectedOrders(Scenario sc, String[] text) {
        HashtableModel table = new HashtableModel(sc.capacity());
        List<String> orders = new ArrayList<>();
        int next = 0;
        for (int i = 0; i < sc.keys().size(); i++) {
            table.put(sc.keys().get(i), "v" + i);
            if (next < sc.checkpoints().length && i + 1 == sc.checkpoints()[next]) {
                orders.add(order(table, sc.keys()));
                if (next == 0) {
                    text[0] = table.text();
                }
                next++;
            }
        }
        for (int i = 0; i < sc.keys().size(); i += 3) {
            table.remove(sc.keys().get(i));
        }
        orders.add(order(table, sc.keys()));
        for (int i = 0; i < sc.keys().size(); i += 3) {
            table.put(sc.keys().get(i), "v" + i);
        }
        orders.add(order(table, sc.keys()));
        return orders;
    }

    /** Vector cases: the capacity (or "default", "stack"), the increment, then the operations. */
    private static List<String> vectorCases() {
        List<String> cases = new ArrayList<>();
        cases.add("0 0 " + repeat("add", 20));
        cases.add("3 5 " + repeat("add", 20));
        cases.add("default 0 " + repeat("add", 25));
        cases.add("10 -3 " + repeat("insert", 25));
        cases.add("2 0 ensure=3 ensure=9 size=10 size=2 trim " + repeat("insert", 3) + " ensure=1 ensure=5");
        cases.add("1 3 size=10 add trim add size=0 trim add");
        cases.add("0 7 ensure=0 add ensure=9 " + repeat("add", 10));
        cases.add("stack 0 " + repeat("push", 10));
        return cases;
    }

    private static String repeat(String op, int n) {
        return String.join(" ", java.util.Collections.nCopies(n, op));
    }

    /** Capacities and sizes after each operation, "capacity/size" separated by spaces. */
    private static String vectorResults(String c) {
        String[] tokens = c.split(" ");
        int capacity = tokens[0].equals("default") ? 10 : tokens[0].equals("stack") ? 4 : Integer.parseInt(tokens[0]);
        VectorModel v = new VectorModel(capacity, Integer.parseInt(tokens[1]));
        StringBuilder s = new StringBuilder();
        for (int i = 2; i < tokens.length; i++) {
            v.apply(tokens[i]);
            if (s.length() > 0) {
                s.append(' ');
            }
            s.append(v.capacity()).append('/').append(v.size());
        }
        return s.toString();
    }

    private static String source(List<Scenario> scenarios, List<String> vectorCases) {
        StringBuilder s = new StringBuilder();
        s.append("package java.util;\n\n");
        s.append("/** Generated by collectionmodel from the host models of Hashtable and Vector; do not edit. */\n");
        s.append("final class CollectionsExpected {\n");
        StringBuilder names = new StringBuilder();
        StringBuilder kinds = new StringBuilder();
        StringBuilder capacities = new StringBuilder();
        StringBuilder keys = new StringBuilder();
        StringBuilder checkpoints = new StringBuilder();
        StringBuilder orders = new StringBuilder();
        StringBuilder texts = new StringBuilder();
        for (Scenario sc : scenarios) {
            String[] text = new String[1];
            List<String> expected = expectedOrders(sc, text);
            names.append("        ").append(literal(sc.name())).append(",\n");
            kinds.append(sc.kind()).append(", ");
            capacities.append(sc.capacity()).append(", ");
            StringBuilder keyText = new StringBuilder();
            for (HashtableModel.Key k : sc.keys()) {
                if (keyText.length() > 0) {
                    keyText.append(' ');
                }
                keyText.append(sc.kind() == STRING_KEYS ? k.text() : Integer.toHexString(k.hash()));
            }
            keys.append("        ").append(literal(keyText.toString())).append(",\n");
            checkpoints.append("        {");
            for (int i = 0; i < sc.checkpoints().length; i++) {
                checkpoints.append(i > 0 ? ", " : "").append(sc.checkpoints()[i]);
            }
            checkpoints.append("},\n");
            orders.append("        {\n");
            for (String o : expected) {
                orders.append("            ").append(literal(o)).append(",\n");
            }
            orders.append("        },\n");
            texts.append("        ").append(literal(text[0])).append(",\n");
        }
        s.append("    /** Keys are Strings (0) or IntKeys with the hash given in hexadecimal (1). */\n");
        s.append("    static final int[] KINDS = {").append(kinds).append("};\n");
        s.append("    /** The table's capacity; -1 for the no-argument constructor. */\n");
        s.append("    static final int[] CAPACITIES = {").append(capacities).append("};\n");
        s.append("    static final String[] NAMES = {\n").append(names).append("    };\n");
        s.append("    /** The keys separated by spaces, put in this order, key i with the value \"v\" + i. */\n");
        s.append("    static final String[] KEYS = {\n").append(keys).append("    };\n");
        s.append("    /** The sizes at which the enumeration order is checked. */\n");
        s.append("    static final int[][] CHECKPOINTS = {\n").append(checkpoints).append("    };\n");
        s.append("    /**\n");
        s.append("     * The order of keys() at each checkpoint, after every third key (from\n");
        s.append("     * the first) is removed, and after those are put back: one char per key,\n");
        s.append("     * its index.\n");
        s.append("     */\n");
        s.append("    static final String[][] ORDERS = {\n").append(orders).append("    };\n");
        s.append("    /** toString at the first checkpoint. */\n");
        s.append("    static final String[] TEXTS = {\n").append(texts).append("    };\n");
        s.append("    /** Vector cases: the capacity (or default, stack), the increment, the operations. */\n");
        s.append("    static final String[] VECTOR_CASES = {\n");
        for (String c : vectorCases) {
            s.append("        ").append(literal(c)).append(",\n");
        }
        s.append("    };\n");
        s.append("    /** capacity/size after each operation of each case. */\n");
        s.append("    static final String[] VECTOR_RESULTS = {\n");
        for (String c : vectorCases) {
            s.append("        ").append(literal(vectorResults(c))).append(",\n");
        }
        s.append("    };\n\n");
        s.append("    private CollectionsExpected() {\n    }\n}\n");
        return s.toString();
    }

    /** A Java string literal, every char outside printable ASCII escaped. */
    private static String literal(String text) {
        StringBuilder s = new StringBuilder("\"");
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '"' || c == '\\') {
                s.append('\\').append(c);
            } else if (c >= 0x20 && c < 0x7F) {
                s.append(c);
            } else if (c < 0x80) {
                // Three octal digits: a Unicode escape of a line end would end the literal.
                s.append(String.format("\\%03o", (int) c));
            } else {
                s.append(String.format("\\u%04x", (int) c));
            }
        }
        return s.append('"').toString();
    }
}
