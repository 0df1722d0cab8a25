package com.torv.tools.classcheck;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Pattern;

/**
 * The packages each package may use, read from a text table (see layers.txt
 * beside this tool for the format): one line per package or package prefix,
 *
 *   package: used-package used-package ...
 *
 * where a name is a package ("com.torv.vm"), a prefix ("com.torv.loader.*",
 * the package and every package under it) or "*" (every package). The uses
 * of every line whose left side matches a package add up; a line whose left
 * side is "*" names what every package may use, but only a line naming the
 * package or a prefix of it puts the package in the table. A class may always
 * use the classes of its own package.
 */
final class LayerTable {
    private static final Pattern NAME =
            Pattern.compile("\\*|[A-Za-z_$][\\w$]*(\\.[A-Za-z_$][\\w$]*)*(\\.\\*)?");

    private record Rule(String pattern, List<String> uses) {}

    private final String source;
    private final List<Rule> rules;

    private LayerTable(String source, List<Rule> rules) {
        this.source = source;
        this.rules = rules;
    }

    /** Reads a table; a malformed line is an error naming the file and line. */
    static LayerTable read(Path file) throws IOException {
        List<Rule> rules = new ArrayList<>();
        Map<String, Integer> firstLine = new HashMap<>();
        List<String> lines = Files.readAllLines(file);
        for (int i = 0; i < lines.size(); i++) {
            String line = lines.get(i).replaceFirst("#.*", "").strip();
            if (line.isEmpty()) {
                continue;
            }
            String where = file + ":" + (i + 1) + ": ";
            int colon = line.indexOf(':');
            if (colon < 0) {
                throw new IOException(where + "expected \"package: used packages\"");
            }
            String pattern = checkedName(line.substring(0, colon).strip(), where);
            Integer earlier = firstLine.putIfAbsent(pattern, i + 1);
            if (earlier != null) {
                throw new IOException(where + pattern + " is listed already on line " + earlier);
            }
            List<String> uses = new ArrayList<>();
            String right = line.substring(colon + 1).strip();
            if (!right.isEmpty()) {
                for (String use : right.split("\\s+")) {
                    uses.add(checkedName(use, where));
                }
            }
            rules.add(new Rule(pattern, uses));
        }
        return new LayerTable(file.getFileName().toString(), rules);
    }

    private static String checkedName(String name, String where) throws IOException {
        if (!NAME.matcher(name).matches()) {
            throw new IOException(where + "\"" + name + "\" is not a package, a prefix (a.b.*) or *");
        }
        return name;
    }

    /** The table's file name, for messages. */
    String source() {
        return source;
    }

    /** Whether a line other than "*" names the package (dotted) or a prefix of it. */
    boolean lists(String pkg) {
        for (Rule rule : rules) {
            if (!rule.pattern().equals("*") && matches(rule.pattern(), pkg)) {
                return true;
            }
        }
        return false;
    }

    /** Whether classes of package {@code from} may use those of package {@code to}. */
    boolean allows(String from, String to) {
        if (from.equals(to)) {
            return true;
        }
        for (Rule rule : rules) {
            if (matches(rule.pattern(), from)) {
                for (String use : rule.uses()) {
                    if (matches(use, to)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    static boolean matches(String pattern, String pkg) {
        if (pattern.equals("*")) {
            return true;
        }
        if (pattern.endsWith(".*")) {
            String root = pattern.substring(0, pattern.length() - 2);
            return pkg.equals(root) || pkg.startsWith(root + ".");
        }
        return pkg.equals(pattern);
    }
}
