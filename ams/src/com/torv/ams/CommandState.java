package com.torv.ams;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;

/**
 * What one run of the application manager does, and what the next run
 * does: filled from the command line (parse) or from the record the
 * previous run saved, changed by the operation, saved for the next run.
 *
 * Operation codes (operation, nextOperation): 1 nothing, 2 list with
 * details, 3 list storage prefixes, 4 rename, 5 install, 6 remove, 7 suite
 * chooser, 8 install and run, 9 install through the manager's screens,
 * 10 install from a local file, 11 preinstall a folder, 12 the suite
 * manager, 13 run a MIDlet of a suite, 14 run a class, 15 choose a MIDlet
 * of a suite, 19 install, run and remove. nextOperation 0 is "not decided".
 *
 * status: 0 done, -1 failed, -3 suite not installed or launch not
 * prepared, -4 descriptor server not reachable, -5 descriptor not found,
 * -11 compiled image could not be opened; "-select" sets 1.
 */
public final class CommandState {
    static final int IDLE = 1;
    static final int LIST = 2;
    static final int LIST_STORAGE_NAMES = 3;
    static final int RENAME = 4;
    static final int INSTALL = 5;
    static final int REMOVE = 6;
    static final int SELECT = 7;
    static final int INSTALL_RUN = 8;
    static final int INSTALL_SCREENS = 9;
    static final int LOCAL_INSTALL = 10;
    static final int PREINSTALL = 11;
    static final int MANAGER = 12;
    static final int RUN = 13;
    static final int RUN_CLASS = 14;
    static final int CHOOSE_MIDLET = 15;
    static final int TRANSIENT = 19;

    static final int STATUS_DONE = 0;
    static final int STATUS_FAILED = -1;
    static final int STATUS_NOT_INSTALLED = -3;
    static final int STATUS_SERVER_UNREACHABLE = -4;
    static final int STATUS_DESCRIPTOR_NOT_FOUND = -5;
    static final int STATUS_IMAGE_UNREADABLE = -11;
    /** The MIDlet could not be made (the error dialogue said why). */
    static final int STATUS_NOT_STARTED = -12;

    /**
     * The system property that lets "-domain" force a protection domain.
     * Off unless it is "true": a forced domain gives a suite permissions its
     * signature does not earn, which only a test set-up may want.
     */
    static final String DOMAIN_SETTING = "com.torv.ams.domainOverride";

    /** Option errors are printed (always, in this system). */
    static boolean verboseErrors = true;

    int status;
    int operation = MANAGER;
    int nextOperation;
    boolean force;
    String url;
    String username;
    String password;
    String originalJadUrl;
    boolean hidden;
    String suiteRoot;
    boolean removeAfterRun;
    boolean repeatCycle;
    String descriptorPath;
    String midletName;
    int midletNumber;
    String midletClassName;
    boolean fromCommand;
    boolean viewPreinstalled;
    boolean taskManagerFlag;
    boolean manage;
    String jarUrl;
    String preinstallDir;
    boolean dontDelete;
    /** The name of the folder the manager opens, as "-viewFolder" or the saved record gave it. */
    String startFolderName;
    int selection;
    String domain;
    String testRunnerUrl;
    boolean pushGrant;
    boolean nextPushGrant;
    String extraText;
    boolean creatingSystemMidlet;
    int extraNumber;
    String renameTarget;
    boolean memInstall;
    String message;
    boolean memExec;

    /**
     * Fills the record from the command line, left to right; the last
     * operation option wins, unknown arguments are skipped. An option
     * lacking its argument prints a line, makes the run idle with status -1
     * and ends the walk.
     */
    public void parse(String[] args) {
        CommandLineWalk walk = new CommandLineWalk(this, args);
        walk.run();
    }

    /**
     * The MIDlet of suite to run: the one of midletNumber when given, else
     * the one of midletClassName, else the one named midletName, else the
     * first.
     */
    RegistryNode selectMidlet(RegistryNode suite) {
        if (midletNumber > 0) {
            return SelectorStream.childAt(suite, midletNumber);
        }
        if (midletClassName != null) {
            return SelectorStream.findMidletByClass(suite, midletClassName);
        }
        return SelectorStream.findChild(suite, midletName);
    }

    /** True when "-domain" may force a protection domain (a test set-up). */
    static boolean domainOverrideAllowed() {
        return "true".equals(System.getProperty(DOMAIN_SETTING));
    }

    /**
     * The saved record, big-endian as DataOutputStream writes it; a string
     * is a presence byte followed by its writeUTF form when present:
     *
     *   int 0 | int status | int nextOperation | bool force | str url
     *   | str originalJadUrl | str suiteRoot | bool removeAfterRun
     *   | bool repeatCycle | str descriptorPath | str midletName
     *   | int midletNumber | str midletClassName | bool fromCommand
     *   | bool viewPreinstalled | bool taskManagerFlag | bool manage
     *   | str jarUrl | str startFolder name | int selection | str domain
     *   | str testRunnerUrl | bool nextPushGrant | str extraText
     *   | bool creatingSystemMidlet | int extraNumber | str message
     *   | bool memExec
     *
     * The next run reads nextOperation into operation and nextPushGrant
     * into pushGrant. Credentials, the hidden and memory-install switches,
     * the preinstall folder and the rename target are never saved. A forced
     * domain is kept only while a test-kit cycle runs (testRunnerUrl set).
     */
    void write(DataOutputStream out) throws IOException {
        out.writeInt(0);
        out.writeInt(status);
        out.writeInt(nextOperation);
        out.writeBoolean(force);
        writeString(out, url);
        writeString(out, originalJadUrl);
        writeString(out, suiteRoot);
        out.writeBoolean(removeAfterRun);
        out.writeBoolean(repeatCycle);
        writeString(out, descriptorPath);
        writeString(out, midletName);
        out.writeInt(midletNumber);
        writeString(out, midletClassName);
        out.writeBoolean(fromCommand);
        out.writeBoolean(viewPreinstalled);
        out.writeBoolean(taskManagerFlag);
        out.writeBoolean(manage);
        writeString(out, jarUrl);
        writeString(out, startFolderName);
        out.writeInt(selection);
        writeString(out, testRunnerUrl != null ? domain : null);
        writeString(out, testRunnerUrl);
        out.writeBoolean(nextPushGrant);
        writeString(out, extraText);
        out.writeBoolean(creatingSystemMidlet);
        out.writeInt(extraNumber);
        writeString(out, message);
        out.writeBoolean(memExec);
    }

    /**
     * Reads a saved record (see write). An IOException ends the reading
     * and propagates; the fields read before it stay. A forced domain is
     * taken only when the test setting allows it.
     */
    void read(DataInputStream in) throws IOException {
        in.readInt();
        status = in.readInt();
        operation = in.readInt();
        force = in.readBoolean();
        url = readString(in);
        originalJadUrl = readString(in);
        suiteRoot = readString(in);
        removeAfterRun = in.readBoolean();
        repeatCycle = in.readBoolean();
        descriptorPath = readString(in);
        midletName = readString(in);
        midletNumber = in.readInt();
        midletClassName = readString(in);
        fromCommand = in.readBoolean();
        viewPreinstalled = in.readBoolean();
        taskManagerFlag = in.readBoolean();
        manage = in.readBoolean();
        jarUrl = readString(in);
        startFolderName = readString(in);
        selection = in.readInt();
        String savedDomain = readString(in);
        domain = domainOverrideAllowed() ? savedDomain : null;
        testRunnerUrl = readString(in);
        pushGrant = in.readBoolean();
        extraText = readString(in);
        creatingSystemMidlet = in.readBoolean();
        extraNumber = in.readInt();
        message = readString(in);
        memExec = in.readBoolean();
    }

    private static void writeString(DataOutputStream out, String s) throws IOException {
        out.writeBoolean(s != null);
        if (s != null) {
            out.writeUTF(s);
        }
    }

    private static String readString(DataInputStream in) throws IOException {
        return in.readBoolean() ? in.readUTF() : null;
    }
}
