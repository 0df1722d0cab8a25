package com.torv.ams;

import com.torv.io.ProgressListener;

/**
 * Follows one installation on the screen: the installer's questions and
 * notices, called on the installing thread. The base class answers as a
 * screen that asks nothing would: no confirmation waits, the record stores
 * of a previous version are not kept, no folder is chosen (which cancels)
 * and progress never stops the work.
 */
public abstract class InstallListener implements ProgressListener {
    /** The commit begins; the screen stops offering cancellation before it returns. */
    public void commitStarting() {
    }

    /** The suite's details; a refusal cancels through Installer.cancel before this returns. */
    public void confirmDescriptor(AppDescriptor attributes) {
    }

    /** The suite's protection domain; a refusal cancels before this returns. */
    public void confirmDomain(InstallRequest request) {
    }

    /** Whether an update from another source keeps the old version's record stores. */
    public boolean askKeepData() {
        return false;
    }

    /** The folder that receives the suite; null cancels the installation. */
    public RegistryNode chooseFolder() {
        return null;
    }

    /** The installation was cancelled. */
    public void cancelled() {
    }

    /** The question on the screen is no longer wanted. */
    public void dismissQuestion() {
    }

    public boolean setProgress(int percent) {
        return true;
    }

    /** A step of the work begins (textId names it); busy while it has no progress to show. */
    public boolean showStatus(int textId, boolean busy) {
        return true;
    }
}
