package com.torv.vm.boot;

/**
 * The last source of system properties: System.getProperty asks the
 * installed provider (VMControl.setPropertyProvider) for a key that neither
 * the port layer nor the image knows.
 */
public interface PropertyProvider {
    /** The value of key, or null when this provider does not know it. */
    String getProperty(String key);
}
