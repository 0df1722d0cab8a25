package com.torv.ams;

/** Stand-in of the manager's file storage, until it exists: the storage path of a root. */
public final class Storage {
    public static String getPath(String name) {
        String base = System.getProperty("File.basedir");
        return base == null ? name : base + name;
    }

    private Storage() {
    }
}
