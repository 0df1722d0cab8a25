package com.torv.ams;

/**
 * One installation from its start to its end, across the calls of the
 * installer's loop: where it comes from, what it installs, what was learnt
 * on the way and the question or failure that stopped it.
 */
public class InstallRequest {
    /** A location named on the command line (or an install the suite manager starts for one). */
    public static final int FROM_COMMAND_LINE = 1;
    public static final int FROM_BROWSER = 2;
    public static final int FROM_STORAGE_CARD = 4;
    public static final int FROM_UPDATE = 8;
    public static final int FROM_PREINSTALL = 16;
    public static final int FROM_TEST_KIT = 32;

    /** Name of the archive downloaded before it is checked and compiled. */
    static final String TEMPORARY_JAR = "t.p";

    public int origin;
    /** The descriptor location the installation is known under, or null. */
    public String originalJadUrl;
    public int state;
    public boolean cancelRequested;
    /** The commit has started; cancelling is refused from then on. */
    public boolean committed;
    /** The question or failure that stopped the last pass of the install loop. */
    public Throwable pendingException;
    /** The descriptor or archive to install: "http:" or "file:///". */
    public String url;
    /** The descriptor location of the installed version being updated. */
    public String previousJadUrl;
    public String jarUrl;
    /** No confirmation questions where the installer allows it. */
    public boolean force;
    /** The descriptor as read, or the manifest of an archive-only installation. */
    public byte[] descriptorBytes;
    /** The charset the descriptor's server named, or null. */
    public String descriptorCharset;
    public AppDescriptor attributes;
    public String username;
    public String password;
    public String suiteName;
    /** The suite's storage prefix, "s" + number + "_". */
    public String root;
    public String chainReport;
    public StringBuffer chainErrors;
    /** The verified signer certificate. */
    public Object signer;
    public String signerSubject;
    public String signerIssuer;
    public String signerSerial;
    public String authoriser;
    public String rootKeyHash;
    public String rootCertHash;
    public String signingInfo;
    /** The descriptor carries an archive signature. */
    public boolean signed;
    public String domain;
    /** The suite's protection domain once the permissions are decided. */
    public Object protectionDomain;
    public String permissions;
    /** Storage path of the downloaded archive. */
    public String tempJarPath;
    public boolean jarOnly;
    public int jarSize;
    /** The screen that follows the installation, or null. */
    public Object listener;
    /** The installed suite of the same name and vendor (its registry node). */
    public Object previousSuite;
    public boolean hidden;
    public boolean localJarExpected;
    /** The queued default cancellation report of this installation. */
    public PendingReport cancelNotification;
    /** The registry folder that receives the suite. */
    public Object targetFolder;
    public boolean sameSource;
    public boolean memInstall;
    /** The compiled files could not be written: the archive itself is kept. */
    public boolean keepJar;
    /** The registry node of the installed suite, the result. */
    public Object installedSuite;

    public InstallRequest(String url, boolean force, int origin) {
        this.url = url;
        this.suiteName = nameOf(url);
        this.force = force;
        this.origin = origin;
        this.tempJarPath = Storage.getPath(TEMPORARY_JAR);
        this.jarSize = -1;
    }

    /** One pass's own work before the install loop goes on; false for a plain request. */
    public boolean step() throws java.io.IOException {
        return false;
    }

    /** Whether the suite counts as trusted: its descriptor is signed. */
    public boolean isTrusted() {
        return signed;
    }

    /** The text after the last '/' of url; all of it when it has none or ends with one. */
    static String nameOf(String url) {
        if (url == null) {
            return null;
        }
        int slash = url.lastIndexOf('/');
        return slash < 0 || slash == url.length() - 1 ? url : url.substring(slash + 1);
    }
}
