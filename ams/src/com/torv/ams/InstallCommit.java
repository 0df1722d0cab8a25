package com.torv.ams;

import com.torv.io.JarReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The last two states of an installation: the compilation of the checked
 * archive into a compiled image and a rewritten resource archive (both
 * temporary files), and the commit that gives them the suite's storage
 * prefix, writes its attributes and its registry entry.
 *
 * An update reuses the installed version's prefix and registry node. Its
 * old files are moved aside (the temporary name + ".old" + their suffix)
 * and its node's fields kept until the registry holds the new entry: a
 * commit that fails before then puts the old version back as it was, with
 * its record stores, which are deleted (when the user does not keep them)
 * only once the new entry is saved.
 */
final class InstallCommit {
    /** Suffixes of a suite's code and attribute files; the record stores are not among them. */
    private static final String[] SUITE_FILES = {".obj", ".jah", "suite.jar", "suite.utf"};
    private static final String BACKUP = Installer.TEMP_NAME + ".old";

    private final Installer installer;

    InstallCommit(Installer installer) {
        this.installer = installer;
    }

    /** State 18: the measurement when asked for, then the compilation. */
    void compileState() throws IOException {
        InstallRequest r = installer.request;
        if (r.memInstall) {
            new InstallMemoryProbe(this).measure();
            r.keepJar = false;
        }
        compile();
        r.state = 19;
    }

    /**
     * Compiles the temporary archive into the temporary image and rewrites
     * its resources. An I/O failure is no install error: the suite is then
     * kept as its archive (keepJar) and compiled when it is loaded.
     */
    void compile() throws IOException {
        InstallRequest r = installer.request;
        InstallListener l = installer.listener;
        String temp = Storage.getPath(Installer.TEMP_NAME);
        if (l != null) {
            l.showStatus(266, true);
        }
        InputStream archive = null;
        JarReader jar = null;
        OutputStream out = null;
        try {
            archive = Storage.openInputStream(r.tempJarPath);
            jar = new JarReader(archive);
            // The image is written as a temporary file but bound to the
            // name the commit renames it to.
            if (r.root == null) {
                r.root = SelectorStream.newRoot();
            }
            InstallerRuntime.compileSuite(jar, temp + ".obj", Storage.getPath(r.root) + ".obj", l);
            if (!r.cancelRequested) {
                if (l != null) {
                    l.showStatus(267, true);
                }
                out = Storage.openOutputStream(temp + ".jah");
                if (!jar.repack(out, 5, l)) {
                    throw new InvalidJadException(61, "stopped");
                }
                OutputStream written = out;
                out = null;
                written.close();
            }
        } catch (OutOfMemoryError e) {
            throw new InvalidJadException(66);
        } catch (InvalidJadException e) {
            throw e;
        } catch (IOException e) {
            r.keepJar = true;
        } finally {
            if (out != null) {
                Storage.discard(out);
            }
            if (jar != null) {
                try {
                    jar.close();
                } catch (IOException e) {
                    // Its source is closed below in any case.
                }
            }
            Storage.closeQuietly(archive);
        }
    }

    /** State 19: the suite's files, attributes and registry entry. */
    void commit() throws IOException {
        InstallRequest r = installer.request;
        InstallListener l = installer.listener;
        if (r.root == null) {
            r.root = SelectorStream.newRoot();
        }
        String prefix = Storage.getPath(r.root);
        String temp = Storage.getPath(Installer.TEMP_NAME);
        String jadUrl = r.originalJadUrl != null ? r.originalJadUrl : r.url;
        if (jadUrl != null) {
            r.attributes.put("MIDlet-Jad-URL", jadUrl);
        }
        if (r.signer != null) {
            r.attributes.put("::Signer", r.signerSubject);
            r.attributes.put("::SignerIssuer", r.signerIssuer);
            r.attributes.put("::SignerSerNo", r.signerSerial);
            r.attributes.put("::AuthorisOr", r.authoriser);
        }
        synchronized (r) {
            if (r.cancelRequested) {
                installer.reportStatus(2, false);
                throw new InvalidJadException(74);
            }
            if (l != null) {
                l.commitStarting();
            }
            r.committed = true;
        }
        RegistryNode installed = (RegistryNode) r.previousSuite;
        RegistryNode previous = installed != null && r.root.equals(installed.root) ? installed : null;
        boolean keepData = true;
        if (r.previousSuite != null && !r.sameSource && l != null) {
            keepData = l.askKeepData();
        }
        SuiteNodeCopy old = previous != null ? new SuiteNodeCopy(previous) : null;
        try {
            if (previous != null) {
                moveSuiteFiles(prefix, Storage.getPath(BACKUP));
            }
            if (!r.keepJar) {
                Storage.delete(r.tempJarPath);
                Storage.rename(temp + ".jah", prefix + ".jah");
                Storage.rename(temp + ".obj", prefix + ".obj");
            } else {
                Storage.rename(r.tempJarPath, prefix + "suite.jar");
                Storage.delete(temp + ".obj");
                Storage.delete(temp + ".jah");
            }
            r.attributes.writeBinary(prefix + "suite.utf");
            int dataSize = positiveNumber(r.attributes.get("MIDlet-Data-Size"));
            if (dataSize > 0) {
                InstallerRuntime.reserveSpace(prefix, dataSize);
            }
            r.installedSuite = fillRegistryNode();
            InstallerRuntime.settlePush(r.root, true);
        } catch (IOException e) {
            undo(r, prefix, old);
            throw e;
        } catch (RuntimeException e) {
            undo(r, prefix, old);
            throw e;
        } catch (Error e) {
            undo(r, prefix, old);
            throw e;
        }
        // The registry names the new version: the old one's files, and its data when not kept, go.
        deleteBackups();
        if (!keepData) {
            Storage.deleteFiles(prefix + "_d", true);
        }
        r.state = Installer.STATE_DONE;
        installer.reportStatus(0, true);
        InstallerRuntime.notifyHost(8, 1);
    }

    private static int positiveNumber(String text) {
        if (text == null) {
            return 0;
        }
        try {
            return Integer.parseInt(text);
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    /** Moves the code and attribute files of one prefix to another, where they exist. */
    private static void moveSuiteFiles(String from, String to) throws IOException {
        for (int i = 0; i < SUITE_FILES.length; i++) {
            String source = from + SUITE_FILES[i];
            if (Storage.exists(source)) {
                Storage.rename(source, to + SUITE_FILES[i]);
            } else {
                Storage.delete(to + SUITE_FILES[i]);
            }
        }
    }

    /** The files an update moved aside, once they are no longer wanted. */
    static void deleteBackups() {
        String backup = Storage.getPath(BACKUP);
        for (int i = 0; i < SUITE_FILES.length; i++) {
            Storage.delete(backup + SUITE_FILES[i]);
        }
    }

    /**
     * A failed commit: an update gets its old files and registry entry back;
     * a new suite is taken out of the registry and its files deleted.
     */
    private void undo(InstallRequest r, String prefix, SuiteNodeCopy old) {
        InstallerRuntime.notifyHost(8, 2);
        r.installedSuite = null;
        if (old != null) {
            for (int i = 0; i < SUITE_FILES.length; i++) {
                Storage.delete(prefix + SUITE_FILES[i]);
            }
            try {
                moveSuiteFiles(Storage.getPath(BACKUP), prefix);
            } catch (IOException e) {
                // What could not be moved back stays under its backup name, for the next update to replace.
            }
            old.restore();
            saveQuietly(old.node);
            return;
        }
        RegistryNode added = SelectorStream.findSuiteByRoot(r.root);
        if (added != null) {
            RegistryNode folder = added.parent;
            SelectorStream.unlink(added);
            saveQuietly(folder);
        }
        Storage.deleteFiles(prefix, true);
    }

    /** A save after a failure: when it fails too, the file on disk still names what was there before. */
    private static void saveQuietly(RegistryNode node) {
        try {
            SelectorStream.save(node);
        } catch (IOException e) {
            // The failure that brought us here is the one reported.
        }
    }

    /** The suite's registry node filled from the request, saved; answers the node. */
    private RegistryNode fillRegistryNode() throws IOException {
        InstallRequest r = installer.request;
        AppDescriptor a = r.attributes;
        RegistryNode folder = installer.listener != null && r.targetFolder != null ? (RegistryNode) r.targetFolder
                : InstallerRuntime.rootFolder();
        RegistryNode s = SelectorStream.findSuiteByRoot(folder, r.root, true);
        // Preinstalled suites cannot be removed: those of the preinstall folder, and those of a trusted domain that ask for it.
        if ((r.origin & 16) != 0
                || (ProtectionDomain.domainNumber(r.domain) >= 1 && a.get("MIDlet-PreInstalled") != null)) {
            s.preinstalled = true;
            s.removable = false;
        }
        s.hidden = r.hidden;
        s.realName = r.suiteName != null ? r.suiteName : r.root;
        s.name = s.realName;
        s.nameId = 0;
        s.vendor = a.get("MIDlet-Vendor");
        s.domain = r.domain;
        if (r.signer != null) {
            s.rootKeyHash = r.rootKeyHash;
            s.rootCertHash = r.rootCertHash;
        }
        s.signingInfo = r.signingInfo;
        s.permissions = r.permissions;
        s.installTime = System.currentTimeMillis();
        String icon = a.get("MIDlet-Icon");
        if (icon != null) {
            s.icon = icon;
            s.iconState = 1;
        }
        s.firstChild = null;
        s.childCount = 0;
        for (int n = 1; ; n++) {
            String entry = a.get("MIDlet-" + n);
            if (entry == null) {
                break;
            }
            String[] f = InstallChecks.fields(entry, 3);
            RegistryNode m = InstallerRuntime.newMidletNode();
            m.number = n;
            m.removable = s.removable;
            m.preinstalled = s.preinstalled;
            m.name = f[0] == null ? "" : f[0];
            if (f[1] != null && f[1].length() > 0) {
                m.icon = f[1];
                m.iconState = 1;
            }
            m.className = f[2];
            SelectorStream.append(m, s);
        }
        SelectorStream.save(s);
        return s;
    }
}
