package com.torv.ams;

/**
 * Where a file copy of the manager reports how far it got: the screen that
 * follows an installation implements it.
 */
public interface CopyProgress {
    /** The share copied so far, 0 to 100. */
    void setProgress(int percent);
}
