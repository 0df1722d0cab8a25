package com.torv.ams;

/** Stand-in of the protection domain, until the registry's exists: what suite records call. */
public class ProtectionDomain {
    public final String name;

    public ProtectionDomain(String name, String permissionText, String groupText) {
        this.name = name;
    }

    public void setGroupLevel(int group, int level, RegistryNode suite) {
    }

    public static int groupIndex(String name) {
        return 0;
    }
}
