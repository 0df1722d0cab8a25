package com.torv.ams;

/**
 * The scheduler's side of the permission checks: the running suite's
 * record, and the prompt. Until the runtime has a user interface the
 * prompt is a console line that no one can answer, so an undecided
 * permission is refused (nothing is remembered).
 */
final class SchedulerPermissions implements PermissionHost {
    public PermissionSuite currentSuite() {
        return Scheduler.currentLaunch;
    }

    public int ask(int code, String text, ProtectionDomain domain, int group) {
        if (Scheduler.isEnding()) {
            throw new SecurityException();
        }
        synchronized (Scheduler.lock) {
            if (!Scheduler.isRunning()) {
                throw new SecurityException("Operation not permitted when vm not ready");
            }
            System.out.println(text);
        }
        return -1;
    }
}
