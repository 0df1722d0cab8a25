package com.torv.util;

/**
 * An order of objects for {@link Sorter#sortVector}: the application
 * manager's suite-entry comparison implements it, so this library never
 * names the manager.
 */
public interface Ordering {
    /** Positive when first sorts after second, negative when before, 0 when neither. */
    int compare(Object first, Object second);
}
