package com.torv.ams;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.util.Vector;
import javax.microedition.io.Connection;
import javax.microedition.io.Connector;

/**
 * A status report to a suite provider ("900 Success", "912 Deletion
 * Notification"...) that waits for delivery, and the queue of such
 * reports, mirrored to "notify.data" after every change so that reports
 * survive a restart.
 */
public class PendingReport {
    /** The queue's file in the storage base directory. */
    static final String FILE_NAME = "notify.data";

    private static final int[] STATUS_CODES = {
        0, 1, 17, 18, 2, 19, 20, 21, 3, 4, 5, 6, 22, 23, 24, 26, 7, 27, 28, 29, 30, 8, 9, 10, 11, 12, 13, 14, 31, 35,
    };
    private static final String[] STATUS_TEXTS = {
        "900 Success", "901 Insufficient Memory", "901 Insufficient Memory", "901 Insufficient Memory",
        "902 User Cancelled", "902 User Cancelled", "902 User Cancelled", "902 User Cancelled",
        "903 Loss of Service", "904 JAR size mismatch", "905 Attribute Mismatch",
        "906 Invalid Descriptor", "906 Invalid Descriptor", "906 Invalid Descriptor", "906 Invalid Descriptor",
        "906 Invalid Descriptor",
        "907 Invalid JAR", "907 Invalid JAR", "907 Invalid JAR", "907 Invalid JAR", "907 Invalid JAR",
        "908 Incompatible Configuration or Profile", "909 Application authentication failure",
        "910 Application authorization failure", "911 Push registration failure", "912 Deletion Notification",
        "950 Server Error", "951 Forbidden", "953 Non-Acceptable Content", "901 Insufficient Memory - Heap",
    };

    private static Vector queue;

    /** Further attempts allowed; the record is dropped when this falls below 0. */
    int retries;
    String status;
    /** Flushes with a key send only the records of an equal key; may be null. */
    String key;
    String url;

    PendingReport(String url, String key, int retries, String status) {
        this.url = url;
        this.key = key;
        this.retries = retries;
        this.status = status;
    }

    /** The report text of a status code; the empty text for a code without one. */
    public static String statusText(int code) {
        for (int i = 0; i < STATUS_CODES.length; i++) {
            if (STATUS_CODES[i] == code) {
                return STATUS_TEXTS[i];
            }
        }
        return "";
    }

    /**
     * Creates the queue from "notify.data". A file that cannot be read, or
     * is damaged, never stops the start: the records before the damage are
     * kept, and the next save writes the file anew without the rest.
     */
    public static void loadPending() {
        Vector loaded = new Vector(10);
        DataInputStream in;
        try {
            in = Storage.openDataInputStream(Storage.getPath(FILE_NAME));
        } catch (IOException e) {
            setQueue(loaded);
            return;
        }
        try {
            while (true) {
                PendingReport record = readRecord(in);
                if (record == null) {
                    break;
                }
                loaded.addElement(record);
            }
        } catch (IOException e) {
            // A damaged or cut record: the ones before it stay.
        } finally {
            try {
                in.close();
            } catch (IOException e) {
                // Everything needed was read.
            }
        }
        setQueue(loaded);
    }

    /** The next record, null at the end of the file; IOException for one that is cut or damaged. */
    private static PendingReport readRecord(DataInputStream in) throws IOException {
        int first = in.read();
        if (first < 0) {
            return null;
        }
        int retries = (first << 24) | (in.readUnsignedByte() << 16) | in.readUnsignedShort();
        String key = in.readBoolean() ? in.readUTF() : null;
        String status = in.readUTF();
        String url = in.readUTF();
        return new PendingReport(url, key, retries, status);
    }

    private static synchronized void setQueue(Vector loaded) {
        queue = loaded;
    }

    /** The queue, loaded from its file on first use. */
    static Vector queue() {
        synchronized (PendingReport.class) {
            if (queue != null) {
                return queue;
            }
        }
        loadPending();
        synchronized (PendingReport.class) {
            return queue;
        }
    }

    /** Appends a report to the queue and saves it; answers the record. */
    public static PendingReport queue(String url, String key, int retries, String status) {
        PendingReport record = new PendingReport(url, key, retries, status);
        queue().addElement(record);
        save();
        return record;
    }

    /** Takes a record out of the queue and saves it. */
    public static void remove(PendingReport record) {
        queue().removeElement(record);
        save();
    }

    /**
     * Gives the queued reports another attempt, the newest first: all of
     * them without a key, else those of an equal key. A delivered record
     * leaves the queue, and so does one whose attempts ran out.
     */
    public static void flushPending(String key) {
        Vector pending = queue();
        boolean taken = false;
        for (int i = pending.size() - 1; i >= 0; i--) {
            PendingReport record;
            try {
                record = (PendingReport) pending.elementAt(i);
            } catch (ArrayIndexOutOfBoundsException e) {
                continue;
            }
            if (key != null && (record.key == null || !record.key.equals(key))) {
                continue;
            }
            taken = true;
            if (post(record.url, record.retries, record.status, null)) {
                pending.removeElement(record);
            } else if (--record.retries < 0) {
                pending.removeElement(record);
            }
        }
        if (taken) {
            save();
        }
    }

    /**
     * One attempt to deliver status to url; when it fails and key is not
     * null the report is queued with retries further attempts.
     */
    public static boolean post(String url, int retries, String status, String key) {
        boolean ok = send(url, status);
        if (!ok && key != null) {
            queue(url, key, retries, status);
        }
        return ok;
    }

    /**
     * Posts status as the plain-text body of an HTTP request to url; false
     * when the connection cannot be opened or used. This runtime has no
     * HTTP connection yet, so every connection Connector opens is of
     * another kind and the report is not delivered; the request itself
     * follows once HTTP connections exist.
     */
    private static boolean send(String url, String status) {
        Connection connection;
        try {
            connection = Connector.open(url, Connector.READ_WRITE);
        } catch (IOException e) {
            return false;
        } catch (IllegalArgumentException e) {
            return false;
        } catch (ClassCastException e) {
            return false;
        }
        try {
            connection.close();
        } catch (IOException e) {
            // Nothing was delivered either way.
        }
        return false;
    }

    /** Writes the whole queue to its file; a failure leaves the old file and is not reported. */
    static void save() {
        Vector pending = queue();
        Object[] records;
        synchronized (pending) {
            records = new Object[pending.size()];
            pending.copyInto(records);
        }
        DataOutputStream out;
        try {
            out = Storage.openDataOutputStream(Storage.getPath(FILE_NAME));
        } catch (IOException e) {
            return;
        }
        try {
            for (int i = 0; i < records.length; i++) {
                writeRecord(out, (PendingReport) records[i]);
            }
            out.close();
        } catch (IOException e) {
            // The reports stay queued in memory; the next change saves again.
            Storage.discard(out);
        }
    }

    private static void writeRecord(DataOutputStream out, PendingReport record) throws IOException {
        out.writeInt(record.retries);
        out.writeBoolean(record.key != null);
        if (record.key != null) {
            out.writeUTF(record.key);
        }
        out.writeUTF(record.status);
        out.writeUTF(record.url);
    }
}
