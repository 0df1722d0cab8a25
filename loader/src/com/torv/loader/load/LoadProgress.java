package com.torv.loader.load;

/** Hears how far a loader run has come, and may stop it. */
public interface LoadProgress {
    /** The run is percent (0 to 100) done; false asks it to stop. */
    boolean progress(int percent);
}
