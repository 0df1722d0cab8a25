package com.torv.ams;

/**
 * The fields of an installed suite's registry node that an update's commit
 * rewrites, kept so that a failed commit can put the old entry back.
 */
final class SuiteNodeCopy {
    final RegistryNode node;
    private final RegistryNode firstChild;
    private final int childCount;
    private final int nameId;
    private final String name;
    private final String realName;
    private final String vendor;
    private final String domain;
    private final String permissions;
    private final String signingInfo;
    private final String rootKeyHash;
    private final String rootCertHash;
    private final String icon;
    private final int iconState;
    private final long installTime;
    private final boolean preinstalled;
    private final boolean removable;
    private final boolean hidden;

    SuiteNodeCopy(RegistryNode n) {
        node = n;
        firstChild = n.firstChild;
        childCount = n.childCount;
        nameId = n.nameId;
        name = n.name;
        realName = n.realName;
        vendor = n.vendor;
        domain = n.domain;
        permissions = n.permissions;
        signingInfo = n.signingInfo;
        rootKeyHash = n.rootKeyHash;
        rootCertHash = n.rootCertHash;
        icon = n.icon;
        iconState = n.iconState;
        installTime = n.installTime;
        preinstalled = n.preinstalled;
        removable = n.removable;
        hidden = n.hidden;
    }

    void restore() {
        RegistryNode n = node;
        n.firstChild = firstChild;
        n.childCount = childCount;
        n.nameId = nameId;
        n.name = name;
        n.realName = realName;
        n.vendor = vendor;
        n.domain = domain;
        n.permissions = permissions;
        n.signingInfo = signingInfo;
        n.rootKeyHash = rootKeyHash;
        n.rootCertHash = rootCertHash;
        n.icon = icon;
        n.iconState = iconState;
        n.installTime = installTime;
        n.preinstalled = preinstalled;
        n.removable = removable;
        n.hidden = hidden;
    }
}
