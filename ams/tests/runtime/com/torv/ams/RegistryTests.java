package com.torv.ams;

import com.torv.i18n.MessageFormatter;
import com.torv.io.NativeFile;
import com.torv.test.Checks;
import java.io.IOException;
import java.util.Vector;

/**
 * The suite registry and its file: a tree written and read back whole
 * (names with ',', '\' and '='), the reading rules and their errors, the
 * recoveries of "selector.wrt", a damaged file kept aside, writes that
 * fail without touching the file, the lookups, the order of entries and
 * fresh storage prefixes after a lost registry. Runs inside the runtime.
 */
public final class RegistryTests {
    private static String file;
    private static String temporary;

    public static int run() {
        Checks c = new Checks("ams registry");
        file = Storage.getPath("selector.utf");
        temporary = Storage.getPath("selector.wrt");
        try {
            roundTrip(c);
            readingRules(c);
            readErrors(c);
            recoveries(c);
            failedWrites(c);
            lookups(c);
            order(c);
            freshRoots(c);
        } catch (IOException e) {
            c.fail("stopped by " + e);
        }
        AmsFiles.clearBase();
        return c.finish();
    }

    /** Loads text as the registry file. */
    private static void loadText(String text) throws IOException {
        AmsFiles.clearBase();
        AmsFiles.writeStrings(file, new String[] {text});
        SelectorStream.load();
    }

    private static RegistryNode suite(String name, String root, String[] midletClasses) {
        RegistryNode s = new RegistryNode(RegistryNode.SUITE, name);
        s.realName = name;
        s.vendor = "Vendor";
        s.root = root;
        for (int i = 0; i < midletClasses.length; i++) {
            RegistryNode m = new RegistryNode(RegistryNode.MIDLET, name + " " + (i + 1));
            m.className = midletClasses[i];
            m.number = i + 1;
            SelectorStream.append(m, s);
        }
        return s;
    }

    /** The tree as one line per node, indented by depth, with every field that is written. */
    static String dump(RegistryNode n, String indent) {
        StringBuffer b = new StringBuffer();
        for (RegistryNode c = n.firstChild; c != null; c = c.next) {
            b.append(indent).append(c.kind).append('|').append(c.name).append('|').append(c.realName)
                .append('|').append(c.vendor).append('|').append(c.root).append('|').append(c.childCount)
                .append('|').append(c.number).append('|').append(c.icon).append('|').append(c.iconState)
                .append('|').append(c.installTime).append('|').append(c.className).append('|')
                .append(c.preinstalled).append(c.linkedIn).append(c.removable).append(c.modifiable)
                .append(c.modifiableContent).append(c.hidden).append('|').append(c.permissions).append('|')
                .append(c.fgPermissions).append('|').append(c.domain).append('|').append(c.rootKeyHash)
                .append('|').append(c.rootCertHash).append('|').append(c.signingInfo).append('|')
                .append(c.suiteId).append('|').append(c.version).append('\n');
            b.append(dump(c, indent + "  "));
        }
        return b.toString();
    }

    private static void roundTrip(Checks c) throws IOException {
        AmsFiles.clearBase();
        SelectorStream.load();
        RegistryNode root = SelectorStream.getRoot();
        c.check(root != null && root.firstChild == null && !root.removable, "a missing file gives an empty root");
        c.equal(0, SelectorStream.nextRoot, "and nextRoot 0");
        RegistryNode folder = new RegistryNode(RegistryNode.FOLDER, "Games, \\ and = signs");
        folder.modifiable = false;
        folder.hidden = true;
        folder.icon = "/icons/f.png";
        folder.iconState = 1;
        SelectorStream.append(folder, root);
        RegistryNode chess = suite("Chess, the game", "s2_", new String[] {"chess.Main", "chess.Setup"});
        chess.realName = "Real\\Chess";
        chess.vendor = "Example, Ltd = Co";
        chess.domain = "untrusted";
        chess.permissions = "DDDDDDDDDDDDDDDDDDDDDDDDDDDDAN";
        chess.fgPermissions = "DDDDDDDD";
        chess.installTime = 1199145600000L;
        chess.preinstalled = true;
        chess.removable = false;
        chess.linkedIn = true;
        chess.rootKeyHash = "a+b/c=";
        chess.rootCertHash = "d=";
        chess.signingInfo = "CN=Signer, O=Org";
        chess.suiteId = "id";
        chess.version = "1.0.2";
        SelectorStream.append(chess, folder);
        RegistryNode plain = suite("Plain", "s7_", new String[] {"p.P"});
        SelectorStream.append(plain, root);
        RegistryNode command = new RegistryNode(RegistryNode.COMMAND, "Browse");
        command.realName = "Browse";
        SelectorStream.append(command, root);
        SelectorStream.nextRoot = 8;
        SelectorStream.tckRunnerEnabled = true;
        String before = dump(root, "");
        SelectorStream.save(plain);
        String text = AmsFiles.readText(file);
        c.check(text != null && text.indexOf("suite=Plain, \\\n\tvendor=Vendor") > 0, "continuation lines");
        c.check(text.indexOf("real-name") > 0 && text.indexOf("real-name", text.indexOf("real-name") + 1) < 0,
                "real-name only where it differs");
        SelectorStream.load();
        c.equal(before, dump(SelectorStream.getRoot(), ""), "a saved tree reads back the same");
        c.equal(8, SelectorStream.nextRoot, "nextroot");
        c.check(SelectorStream.tckRunnerEnabled, "enabletckrunner");
        c.check(!Storage.exists(temporary), "no selector.wrt is left");

        // Characters the format cannot carry are written as blanks, never as a broken record.
        RegistryNode odd = SelectorStream.findChild(SelectorStream.getRoot(), "Plain");
        odd.name = "two\nlines";
        SelectorStream.save(odd);
        SelectorStream.load();
        c.check(SelectorStream.findChild(SelectorStream.getRoot(), "two lines") != null, "a line feed in a name");
        c.check(SelectorStream.findChild(SelectorStream.getRoot(), "Browse") != null, "and the records after it");
    }

    private static void readingRules(Checks c) throws IOException {
        loadText("nextroot=5\n"
                + "suite=  Padded  , vendor= V , root=s1_, num=1, network=x, install_time=soon, future=1\n"
                + "midlet=M, class=a.B\n"
                + "folder=F, i18n-name=3\nendfolder=\n");
        RegistryNode root = SelectorStream.getRoot();
        RegistryNode s = SelectorStream.childAt(root, 1);
        c.check(s != null && "Padded".equals(s.name) && "V".equals(s.vendor), "tags and values are trimmed");
        c.check(s != null && s.installTime == 0, "an install time that does not parse is left out");
        c.check(s != null && s.childCount == 1 && "a.B".equals(s.firstChild.className),
                "an unknown attribute is passed by and the record kept");
        RegistryNode f = SelectorStream.childAt(root, 2);
        c.check(f != null && f.nameId == 3 && MessageFormatter.registryText(3).equals(f.name),
                "i18n-name gives the localized name");
        c.equal(5, SelectorStream.nextRoot, "nextroot read");

        loadText("midlet=Stray\nendfolder=\ngcd=x, icon=i\nsuite=S, root=s1_, num=0\r\n\u001a");
        root = SelectorStream.getRoot();
        c.equal(1, root.childCount, "misplaced and unknown records add nothing");
        c.check(root.firstChild != null && "S".equals(root.firstChild.name), "and the reading goes on");

        // Escapes inside fields, and continued lines whose end is CR LF.
        loadText("suite=A\\,B, \\\r\n\tvendor=V\\\\x\\=y, \\\n\troot=s1_,num=0\r\n");
        root = SelectorStream.getRoot();
        RegistryNode e = root.firstChild;
        c.check(e != null && "A,B".equals(e.name) && "V\\x=y".equals(e.vendor) && "s1_".equals(e.root),
                "escaped commas, backslashes and continued CR LF lines: " + (e == null ? null : e.name + "|" + e.vendor));
    }

    private static void readErrors(Checks c) throws IOException {
        String good = "suite=First, root=s1_, num=1\nmidlet=M, class=a.B\n";
        String[][] cases = {
            {"num disagrees with the MIDlets", good + "suite=Bad, root=s2_, num=2\nmidlet=M, class=a.B\n"
                    + "suite=Later, root=s3_, num=0\n"},
            {"no root", good + "suite=Bad, num=0\nsuite=Later, root=s3_, num=0\n"},
            {"a record ending in a comma", good + "suite=Bad, root=s2_,\nsuite=Later, root=s3_, num=0\n"},
            {"a bad number", good + "suite=Bad, root=s2_, num=many\nsuite=Later, root=s3_, num=0\n"},
        };
        for (int i = 0; i < cases.length; i++) {
            String what = cases[i][0];
            loadText(cases[i][1]);
            RegistryNode root = SelectorStream.getRoot();
            c.check(root.childCount == 1 && "First".equals(root.firstChild.name),
                    what + ": the suites before it stay, the bad one goes");
            c.check(SelectorStream.findSuiteByRoot("s3_") == null, what + ": the rest is not read");
            c.equal(cases[i][1], utfOf(Storage.getPath("selector.bad")), what + ": the damaged file is kept aside");
            c.check(SelectorStream.nextRoot >= 2, what + ": prefixes of suites read are not given again");
            SelectorStream.save(root);
            c.equal(cases[i][1], utfOf(Storage.getPath("selector.bad")), what + ": and survives the next save");
        }
    }

    private static boolean sameBytes(byte[] a, byte[] b) {
        if (a == null || b == null || a.length != b.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    private static String utfOf(String path) {
        try {
            java.io.DataInputStream in = Storage.openDataInputStream(path);
            String s = in.readUTF();
            in.close();
            return s;
        } catch (IOException e) {
            return null;
        }
    }

    private static void recoveries(Checks c) throws IOException {
        AmsFiles.clearBase();
        AmsFiles.writeStrings(file, new String[] {"suite=Kept, root=s1_, num=0\n"});
        AmsFiles.writeStrings(temporary, new String[] {"suite=Half, root=s2_, num=0\n"});
        SelectorStream.load();
        c.check(SelectorStream.findSuiteByRoot("s1_") != null && SelectorStream.findSuiteByRoot("s2_") == null,
                "with both files selector.utf is read");
        c.check(!Storage.exists(temporary), "and selector.wrt is deleted");

        AmsFiles.clearBase();
        AmsFiles.writeStrings(temporary, new String[] {"suite=Moved, root=s2_, num=0\n"});
        SelectorStream.load();
        c.check(SelectorStream.findSuiteByRoot("s2_") != null, "selector.wrt alone is read");
        c.check(Storage.exists(file) && !Storage.exists(temporary), "and becomes selector.utf");
    }

    private static void failedWrites(Checks c) throws IOException {
        loadText("nextroot=2\nsuite=Old, root=s1_, num=0\n");
        RegistryNode root = SelectorStream.getRoot();
        byte[] before = AmsFiles.read(file);
        SelectorStream.append(suite("New", "s2_", new String[0]), root);
        NativeFile.mkdir(temporary);
        AmsFiles.writeText(temporary + "/x", "x");
        c.check(saveFails(root), "a save that cannot write selector.wrt raises");
        c.check(sameBytes(before, AmsFiles.read(file)), "and leaves selector.utf as it was");
        AmsFiles.removeBelow(temporary + "/");
        NativeFile.delete(temporary);

        // Three bytes each in modified UTF-8: 22000 of them pass the 65535-byte limit in a small heap.
        StringBuffer big = new StringBuffer(22000);
        while (big.length() < 22000) {
            big.append('\u4e00');
        }
        RegistryNode huge = suite(big.toString(), "s3_", new String[0]);
        SelectorStream.append(huge, root);
        c.check(saveFails(root), "a registry over 65535 bytes raises");
        c.check(sameBytes(before, AmsFiles.read(file)), "and leaves selector.utf as it was");
        c.check(!Storage.exists(temporary), "and no selector.wrt");
        SelectorStream.unlink(huge);
        SelectorStream.save(root);
        SelectorStream.load();
        c.check(SelectorStream.findSuiteByRoot("s2_") != null, "the next save that fits is written");
    }

    private static boolean saveFails(RegistryNode root) {
        try {
            SelectorStream.save(root);
            return false;
        } catch (IOException e) {
            return true;
        }
    }

    private static void lookups(Checks c) throws IOException {
        AmsFiles.clearBase();
        SelectorStream.load();
        RegistryNode root = SelectorStream.getRoot();
        RegistryNode a = suite("A", "s1_", new String[] {"a.One", "a.Two"});
        RegistryNode games = new RegistryNode(RegistryNode.FOLDER, "Games");
        RegistryNode hiddenFolder = new RegistryNode(RegistryNode.FOLDER, "Secret");
        hiddenFolder.hidden = true;
        RegistryNode b = suite("B", "s2_", new String[0]);
        RegistryNode hiddenSuite = suite("H", "s3_", new String[0]);
        hiddenSuite.hidden = true;
        RegistryNode inSecret = suite("C", "s4_", new String[0]);
        SelectorStream.append(a, root);
        SelectorStream.append(games, root);
        SelectorStream.append(b, games);
        SelectorStream.append(hiddenSuite, games);
        SelectorStream.append(hiddenFolder, games);
        SelectorStream.append(inSecret, hiddenFolder);
        c.equal("A B ", names(SelectorStream.listSuites(null)), "listSuites leaves hidden entries out");
        c.equal("B ", names(SelectorStream.listSuites(games)), "listSuites of a folder");
        c.equal("A B H C ", names(SelectorStream.listAllSuites()), "listAllSuites");
        c.check(SelectorStream.listFolders(null).size() == 2, "listFolders: the root and Games");
        c.check(SelectorStream.listAllFolders().size() == 3, "listAllFolders");
        c.check(SelectorStream.findFolderByName("Secret") == hiddenFolder, "findFolderByName");
        c.check(SelectorStream.findSuite("Vendor", "C") == inSecret, "findSuite by vendor and name");
        c.check(SelectorStream.findSuite("Other", "C") == null, "findSuite of another vendor");
        c.check(SelectorStream.findMidletByClass(a, "a.Two") == a.firstChild.next, "findMidletByClass");
        c.check(SelectorStream.childAt(a, 0) == a.firstChild && SelectorStream.childAt(a, 2) == a.firstChild.next,
                "childAt counts from 1");
        c.check(SelectorStream.findChild(a, null) == a.firstChild, "findChild with no name");
        c.check(SelectorStream.findSuiteByRoot("s4_") == inSecret, "findSuiteByRoot searches subfolders");
        RegistryNode made = SelectorStream.findSuiteByRoot(games, "s9_", true);
        c.check(made != null && made.parent == games && "s9_".equals(made.root) && games.childCount == 4,
                "findSuiteByRoot appends a new suite when asked");
        SelectorStream.unlink(b);
        c.check(games.firstChild == hiddenSuite && hiddenSuite.previous == null && games.childCount == 3,
                "unlink");
    }

    private static String names(Vector v) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < v.size(); i++) {
            b.append(((RegistryNode) v.elementAt(i)).name).append(' ');
        }
        return b.toString();
    }

    private static void order(Checks c) {
        RegistryNode folder = new RegistryNode(RegistryNode.FOLDER, "zeta");
        RegistryNode preFolder = new RegistryNode(RegistryNode.FOLDER, "zz");
        preFolder.preinstalled = true;
        RegistryNode alpha = suite("alpha", "s1_", new String[] {"x.B", "x.A"});
        alpha.firstChild.name = "Zed";
        alpha.firstChild.next.name = "able";
        RegistryNode beta = suite("Beta", "s2_", new String[0]);
        RegistryNode preSuite = suite("aaa", "s3_", new String[0]);
        preSuite.preinstalled = true;
        Object[][] cases = {
            {preFolder, folder, "-"}, {folder, preFolder, "+"}, {preFolder, preSuite, "-"},
            {folder, alpha, "-"}, {beta, folder, "+"},
            {alpha, alpha.firstChild, "-"}, {alpha.firstChild, alpha, "+"},
            {alpha.firstChild, beta, "-"}, {alpha.firstChild.next, alpha.firstChild, "-"},
            {beta, alpha, "+"}, {alpha, beta, "-"}, {beta, beta, "0"},
        };
        for (int i = 0; i < cases.length; i++) {
            RegistryNode a = (RegistryNode) cases[i][0];
            RegistryNode b = (RegistryNode) cases[i][1];
            int r = a.compare(a, b);
            String sign = r < 0 ? "-" : r > 0 ? "+" : "0";
            c.equal((String) cases[i][2], sign, "compare " + a + " with " + b);
        }
    }

    private static void freshRoots(Checks c) throws IOException {
        // The registry is lost, but the files of suites 0 to 2 are still there.
        AmsFiles.clearBase();
        AmsFiles.writeText(Storage.getPath("s0_.obj"), "x");
        AmsFiles.writeText(Storage.getPath("s1_suite.utf"), "x");
        AmsFiles.writeText(Storage.getPath("s2_rs_data.db"), "x");
        AmsFiles.writeText(Storage.getPath("s30_.obj"), "x");
        SelectorStream.load();
        c.equal("s3_", SelectorStream.newRoot(), "after a lost registry newRoot passes numbers with files");
        c.equal("s4_", SelectorStream.newRoot(), "and keeps counting");
        c.equal(12, SelectorStream.rootNumber("s12_"), "rootNumber");
        c.equal(-1, SelectorStream.rootNumber("manager_"), "rootNumber of another prefix");

        loadText("nextroot=1\nsuite=A, root=s5_, num=0\n");
        c.equal("s6_", SelectorStream.newRoot(), "a nextroot below a suite's number is moved past it");
    }

    private RegistryTests() {
    }
}
