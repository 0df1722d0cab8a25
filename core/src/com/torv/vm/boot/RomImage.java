package com.torv.vm.boot;

import com.torv.vm.Memory;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.threads.SchedulerPort;

/** What the image itself tells the running system: its built-in property table. */
public final class RomImage {
    /** Header word of the built-in property table. */
    private static final int HEADER_PROPERTY_TABLE = 4 * ImageHeaderWords.PROPERTY_TABLE;

    private static Object[] table;

    /** The value of a built-in property, or null. */
    public static String getProperty(String key) {
        Object[] buckets = propertyTable();
        if (buckets == null || buckets.length == 0) {
            return null;
        }
        Object[] bucket = (Object[]) buckets[key.hashCode() & (buckets.length - 1)];
        if (bucket == null) {
            return null;
        }
        for (int i = 0; i + 1 < bucket.length; i += 2) {
            if (key.equals(bucket[i])) {
                return (String) bucket[i + 1];
            }
        }
        return null;
    }

    private static Object[] propertyTable() {
        if (table == null) {
            table = (Object[]) Memory.objectAt(Memory.loadWord(SchedulerPort.imageHeader() + HEADER_PROPERTY_TABLE));
        }
        return table;
    }

    private RomImage() {
    }
}
