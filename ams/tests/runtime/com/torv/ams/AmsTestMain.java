package com.torv.ams;

import com.torv.test.Checks;

/**
 * Start-up class of the manager's test image: storage, the registry file,
 * the protection domains and the permission checks, then the closing line
 * "N passed, N failed"; exits 0 only when nothing failed.
 */
public final class AmsTestMain {
    public static void main(String[] args) {
        int aborted = 0;
        String[] names = {"ams storage", "ams registry", "ams domains", "ams permission checks"};
        for (int i = 0; i < names.length; i++) {
            System.out.println("running " + names[i]);
            try {
                if (i == 0) {
                    StorageTests.run();
                } else if (i == 1) {
                    RegistryTests.run();
                } else if (i == 2) {
                    ProtectionDomainTests.run();
                } else {
                    PermissionCheckTests.run();
                }
            } catch (Throwable t) {
                aborted++;
                System.out.println(names[i] + ": FAILED, stopped by " + t);
            }
        }
        Checks.exitWithTotals(aborted);
    }

    private AmsTestMain() {
    }
}
