package com.torv.ams;

/** The registry lookups of the scheduler; answers nothing until the registry exists. */
final class SuiteLookup {
    /** The MIDlet node of that class in the suite whose root is given, or null. */
    static RegistryNode findMidlet(String root, String className) {
        return null;
    }

    /** The installed suite of that vendor and name, or null. */
    static RegistryNode findSuite(String vendor, String name) {
        return null;
    }

    private SuiteLookup() {
    }
}
