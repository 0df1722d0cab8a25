package com.torv.ams;

import com.torv.io.JarReader;
import com.torv.io.NativeFile;
import com.torv.io.SeekableInputStream;
import com.torv.loader.runtime.ArchiveRoad;
import com.torv.loader.runtime.CompilerDriver;
import com.torv.loader.runtime.CompilerException;
import java.io.IOException;

/**
 * The suite record of a suite of the registry: built from its registry
 * node, it opens the suite's archive, loads its code and gives the domain
 * the registry stored for it, with the user's saved answers.
 */
public class InstalledSuite extends SuiteRecord {
    protected RegistryNode node;
    protected JarReader jar;

    /** The suite of node; with a MIDlet node, that MIDlet is the one to start. */
    public void init(RegistryNode node, RegistryNode midlet) {
        setRoot(node.root);
        this.node = node;
        if (midlet != null) {
            midletClass = midlet.className;
        }
        try {
            SuiteAttributeText.readBinary(path + "suite.utf", attributes);
        } catch (IOException e) {
            e.printStackTrace();
        } catch (RuntimeException e) {
            e.printStackTrace();
        }
    }

    /** The archive: path + ".jah" when that file exists, else path + "suite.jar". */
    String jarPath() {
        String jah = path + ".jah";
        return NativeFile.isFile(jah) ? jah : path + "suite.jar";
    }

    /** Opens the archive; jar stays null when it cannot be read. */
    public void openJar() {
        SeekableInputStream in = null;
        try {
            in = NativeFile.openInputStream(jarPath(), NativeFile.READ, false);
            if (in != null) {
                jar = new JarReader(in);
            }
        } catch (IOException e) {
            jar = null;
            if (in != null) {
                try {
                    in.close();
                } catch (IOException closing) {
                    // The half-opened archive is dropped either way.
                }
            }
        }
    }

    public void closeJar() {
        if (jar != null) {
            try {
                jar.close();
            } catch (IOException e) {
                System.out.println(getClass().getName() + ": Caught exception while cleaning up.");
                e.printStackTrace();
            }
            jar = null;
        }
    }

    /**
     * Opens the archive and makes the suite's classes the running code:
     * its compiled image path + ".obj" when it has one, with the archive
     * for its resources; else the archive's classes, loaded as they are
     * used.
     */
    public void loadImage() throws IOException {
        openJar();
        String image = path + ".obj";
        if (jar != null && NativeFile.isFile(image)) {
            try {
                CompilerDriver.loadSuiteImage(jar, image);
            } catch (CompilerException e) {
                closeJar();
                throw new IOException("the compiled image of " + root + " cannot be used (" + e.code + "): " + e.getMessage());
            }
            return;
        }
        if (!ArchiveRoad.load(jarPath())) {
            throw new IOException("the classes of " + root + " cannot be loaded");
        }
    }

    public void unload() {
        closeJar();
    }

    /** The bytes of an archive entry (a leading "/" is dropped); null when absent or unreadable. */
    public byte[] getResource(String name) {
        String entry = name.startsWith("/") ? name.substring(1) : name;
        boolean opened = false;
        try {
            if (jar == null) {
                openJar();
                opened = true;
            }
            return jar == null ? null : Platform.readJarEntry(jar, entry, false);
        } catch (IOException e) {
            e.printStackTrace();
            return null;
        } finally {
            if (opened) {
                closeJar();
            }
        }
    }

    public RegistryNode getRegistryNode() {
        return node;
    }

    public String getJadUrl() {
        return getAttribute("MIDlet-Jad-URL");
    }

    public boolean isSigned() {
        return getAttribute("MIDlet-Jar-RSA-SHA1") != null;
    }

    /**
     * Made on first use: the stored domain with the user's stored answers,
     * unless a forced test domain differs from it, which then applies
     * without them; a push grant of the command state is stored with the node.
     */
    public ProtectionDomain getProtectionDomain() {
        if (domain == null) {
            String forced = TestDomain.forcedDomain();
            if (forced == null || forced.equals(node.domain)) {
                domain = new ProtectionDomain(node.domain, node.permissions, node.fgPermissions);
            } else {
                domain = new ProtectionDomain(forced, null, null);
            }
            if (Main.currentState().pushGrant) {
                domain.setGroupLevel(ProtectionDomain.groupIndex("javax.microedition.io.PushRegistry"), 4, node);
            }
        }
        return domain;
    }

    public void setGroupLevel(int group, int level) {
        getProtectionDomain().setGroupLevel(group, level, node);
    }
}
