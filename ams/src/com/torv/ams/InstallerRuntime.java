package com.torv.ams;

import com.torv.io.JarReader;
import com.torv.loader.runtime.CompilerDriver;
import com.torv.loader.runtime.CompilerException;
import java.io.IOException;

/**
 * The installer's calls into the rest of the runtime, in one place: host
 * events, the command state's domain, the stored attributes of an
 * installed suite, the suite compiler, the push registry, the record
 * stores and the code-signing roots. Where a service is not part of this
 * build yet, its method says what the installer does instead.
 */
final class InstallerRuntime {
    private InstallerRuntime() {
    }

    /** Tells the port layer of an installer event; its answer. */
    static int notifyHost(int type, int subtype) {
        return notifyHost(type, subtype, null);
    }

    static int notifyHost(int type, int subtype, Object detail) {
        return 0;
    }

    /** The registry's top folder, which receives suites installed without a screen. */
    static RegistryNode rootFolder() {
        return SelectorStream.getRoot();
    }

    /** A new MIDlet node for a suite's entry. */
    static RegistryNode newMidletNode() {
        return new RegistryNode(RegistryNode.MIDLET, null);
    }

    /** The domain a new suite gets: the command state's test domain when one is set, else name. */
    static String domainOverride(String name) {
        return name;
    }

    /** The attributes an installed suite keeps in its "suite.utf"; empty when they cannot be read. */
    static AppDescriptor storedAttributes(RegistryNode suite) {
        AppDescriptor a = new AppDescriptor(false);
        try {
            a.readBinary(Storage.suitePath(suite) + "suite.utf");
        } catch (IOException e) {
            e.printStackTrace();
        }
        return a;
    }

    static String storedAttribute(RegistryNode suite, String key) {
        return storedAttributes(suite).get(key);
    }

    /** The permission characters of a domain as they stand. */
    static String permissionText(ProtectionDomain pd) {
        return pd.permissionText();
    }

    /**
     * Verifies certificate chain n of the request's descriptor against the
     * code-signing roots: null when it verifies, else why not. No roots
     * are installed in this build, so no chain verifies.
     */
    static String verifyChain(InstallRequest r, int n) {
        return "chain " + n + ": no trusted code-signing root";
    }

    /** Checks the archive's signature with the signer's key. */
    static void verifyArchiveSignature(InstallRequest r) throws IOException {
        throw new InvalidJadException(9, "no signer key");
    }

    /**
     * Compiles the suite's classes into a compiled image at imagePath; a
     * suite the compiler refuses is reason 61. The driver forgets the
     * classes it compiled on every exit.
     */
    static void compileSuite(JarReader jar, String imagePath, String finalPath, InstallListener listener)
            throws IOException {
        try {
            CompilerDriver.compileSuite(jar, imagePath, finalPath, listener);
        } catch (CompilerException e) {
            throw new InvalidJadException(61, e.getMessage());
        }
    }

    /** Reserves the record-store space a suite asks for; the record store does not take reservations yet. */
    static void reserveSpace(String prefix, int bytes) {
    }

    // The push registry is not part of this build: nothing is registered,
    // and a suite that asks for a push connection cannot be installed.

    static void markPush(String root, boolean mark) {
    }

    static void settlePush(String root, boolean commit) {
    }

    static void dropOrphanPush() {
    }

    static boolean registerPush(InstallRequest r, String entry) {
        return false;
    }

    /** The web browser's last download location; this device has no browser. */
    static String browserDownloadUrl() {
        return null;
    }
}
