package com.torv.ams;

import com.torv.test.Checks;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;

/**
 * The manager's command line and the record one run saves for the next:
 * a table of command lines with the fields each must leave, and the record
 * written, read back and cut short. Runs inside the runtime (target only),
 * with no suite installed.
 */
public final class CommandLineTests {
    /**
     * Command line (arguments separated by single blanks) and the fields it
     * leaves, as describe() writes them: every field that differs from a
     * fresh state, in declaration order.
     */
    private static final String[][] LINES = {
        {"", "op=12"},
        {"-list", "op=2"},
        {"-storageNames", "op=3"},
        {"-install file:///a.jad", "op=5 url=file:///a.jad"},
        {"-installrun http://h/a.jad -force", "op=8 force url=http://h/a.jad"},
        {"-transient file:///t.jad", "op=19 force url=file:///t.jad removeAfterRun"},
        {"-ginstallrun file:///g.jad", "op=19 url=file:///g.jad"},
        {"-ginstall file:///g.jad", "op=9 url=file:///g.jad"},
        {"-original-jad-url http://o/x.jad -jar file:///x.jar", "op=12 originalJadUrl=http://o/x.jad jarUrl=file:///x.jar"},
        {"-select", "status=1 op=7 fromCommand"},
        {"-linstall /x/y.jar", "op=10 jarUrl=/x/y.jar"},
        {"-descriptor d.jad", "op=12 descriptorPath=d.jad"},
        {"-install u -username who -password pw -hidden -memInstall -memExec",
            "op=5 url=u username=who password=pw hidden memInstall memExec"},
        {"-preinstall file:///Pre/", "op=11 preinstallDir=Pre/"},
        {"-preinstall /Pre/ -dontdelete", "op=11 preinstallDir=/Pre/ dontDelete"},
        {"-ginstall http://h/g.jad -preinstall /Pre/", "op=11 next=9 url=http://h/g.jad preinstallDir=/Pre/"},
        {"-preinstall /Pre/ -ginstall http://h/g.jad", "op=11 next=9 url=http://h/g.jad preinstallDir=/Pre/"},
        {"-run 12", "op=13 suiteRoot=s12_"},
        {"-run s3_", "op=13 suiteRoot=s3_"},
        {"-run -midletNum 2", "op=13 midletNumber=2"},
        {"-run", "op=13"},
        {"-run 7 -midletNum x", "op=13 suiteRoot=s7_"},
        {"-remove 12", "op=6 suiteRoot=12"},
        {"-remove all", "op=6 suiteRoot=all"},
        {"-rename 2.3 New", "op=4 midletName=New renameTarget=2.3"},
        {"-viewPreinstalled -manage", "op=12 viewPreinstalled manage"},
        {"-idle", "op=1 next=1"},
        {"-list -install u", "op=5 url=u"},
        {"-install u -list", "op=2 url=u"},
        {"-List -unknown -run", "op=13"},
        // An option lacking its argument: the error, an idle run, the walk ended.
        {"-install", "status=-1 op=1"},
        {"-force -remove", "status=-1 op=1 force"},
        {"-rename 2.3", "status=-1 op=1"},
        {"-list -descriptor", "status=-1 op=1"},
        {"-username", "status=-1 op=1"},
        // Without the test setting a forced domain is refused (with a warning).
        {"-domain trusted -list", "op=2"},
        {"-domain", "status=-1 op=1"},
        {"-vendor V -suiteName N -run", "op=13"},
    };

    public static int run() {
        Checks c = new Checks("command line");
        commandLines(c);
        vendorWithoutName(c);
        savedRecord(c);
        recordLayout(c);
        cutRecord(c);
        splitting(c);
        return c.finish();
    }

    private static void commandLines(Checks c) {
        for (int i = 0; i < LINES.length; i++) {
            CommandState cs = new CommandState();
            cs.parse(arguments(LINES[i][0]));
            c.equal(LINES[i][1], describe(cs), "\"" + LINES[i][0] + "\"");
        }
    }

    private static void vendorWithoutName(Checks c) {
        c.throwsExactly("java.lang.IllegalArgumentException", new Checks.Attempt() {
            public void run() {
                new CommandState().parse(arguments("-run -vendor V"));
            }
        }, "-vendor without -suiteName");
    }

    /** A state with every field set, saved and read back. */
    private static void savedRecord(Checks c) {
        CommandState cs = full();
        CommandState back = new CommandState();
        try {
            back.read(new DataInputStream(new ByteArrayInputStream(bytesOf(cs))));
        } catch (IOException e) {
            c.fail("reading a saved record: " + e);
            return;
        }
        c.equal("status=-4 op=13 force url=http://h/\u00e9t\u00e9.jad originalJadUrl=http://o/\u4e2d.jad suiteRoot=s5_"
            + " removeAfterRun repeatCycle descriptorPath=d.jad midletName=M\u00fcde midletNumber=2 midletClassName=a.B"
            + " fromCommand viewPreinstalled taskManagerFlag manage jarUrl=http://h/a.jar startFolder=Games selection=4"
            + " testRunnerUrl=http://tck/ pushGrant extraText=x creatingSystemMidlet extraNumber=9 message=m memExec",
            describe(back), "a saved record read back");
        CommandState empty = new CommandState();
        empty.nextOperation = CommandState.RUN;
        CommandState emptyBack = new CommandState();
        try {
            emptyBack.read(new DataInputStream(new ByteArrayInputStream(bytesOf(empty))));
        } catch (IOException e) {
            c.fail("reading an empty record: " + e);
        }
        c.equal("op=13", describe(emptyBack), "absent strings stay absent");
    }

    /**
     * The first fields of the record as the next run reads them: int 0,
     * status, next operation, force, then url as a presence byte and its
     * UTF form.
     */
    private static void recordLayout(Checks c) {
        CommandState cs = new CommandState();
        cs.status = -1;
        cs.nextOperation = 6;
        cs.force = true;
        cs.url = "ab";
        byte[] b = bytesOf(cs);
        byte[] head = {0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0, 6, 1, 1, 0, 2, 'a', 'b', 0};
        boolean same = b.length > head.length;
        for (int i = 0; same && i < head.length; i++) {
            same = b[i] == head[i];
        }
        c.check(same, "the record begins 0, status, next operation, force, url");
        // 6 ints, 10 booleans, 12 strings of which one is present ("ab": 4 more bytes).
        c.equal(6 * 4 + 10 + 12 + 4, b.length, "record length with one string present");
        // A forced domain outlives the run only inside a test-kit cycle.
        cs.domain = "trusted";
        c.equal(b.length, bytesOf(cs).length, "a forced domain is not saved outside a test-kit cycle");
        cs.testRunnerUrl = "t";
        c.equal(b.length + 3 + 2 + "trusted".length(), bytesOf(cs).length, "a forced domain is saved with the test server");
    }

    /** A record cut short keeps what was read before the cut. */
    private static void cutRecord(Checks c) {
        byte[] all = bytesOf(full());
        // Past url and originalJadUrl, two bytes into suiteRoot.
        byte[] cut = new byte[55];
        System.arraycopy(all, 0, cut, 0, cut.length);
        CommandState back = new CommandState();
        Throwable t = null;
        try {
            back.read(new DataInputStream(new ByteArrayInputStream(cut)));
        } catch (IOException e) {
            t = e;
        }
        c.check(t != null, "a cut record ends the reading with an IOException");
        c.check(back.status == -4 && back.operation == CommandState.RUN && back.force && back.url != null
            && back.suiteRoot == null, "a cut record keeps the fields before the cut");
    }

    private static void splitting(Checks c) {
        String[] s = Main.split(" a , b,,c ", 5);
        c.check(s.length == 5 && "a".equals(s[0]) && "b".equals(s[1]) && "".equals(s[2]) && "c".equals(s[3]) && s[4] == null,
            "split trims the pieces and leaves unused entries null");
        s = Main.split("a,b,c", 2);
        c.check(s.length == 2 && "a".equals(s[0]) && "b".equals(s[1]), "split stops at the count");
    }

    private static CommandState full() {
        CommandState cs = new CommandState();
        cs.status = -4;
        cs.operation = CommandState.INSTALL;
        cs.nextOperation = CommandState.RUN;
        cs.force = true;
        cs.url = "http://h/\u00e9t\u00e9.jad";
        cs.username = "user";
        cs.password = "secret";
        cs.originalJadUrl = "http://o/\u4e2d.jad";
        cs.hidden = true;
        cs.suiteRoot = "s5_";
        cs.removeAfterRun = true;
        cs.repeatCycle = true;
        cs.descriptorPath = "d.jad";
        cs.midletName = "M\u00fcde";
        cs.midletNumber = 2;
        cs.midletClassName = "a.B";
        cs.fromCommand = true;
        cs.viewPreinstalled = true;
        cs.taskManagerFlag = true;
        cs.manage = true;
        cs.jarUrl = "http://h/a.jar";
        cs.preinstallDir = "/Pre/";
        cs.dontDelete = true;
        cs.startFolderName = "Games";
        cs.selection = 4;
        cs.domain = "trusted";
        cs.testRunnerUrl = "http://tck/";
        cs.pushGrant = false;
        cs.nextPushGrant = true;
        cs.extraText = "x";
        cs.creatingSystemMidlet = true;
        cs.extraNumber = 9;
        cs.renameTarget = "1.2";
        cs.memInstall = true;
        cs.message = "m";
        cs.memExec = true;
        return cs;
    }

    private static byte[] bytesOf(CommandState cs) {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try {
            DataOutputStream out = new DataOutputStream(bytes);
            cs.write(out);
            out.close();
        } catch (IOException e) {
            throw new RuntimeException(e.toString());
        }
        return bytes.toByteArray();
    }

    static String[] arguments(String line) {
        if (line.length() == 0) {
            return new String[0];
        }
        int count = 1;
        for (int i = 0; i < line.length(); i++) {
            if (line.charAt(i) == ' ') {
                count++;
            }
        }
        String[] args = new String[count];
        int start = 0;
        for (int i = 0; i < count; i++) {
            int end = line.indexOf(' ', start);
            if (end < 0) {
                end = line.length();
            }
            args[i] = line.substring(start, end);
            start = end + 1;
        }
        return args;
    }

    /** The fields of cs that differ from a fresh state, in declaration order. */
    static String describe(CommandState cs) {
        StringBuffer b = new StringBuffer();
        number(b, "status", cs.status, 0);
        number(b, "op", cs.operation, -1);
        number(b, "next", cs.nextOperation, 0);
        flag(b, "force", cs.force);
        text(b, "url", cs.url);
        text(b, "username", cs.username);
        text(b, "password", cs.password);
        text(b, "originalJadUrl", cs.originalJadUrl);
        flag(b, "hidden", cs.hidden);
        text(b, "suiteRoot", cs.suiteRoot);
        flag(b, "removeAfterRun", cs.removeAfterRun);
        flag(b, "repeatCycle", cs.repeatCycle);
        text(b, "descriptorPath", cs.descriptorPath);
        text(b, "midletName", cs.midletName);
        number(b, "midletNumber", cs.midletNumber, 0);
        text(b, "midletClassName", cs.midletClassName);
        flag(b, "fromCommand", cs.fromCommand);
        flag(b, "viewPreinstalled", cs.viewPreinstalled);
        flag(b, "taskManagerFlag", cs.taskManagerFlag);
        flag(b, "manage", cs.manage);
        text(b, "jarUrl", cs.jarUrl);
        text(b, "preinstallDir", cs.preinstallDir);
        flag(b, "dontDelete", cs.dontDelete);
        text(b, "startFolder", cs.startFolderName);
        number(b, "selection", cs.selection, 0);
        text(b, "domain", cs.domain);
        text(b, "testRunnerUrl", cs.testRunnerUrl);
        flag(b, "pushGrant", cs.pushGrant);
        flag(b, "nextPushGrant", cs.nextPushGrant);
        text(b, "extraText", cs.extraText);
        flag(b, "creatingSystemMidlet", cs.creatingSystemMidlet);
        number(b, "extraNumber", cs.extraNumber, 0);
        text(b, "renameTarget", cs.renameTarget);
        flag(b, "memInstall", cs.memInstall);
        text(b, "message", cs.message);
        flag(b, "memExec", cs.memExec);
        return b.toString();
    }

    private static void number(StringBuffer b, String name, int value, int fresh) {
        if (value != fresh) {
            field(b, name + "=" + value);
        }
    }

    private static void flag(StringBuffer b, String name, boolean value) {
        if (value) {
            field(b, name);
        }
    }

    private static void text(StringBuffer b, String name, String value) {
        if (value != null) {
            field(b, name + "=" + value);
        }
    }

    private static void field(StringBuffer b, String s) {
        if (b.length() > 0) {
            b.append(' ');
        }
        b.append(s);
    }

    private CommandLineTests() {
    }
}
