package com.torv.ams;

/**
 * The calls of the start-up class and the operation executor into the
 * parts of the manager they drive: the installer, the scheduler and the
 * install-status reports. A part that is not yet in this runtime raises
 * PartNotAvailableException, so the operations that do not need it run.
 */
final class CommandServices {
    /**
     * Loads the queue of installation reports still pending. A damaged
     * "notify.data" never stops the manager from starting: the queue keeps
     * the records before the damage, and anything else that goes wrong is
     * said and skipped.
     */
    static void loadPendingReports() {
        try {
            PendingReport.loadPending();
        } catch (Throwable t) {
            System.err.println("torv: the pending installation reports cannot be read (" + t + "); starting without them");
        }
    }

    /** True when t is the installer's report of an invalid descriptor or archive. */
    static boolean isInvalidDescriptor(Throwable t) {
        return t instanceof InvalidJadException;
    }

    /** The line the command line prints for an installer's failure: its text, details and reason. */
    static String describeInvalid(Throwable t) {
        InvalidJadException e = (InvalidJadException) t;
        StringBuffer b = new StringBuffer(e.getEnglishMessage());
        if (e.getExtraData() != null) {
            b.append(": ").append(e.getExtraData());
        }
        b.append(" (reason ").append(e.getReason()).append(')');
        return b.toString();
    }

    /** The storage prefix of the suite running now when its vendor and name match, else null. */
    static String runningSuiteRoot(String vendor, String name) {
        SuiteRecord launch = Scheduler.currentLaunch;
        if (launch == null || vendor == null || name == null) {
            return null;
        }
        boolean same = vendor.equals(launch.getAttribute("MIDlet-Vendor")) && name.equals(launch.getAttribute("MIDlet-Name"));
        return same ? launch.root : null;
    }

    /** Tries again to deliver the pending installation reports kept for that suite. */
    static void flushReports(String root) {
        PendingReport.flushPending(root);
    }

    /** A suite made ready to run one of its MIDlets. */
    abstract static class Launch {
        /** The suite's attribute, or null. */
        abstract String attribute(String name);

        /** Loads the suite's archive and compiled image as the class source. */
        abstract void load() throws Exception;

        /** Runs the MIDlet until the scheduler ends; false when it could not be started. */
        abstract boolean run() throws Exception;

        /** After the run, also a failed one: the device reset and the suite unloaded. */
        abstract void end();
    }

    /** The launch of that MIDlet of the installed suite. */
    static Launch prepareLaunch(RegistryNode suite, RegistryNode midlet) throws Exception {
        final InstalledSuite record = new InstalledSuite();
        record.init(suite, midlet);
        return new Launch() {
            String attribute(String name) {
                return record.getAttribute(name);
            }

            void load() throws Exception {
                record.loadImage();
            }

            boolean run() {
                return Scheduler.schedule(record);
            }

            void end() {
                record.unload();
            }
        };
    }

    /**
     * Runs the suite manager MIDlet of that class until the scheduler
     * ends. A runtime without that class has no suite manager, which is
     * said rather than shown as a failed MIDlet.
     */
    static void startManager(String className) {
        try {
            Class.forName(className);
        } catch (ClassNotFoundException absent) {
            throw new PartNotAvailableException("the suite manager");
        }
        SuiteRecord record = new SuiteRecord();
        try {
            record.init(null, className, Scheduler.MANAGER_ROOT);
        } catch (java.io.IOException e) {
            throw new RuntimeException("the suite manager cannot start: " + e.getMessage());
        }
        record.signed = true;
        Scheduler.schedule(record);
    }

    /**
     * Runs the MIDlet class cs names, with the attributes of its descriptor
     * when one is named, until the scheduler ends. A descriptor that cannot
     * be read fails the run before anything starts. False when the MIDlet
     * could not be started.
     */
    static boolean runClass(CommandState cs) throws java.io.IOException {
        SuiteRecord record = new SuiteRecord();
        record.init(cs.descriptorPath, cs.midletClassName, Scheduler.RUN_CLASS_ROOT);
        return Scheduler.schedule(record);
    }

    /** Installs cs.url; the storage prefix of the new suite, or null when the installer did not succeed. */
    static String install(CommandState cs) throws Exception {
        Installer installer = Installer.getInstance();
        InstallRequest r = new InstallRequest(cs.url, cs.force, InstallRequest.FROM_COMMAND_LINE);
        r.hidden = cs.hidden;
        r.memInstall = cs.memInstall;
        r.username = cs.username;
        r.password = cs.password;
        if (cs.jarUrl != null) {
            r.jarUrl = cs.jarUrl;
            cs.jarUrl = null;
        }
        boolean done = false;
        try {
            done = installer.install(r);
        } finally {
            if (!done) {
                installer.finish(r);
            }
        }
        if (!done) {
            // A question the command line cannot answer, or a failure: the
            // request holds what stopped it.
            if (r.pendingException instanceof Exception) {
                throw (Exception) r.pendingException;
            }
            return null;
        }
        return r.root;
    }

    /**
     * Removes the installed suite of that storage prefix: its registry entry
     * first (saved), then its files, so that a failure in between leaves
     * stray files rather than an entry without them; its deletion report
     * is queued. False when no suite has that prefix.
     */
    static boolean remove(String root) throws java.io.IOException {
        RegistryNode suite = SelectorStream.findSuiteByRoot(root);
        if (suite == null) {
            return false;
        }
        AttributeFile attributes = new AttributeFile();
        try {
            attributes.readBinary(Storage.getPath(root + "suite.utf"));
        } catch (java.io.IOException unreadable) {
            // No report can be sent for a suite whose attributes are gone.
        }
        String notify = attributes.get("MIDlet-Delete-Notify");
        SelectorStream.unlink(suite);
        try {
            SelectorStream.save(suite.parent);
        } catch (java.io.IOException e) {
            SelectorStream.append(suite, suite.parent);
            throw e;
        }
        Storage.deleteFiles(Storage.getPath(root), true);
        if (notify != null) {
            PendingReport.queue(notify, null, 1, "912 Deletion Notification");
        }
        return true;
    }

    private CommandServices() {
    }
}
