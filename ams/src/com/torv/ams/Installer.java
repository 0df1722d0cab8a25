package com.torv.ams;

import java.io.IOException;
import java.io.InputStream;
import java.util.Vector;
import javax.microedition.io.Connection;

/**
 * Turns an install request into an installed suite. An installation is a
 * run of numbered states kept in the request: one call of install runs
 * them until the suite is installed, a state fails with an exception, or a
 * state stops because it needs the user's answer (the request's
 * pendingException); the caller that has the answer calls install again
 * with the same request and the run goes on where it stopped.
 *
 * A descriptor installation passes the states 0, 1, 5, 6, 7, 2, 24, 8, 10,
 * 9, 11, 12, 13, 14, 15, 17, 18, 19, 25; an archive alone 0, 3, 4, 5, 6, 7,
 * 2, 24, 8, 10, 9, 11, 12, 17, 18, 19, 25. The downloads are
 * InstallDownload's, the checks InstallChecks', the compilation and the
 * commit InstallCommit's.
 *
 * One installer per process; install runs one installation at a time,
 * while cancel takes only the request's monitor so that another thread can
 * stop a running installation before its commit.
 */
public final class Installer {
    /** The temporary files' name under the storage base: the archive, then + ".obj" and + ".jah". */
    static final String TEMP_NAME = "t.p";
    /** Local read failures are printed with their stack trace before they become install errors. */
    static final boolean TRACE = true;

    /** The done state, and the two that stop the loop. */
    static final int STATE_CANCELLED = -1;
    static final int STATE_DONE = 25;

    private static Installer instance;

    /** The open connection of the download in progress, null when none. */
    Connection connection;
    /** The open stream of the download in progress, null when none. */
    InputStream input;
    /** The current request's listener, null when none. */
    InstallListener listener;
    /** The request being installed. */
    InstallRequest request;

    private final InstallDownload download = new InstallDownload(this);
    private final InstallChecks checks = new InstallChecks(this);
    private final InstallCommit commit = new InstallCommit(this);

    public static synchronized Installer getInstance() {
        if (instance == null) {
            instance = new Installer();
        }
        return instance;
    }

    private Installer() {
    }

    InstallDownload download() {
        return download;
    }

    /**
     * Runs the states of request: true when the suite is installed, false
     * when the run stopped on a question (the request's pendingException)
     * or on a cancellation. Install errors are InvalidJadExceptions.
     */
    public synchronized boolean install(InstallRequest r) throws IOException {
        if (r == null) {
            throw new IllegalArgumentException("no install request");
        }
        request = r;
        listener = (InstallListener) r.listener;
        while (true) {
            if (r.state >= STATE_DONE) {
                InstallerRuntime.notifyHost(2, 1);
                return true;
            }
            r.pendingException = null;
            if (r.cancelRequested) {
                r.state = STATE_CANCELLED;
            }
            if (!r.step()) {
                if (r.state == STATE_CANCELLED) {
                    finish(r);
                    reportStatus(2, false);
                    InstallerRuntime.notifyHost(7, 2);
                    return false;
                }
                runState(r);
            }
            if (r.pendingException != null) {
                return false;
            }
        }
    }

    /** One pass: the handler of the request's state; a state outside -1..25 does nothing. */
    private void runState(InstallRequest r) throws IOException {
        switch (r.state) {
        case 0:
            download.chooseRoute();
            break;
        case 1:
            download.descriptorState();
            break;
        case 2:
            r.state = 24;
            if (!r.jarOnly && !r.force && listener != null) {
                listener.confirmDescriptor(r.attributes);
            }
            break;
        case 3:
            r.jarSize = download.fetchArchive(r.url, r.tempJarPath, 0);
            r.state = 4;
            break;
        case 4:
            download.archiveManifest();
            break;
        case 5:
            checks.parseDescriptor();
            break;
        case 6:
            r.state = 7;
            break;
        case 7:
            checks.checkUpdateSource();
            break;
        case 8:
            checks.protectionDomain();
            break;
        case 9:
            if (!r.force && listener != null) {
                listener.confirmDomain(r);
            }
            r.state = 11;
            break;
        case 10:
            checks.firstPermissionPass();
            break;
        case 11:
            checks.checkStorage();
            break;
        case 12:
            r.state = r.jarOnly ? 17 : 13;
            break;
        case 13:
            download.fetchArchive(r.jarUrl, r.tempJarPath, r.jarSize);
            r.state = 14;
            break;
        case 14:
            checks.archiveSignature();
            break;
        case 15:
            checks.mergeManifest();
            break;
        case 17:
            checks.secondPermissionPass();
            break;
        case 18:
            commit.compileState();
            break;
        case 19:
            commit.commit();
            break;
        case 24:
            chooseFolder(r);
            break;
        default:
            break;
        }
    }

    /** State 24: an update stays in its folder; without a screen (or forced) the root folder. */
    private void chooseFolder(InstallRequest r) {
        r.state = 8;
        RegistryNode folder;
        if (r.previousSuite != null) {
            folder = ((RegistryNode) r.previousSuite).parent;
        } else if (listener == null || r.force) {
            folder = InstallerRuntime.rootFolder();
        } else {
            folder = listener.chooseFolder();
        }
        if (folder == null) {
            cancel();
            return;
        }
        r.targetFolder = folder;
        r.tempJarPath = Storage.getPath(TEMP_NAME);
    }

    /**
     * Clean-up after an installation that did not complete: the temporary
     * files, and the push registrations made for the request's root.
     */
    public void finish(InstallRequest r) {
        Storage.delete(Storage.getPath(TEMP_NAME + ".jah"));
        Storage.delete(Storage.getPath(TEMP_NAME + ".obj"));
        if (r.tempJarPath != null) {
            Storage.delete(r.tempJarPath);
        }
        InstallCommit.deleteBackups();
        if (r.root != null) {
            InstallerRuntime.settlePush(r.root, false);
        }
    }

    /**
     * Asks the running installation to stop: false when there is none, when
     * it already stopped on a question, or when its commit has begun. The
     * running download sees its stream closed under it.
     */
    public boolean cancel() {
        InstallRequest r = request;
        if (r == null || r.pendingException != null) {
            return false;
        }
        synchronized (r) {
            if (r.committed) {
                return false;
            }
            r.cancelRequested = true;
        }
        if (listener != null) {
            listener.cancelled();
        }
        closeTransfer();
        return true;
    }

    public boolean isCancelled() {
        InstallRequest r = request;
        return r != null && r.cancelRequested;
    }

    /** Closes the download's stream and connection, ignoring failures. */
    void closeTransfer() {
        InputStream in = input;
        input = null;
        if (in != null) {
            try {
                in.close();
            } catch (IOException e) {
                // The download ends either way.
            }
        }
        Connection c = connection;
        connection = null;
        if (c != null) {
            try {
                c.close();
            } catch (IOException e) {
                // The download ends either way.
            }
        }
    }

    /**
     * Removes an installed suite by its storage prefix; nothing when none
     * has it. The registry is saved without the suite before its files go,
     * so that a registry that cannot be written never names a suite whose
     * files are gone: the save's failure leaves the suite installed and
     * propagates.
     */
    public void remove(String root) throws IOException {
        if (root == null) {
            return;
        }
        RegistryNode suite = SelectorStream.findSuiteByRoot(root);
        if (suite == null) {
            return;
        }
        String deleteNotify = InstallerRuntime.storedAttribute(suite, "MIDlet-Delete-Notify");
        RegistryNode folder = suite.parent;
        SelectorStream.unlink(suite);
        try {
            SelectorStream.save(folder);
        } catch (IOException e) {
            SelectorStream.append(suite, folder);
            throw e;
        }
        Storage.deleteFiles(Storage.getPath(root), true);
        InstallerRuntime.markPush(root, false);
        if (deleteNotify != null && deleteNotify.length() > 0) {
            PendingReport.queue(deleteNotify, null, 1, PendingReport.statusText(12));
        }
    }

    /** Removes every preinstalled suite and folder the last preinstall pass did not find again. */
    public void removeStalePreinstalled() throws IOException {
        Vector suites = SelectorStream.listAllSuites();
        for (int i = 0; i < suites.size(); i++) {
            RegistryNode s = (RegistryNode) suites.elementAt(i);
            if (s.preinstalled && !s.linkedIn) {
                remove(s.root);
            }
        }
        Vector folders = SelectorStream.listAllFolders();
        RegistryNode changed = null;
        for (int i = 0; i < folders.size(); i++) {
            RegistryNode f = (RegistryNode) folders.elementAt(i);
            if (f.preinstalled && !f.linkedIn && f.parent != null) {
                changed = f.parent;
                SelectorStream.unlink(f);
            }
        }
        if (changed != null) {
            SelectorStream.save(changed);
        }
    }

    /**
     * Moves a registry node into folder: the text 37 when folder is the node
     * or lies below it (nothing moves), else null once the registry is saved.
     */
    public String move(RegistryNode node, RegistryNode folder) throws IOException {
        for (RegistryNode f = folder; f != null; f = f.parent) {
            if (f == node) {
                return com.torv.i18n.AmsText.get(37);
            }
        }
        SelectorStream.unlink(node);
        SelectorStream.append(node, folder);
        SelectorStream.save(folder);
        return null;
    }

    // Status reports to the provider (the descriptor's "MIDlet-Install-Notify").

    /** Reports status code for the current request; nothing before its descriptor is parsed. */
    void reportStatus(int code, boolean retryable) {
        InstallRequest r = request;
        if (r == null || r.attributes == null) {
            return;
        }
        sendReport(r.attributes.get("MIDlet-Install-Notify"), PendingReport.statusText(code), retryable ? "" : null);
    }

    /** A real outcome replaces the queued default "902 User Cancelled"; queued reports go first. */
    private void sendReport(String url, String status, String key) {
        InstallRequest r = request;
        if (r != null && r.cancelNotification != null) {
            PendingReport.remove(r.cancelNotification);
            r.cancelNotification = null;
        }
        PendingReport.flushPending(null);
        if (url == null) {
            InstallerRuntime.notifyHost(6, 2);
            return;
        }
        if (InstallerRuntime.notifyHost(11, 0, new String[] {url, status}) == 11) {
            return;
        }
        int retries = status.startsWith(PendingReport.statusText(12)) ? 1 : 9;
        boolean ok;
        try {
            ok = PendingReport.post(url, retries, status, key);
        } catch (RuntimeException e) {
            InstallerRuntime.notifyHost(6, 5, url);
            throw e;
        }
        InstallerRuntime.notifyHost(6, ok ? 1 : 5, url);
    }
}
