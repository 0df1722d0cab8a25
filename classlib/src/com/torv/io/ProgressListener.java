package com.torv.io;

/**
 * Follows a long piece of work, such as an installation or an archive being
 * rewritten, and may stop it.
 */
public interface ProgressListener {
    /** The work is percent (0 to 100) done; false asks for it to stop. */
    boolean setProgress(int percent);
}
