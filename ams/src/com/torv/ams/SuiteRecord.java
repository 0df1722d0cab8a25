package com.torv.ams;

import com.torv.util.OrderedTable;
import java.io.IOException;
import java.io.InputStream;

/**
 * What the scheduler knows of the suite it runs: its attributes, its
 * storage root and path, the MIDlet class to start and its protection
 * domain. This base record serves launches that are not installed suites:
 * the suite manager (root "manager_") and a class run directly (root
 * "runclass_").
 */
public class SuiteRecord implements PermissionSuite {
    /** The descriptor's and the manifest's attributes. */
    protected OrderedTable attributes;
    protected String midletClass;
    protected String root;
    /** The storage path of root. */
    protected String path;
    protected ProtectionDomain domain;
    protected boolean signed;

    public SuiteRecord() {
        attributes = new OrderedTable();
    }

    /**
     * An empty table, the descriptor's attributes when a descriptor is
     * named, then the attributes of the running suite's manifest.
     */
    public void init(String descriptorPath, String midletClass, String root) throws IOException {
        attributes = new OrderedTable();
        if (descriptorPath != null) {
            SuiteAttributeText.readDescriptor(descriptorPath, attributes);
        }
        InputStream manifest = getClass().getResourceAsStream("/META-INF/MANIFEST.MF");
        if (manifest != null) {
            try {
                SuiteAttributeText.read(manifest, attributes);
            } finally {
                manifest.close();
            }
        }
        setRoot(root);
        this.midletClass = midletClass;
    }

    public void setRoot(String root) {
        this.root = root;
        path = root == null ? null : Storage.getPath(root);
    }

    public String getRoot() {
        return root;
    }

    public String getStorageRoot() {
        return root;
    }

    /** Null: this record's suite is not installed. */
    public RegistryNode getRegistryNode() {
        return null;
    }

    public String getPath() {
        return path;
    }

    public String getAttribute(String name) {
        return attributes.get(name);
    }

    /** The class to start: the one named at init, else the third field of "MIDlet-1". */
    public String getMidletClass() {
        if (midletClass != null) {
            return midletClass;
        }
        String first = getAttribute("MIDlet-1");
        if (first == null) {
            return null;
        }
        int a = first.indexOf(',');
        int b = a < 0 ? -1 : first.indexOf(',', a + 1);
        if (b < 0) {
            return null;
        }
        String name = first.substring(b + 1).trim();
        return name.length() == 0 ? null : name;
    }

    /** Made on first use: the domain named by a forced test domain, else the unnamed one. */
    public ProtectionDomain getProtectionDomain() {
        if (domain == null) {
            domain = new ProtectionDomain(TestDomain.forcedDomain(), null, null);
        }
        return domain;
    }

    /** Remembers an answer for this record's life only: nothing is stored. */
    public void setGroupLevel(int group, int level) {
        getProtectionDomain().setGroupLevel(group, level, null);
    }

    public String getJadUrl() {
        return "None";
    }

    public boolean isSigned() {
        return signed;
    }

    public boolean isTrusted() {
        return isSigned();
    }
}
