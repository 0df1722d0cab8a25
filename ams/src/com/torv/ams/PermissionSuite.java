package com.torv.ams;

/**
 * What the permission checks need of the running suite: the scheduler's
 * record of it.
 */
public interface PermissionSuite {
    /** The storage prefix of the suite's files; "manager_" for the suite manager. */
    String getStorageRoot();

    ProtectionDomain getProtectionDomain();

    /** The suite's registry node; null for a suite that is not installed. */
    RegistryNode getRegistryNode();

    boolean isSigned();

    /** Remembers the user's answer for a group (stored for an installed suite when it is never or always). */
    void setGroupLevel(int group, int level);
}
