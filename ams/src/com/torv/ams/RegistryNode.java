package com.torv.ams;

/** Stand-in of the suite registry's node, until the registry exists: the fields suite records read. */
public class RegistryNode {
    public String name;
    public String root;
    public String className;
    public String domain;
    public String permissions;
    public String fgPermissions;
    public String signingInfo;
}
