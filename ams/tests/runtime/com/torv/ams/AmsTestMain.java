package com.torv.ams;

import com.torv.test.Checks;

/**
 * Start-up class of the manager's test image: storage, the registry file,
 * the protection domains, the permission checks, descriptors, install
 * errors, the suite's files, the command line and the installer, then the closing line
 * "N passed, N failed"; exits 0 only when nothing failed.
 */
public final class AmsTestMain {
    private static final String[] NAMES = {"ams storage", "ams registry", "ams domains", "ams permission checks",
        "descriptors", "install errors", "suite files", "command line", "installer"};

    public static void main(String[] args) {
        int aborted = 0;
        for (int i = 0; i < NAMES.length; i++) {
            System.out.println("running " + NAMES[i]);
            try {
                runArea(i);
            } catch (Throwable t) {
                aborted++;
                System.out.println(NAMES[i] + ": FAILED, stopped by " + t);
            }
        }
        Checks.exitWithTotals(aborted);
    }

    private static void runArea(int i) throws Exception {
        switch (i) {
            case 0: StorageTests.run(); break;
            case 1: RegistryTests.run(); break;
            case 2: ProtectionDomainTests.run(); break;
            case 3: PermissionCheckTests.run(); break;
            case 4: DescriptorTests.run(); break;
            case 5: InstallErrorTests.run(); break;
            case 6: SuiteFileTests.run(); break;
            case 7: CommandLineTests.run(); break;
            default: InstallerTests.run(); break;
        }
    }

    private AmsTestMain() {
    }
}
