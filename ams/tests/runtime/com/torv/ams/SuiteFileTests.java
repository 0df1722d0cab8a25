package com.torv.ams;

import com.torv.io.NativeFile;
import com.torv.io.SeekableInputStream;
import com.torv.io.SeekableOutputStream;
import com.torv.test.Checks;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.util.Vector;

/**
 * The manager's own files: the binary attribute file of a suite and the
 * queue of status reports with its file "notify.data".
 */
public final class SuiteFileTests {
    public static void run() {
        Checks c = new Checks("suite files");
        try {
            makeBaseDirectory();
            attributeFile(c);
            attributeValues(c);
            statusTexts(c);
            reportQueue(c);
            damagedQueueFile(c);
            requests(c);
        } catch (IOException e) {
            c.fail("unexpected " + e);
        }
        c.finish();
    }

    /** The storage base directory, made when the device root has none yet. */
    private static void makeBaseDirectory() throws IOException {
        String base = Storage.getPath("");
        int slash = 0;
        while ((slash = base.indexOf('/', slash + 1)) > 0) {
            String folder = base.substring(0, slash);
            if (NativeFile.getType(folder) != 2) {
                NativeFile.mkdir(folder);
            }
        }
    }

    static byte[] readAll(String path) throws IOException {
        SeekableInputStream in = NativeFile.openInputStream(path, NativeFile.READ, false);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int b;
        while ((b = in.read()) >= 0) {
            out.write(b);
        }
        in.close();
        return out.toByteArray();
    }

    static void writeAll(String path, byte[] data, int length) throws IOException {
        if (NativeFile.getType(path) == 1) {
            NativeFile.delete(path);
        }
        SeekableOutputStream out = NativeFile.openOutputStream(path, NativeFile.WRITE, false);
        out.write(data, 0, length);
        out.close();
    }

    private static void attributeFile(Checks c) throws IOException {
        final String path = Storage.getPath("attrtest_suite.utf");
        AttributeFile table = new AttributeFile();
        table.put("MIDlet-Name", "Game \u00E9\u4E2D");
        table.put("Empty", "");
        table.put("MIDlet-1", "Game, , game.Main");
        table.writeBinary(path);
        c.check(NativeFile.getType(path + Storage.TEMPORARY_ENDING) < 0, "no temporary stays beside the file");
        AttributeFile back = new AttributeFile();
        back.readBinary(path);
        boolean same = back.size() == 3;
        for (int i = 0; same && i < 3; i++) {
            same = back.keyAt(i).equals(table.keyAt(i)) && back.valueAt(i).equals(table.valueAt(i));
        }
        c.check(same, "the pairs come back in order");

        byte[] bytes = readAll(path);
        c.equal(0, bytes[0], "a key's length is big-endian");
        c.equal(11, bytes[1], "the first key's length");

        // The last pair cut in its value: only that pair is lost.
        writeAll(path, bytes, bytes.length - 3);
        AttributeFile cut = new AttributeFile();
        cut.readBinary(path);
        c.equal(2, cut.size(), "a file cut in its last pair keeps the pairs before it");

        table = new AttributeFile();
        table.put("Only", "one");
        table.writeBinary(path);
        AttributeFile replaced = new AttributeFile();
        replaced.readBinary(path);
        c.check(replaced.size() == 1 && "one".equals(replaced.get("Only")), "a new table replaces the old file");

        writeAll(path, new byte[0], 0);
        AttributeFile empty = new AttributeFile();
        empty.readBinary(path);
        c.equal(0, empty.size(), "an empty file is an empty table");

        // A directory in the file's place: the write fails, nothing is left beside it.
        NativeFile.delete(path);
        NativeFile.mkdir(path);
        final AttributeFile blocked = new AttributeFile();
        blocked.put("K", "v");
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() throws Throwable {
                blocked.writeBinary(path);
            }
        }) instanceof IOException, "a file that cannot be replaced is an IOException");
        c.check(NativeFile.getType(path + Storage.TEMPORARY_ENDING) < 0 && NativeFile.getType(path) == 2,
            "a failed replacement leaves no temporary and the old entry as it was");
        NativeFile.delete(path);

        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() throws Throwable {
                new AttributeFile().readBinary(path);
            }
        }) instanceof IOException, "a missing file is an IOException");
    }

    /**
     * readValues finds in the file's bytes what readBinary and get find:
     * the first pair of a key, nothing of a pair cut short, whatever the
     * file's length; and bytes that are not modified UTF-8 raise in both.
     */
    private static void attributeValues(Checks c) throws IOException {
        String path = Storage.getPath("attrvalues_suite.utf");
        AttributeFile table = new AttributeFile();
        table.add("MIDlet-Name", "Caf\u00E9");
        table.add("N\u00E4me", "other");
        table.add("MIDlet-Vendor", "First \u4E2D");
        table.add("MIDlet-Vendor", "Second");
        table.add("MIDlet-Version", "");
        table.writeBinary(path);
        byte[] bytes = readAll(path);
        String[] names = {"MIDlet-Vendor", "MIDlet-Version", "MIDlet-Jar-URL", "MIDlet-Name"};
        char[][] nameChars = new char[names.length][];
        for (int i = 0; i < names.length; i++) {
            nameChars[i] = names[i].toCharArray();
        }
        boolean agree = true;
        for (int length = 0; length <= bytes.length; length++) {
            writeAll(path, bytes, length);
            AttributeFile whole = new AttributeFile();
            whole.readBinary(path);
            byte[] cut = new byte[length];
            System.arraycopy(bytes, 0, cut, 0, length);
            String[] values = new String[names.length];
            AttributeFile.readValues(cut, nameChars, values);
            for (int i = 0; i < names.length; i++) {
                String expected = whole.get(names[i]);
                if (expected == null ? values[i] != null : !expected.equals(values[i])) {
                    agree = false;
                    c.fail(names[i] + " of the first " + length + " bytes: " + values[i] + ", expected " + expected);
                }
            }
        }
        c.check(agree, "the values found agree with the table read at every length of the file");

        final byte[] bad = new byte[bytes.length];
        System.arraycopy(bytes, 0, bad, 0, bytes.length);
        bad[bytes.length - 20] = (byte) 0xFF; // inside "Second", a vendor that is not wanted
        c.check(Checks.thrown(new Checks.Attempt() {
            public void run() throws Throwable {
                AttributeFile.readValues(bad, new char[][] {"MIDlet-Name".toCharArray()}, new String[1]);
            }
        }) instanceof IOException, "a value that is not modified UTF-8 raises though it is not wanted");
        NativeFile.delete(path);
    }

    private static void statusTexts(Checks c) {
        String[] cases = {
            "0", "900 Success", "1", "901 Insufficient Memory", "17", "901 Insufficient Memory",
            "18", "901 Insufficient Memory", "2", "902 User Cancelled", "19", "902 User Cancelled",
            "20", "902 User Cancelled", "21", "902 User Cancelled", "3", "903 Loss of Service",
            "4", "904 JAR size mismatch", "5", "905 Attribute Mismatch", "6", "906 Invalid Descriptor",
            "22", "906 Invalid Descriptor", "23", "906 Invalid Descriptor", "24", "906 Invalid Descriptor",
            "26", "906 Invalid Descriptor", "7", "907 Invalid JAR", "27", "907 Invalid JAR", "28", "907 Invalid JAR",
            "29", "907 Invalid JAR", "30", "907 Invalid JAR", "8", "908 Incompatible Configuration or Profile",
            "9", "909 Application authentication failure", "10", "910 Application authorization failure",
            "11", "911 Push registration failure", "12", "912 Deletion Notification", "13", "950 Server Error",
            "14", "951 Forbidden", "31", "953 Non-Acceptable Content", "35", "901 Insufficient Memory - Heap",
            "15", "", "25", "", "32", "", "-1", "",
        };
        for (int i = 0; i < cases.length; i += 2) {
            c.equal(cases[i + 1], PendingReport.statusText(Integer.parseInt(cases[i])), "status text " + cases[i]);
        }
    }

    private static String queueFile() {
        return Storage.getPath(PendingReport.FILE_NAME);
    }

    /** Starts from no queue file and an empty queue. */
    private static void freshQueue() throws IOException {
        if (NativeFile.getType(queueFile()) == 1) {
            NativeFile.delete(queueFile());
        }
        PendingReport.loadPending();
    }

    /** The queue as its file holds it: status, retries, key ("-" for none) and URL of each record. */
    private static String stored() {
        PendingReport.loadPending();
        Vector queue = PendingReport.queue();
        StringBuffer text = new StringBuffer();
        for (int i = 0; i < queue.size(); i++) {
            PendingReport r = (PendingReport) queue.elementAt(i);
            text.append(i == 0 ? "" : ";").append(r.status).append('/').append(r.retries)
                .append('/').append(r.key == null ? "-" : r.key).append('/').append(r.url);
        }
        return text.toString();
    }

    private static void reportQueue(Checks c) throws IOException {
        // No connection kind delivers reports yet: every URL fails, a
        // socket name among them, since it is not an HTTP connection.
        String url = "socket://reports.example:5000";
        freshQueue();
        c.equal("", stored(), "no file is an empty queue");

        c.check(!PendingReport.post(url, 9, "900 Success", null), "a report to a non-HTTP connection fails");
        c.equal("", stored(), "a failed report without a key is not queued");
        c.check(!PendingReport.post("http://reports.example/x", 9, "900 Success", ""), "an HTTP report fails too");
        c.equal("900 Success/9//http://reports.example/x", stored(), "a failed report with a key is queued");

        for (int i = 0; i < 9; i++) {
            PendingReport.flushPending(null);
        }
        c.equal("900 Success/0//http://reports.example/x", stored(), "nine failed flushes use nine attempts");
        PendingReport.flushPending(null);
        c.equal("", stored(), "the tenth failed flush drops the report");

        PendingReport.queue(url, null, 1, "912 Deletion Notification");
        PendingReport.flushPending("s1_");
        c.equal("912 Deletion Notification/1/-/" + url, stored(), "a flush with a key leaves reports without one");
        PendingReport.flushPending(null);
        c.equal("912 Deletion Notification/0/-/" + url, stored(), "a failed deletion report has one more attempt");
        PendingReport.flushPending(null);
        c.equal("", stored(), "then it is dropped");

        PendingReport.queue(url, "s1_", 2, "903 Loss of Service");
        PendingReport.queue(url, "s2_", 2, "900 Success");
        PendingReport.flushPending("s2_");
        c.equal("903 Loss of Service/2/s1_/" + url + ";900 Success/1/s2_/" + url, stored(),
            "a flush with a key takes only the records of that key");

        PendingReport.queue(url, null, 1, "902 User Cancelled");
        PendingReport.queue(url, null, 1, "906 Invalid Descriptor");
        Vector queue = PendingReport.queue();
        PendingReport.remove((PendingReport) queue.elementAt(2));
        String left = stored();
        c.check(left.indexOf("902 User Cancelled") < 0 && left.indexOf("906 Invalid Descriptor") > 0,
            "a removed record leaves the file, the others stay");
        c.check(NativeFile.getType(queueFile() + Storage.TEMPORARY_ENDING) < 0, "no temporary stays");
        freshQueue();
    }

    private static void damagedQueueFile(Checks c) throws IOException {
        String url = "http://reports.example/notify";
        freshQueue();
        PendingReport.queue(url, "", 9, "900 Success");
        PendingReport.queue(url, null, 1, "912 Deletion Notification");
        byte[] whole = readAll(queueFile());
        String both = stored();

        for (int cut = 1; cut < 12; cut += 5) {
            writeAll(queueFile(), whole, whole.length - cut);
            c.equal("900 Success/9//" + url, stored(), "a file cut " + cut + " bytes short keeps the first record");
        }
        byte[] bad = new byte[whole.length];
        System.arraycopy(whole, 0, bad, 0, whole.length);
        // The second record's status: its first text byte becomes one
        // that modified UTF-8 never starts a character with.
        int second = whole.length - (2 + url.length()) - (2 + "912 Deletion Notification".length());
        bad[second + 2] = (byte) 0xFF;
        writeAll(queueFile(), bad, bad.length);
        c.equal("900 Success/9//" + url, stored(), "a damaged text keeps the records before it");
        writeAll(queueFile(), whole, 3);
        c.equal("", stored(), "a file too short for one record is an empty queue");
        writeAll(queueFile(), whole, whole.length);
        c.equal(both, stored(), "the whole file reads back both records");

        writeAll(queueFile(), bad, bad.length);
        PendingReport.loadPending();
        PendingReport.queue(url, null, 1, "902 User Cancelled");
        c.equal("900 Success/9//" + url + ";902 User Cancelled/1/-/" + url, stored(),
            "a damaged file is written anew at the next change");
        freshQueue();
    }

    private static void requests(Checks c) {
        String[] names = {
            "http://host/apps/game.jad", "game.jad",
            "file:///apps/", "file:///apps/",
            "game.jar", "game.jar",
        };
        for (int i = 0; i < names.length; i += 2) {
            c.equal(names[i + 1], new InstallRequest(names[i], false, InstallRequest.FROM_COMMAND_LINE).suiteName,
                "a request's first suite name for " + names[i]);
        }
        InstallRequest request = new InstallRequest("http://host/a.jad", true, InstallRequest.FROM_PREINSTALL);
        c.check(request.force && request.origin == 16 && request.jarSize == -1 && request.state == 0
            && request.attributes == null, "a new request's fields");
        c.equal(Storage.getPath("") + "t.p", request.tempJarPath, "the downloaded archive's path in the base directory");
    }

    private SuiteFileTests() {
    }
}
