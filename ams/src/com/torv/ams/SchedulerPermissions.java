package com.torv.ams;

/**
 * The scheduler's side of the permission checks: the running suite's
 * record, and the prompt, which the task manager shows while the asking
 * thread waits for the answer. When no answer can come (no keys reach the
 * console, or the MIDlets end meanwhile) the permission is refused.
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
            if (!Scheduler.isRunning() || Scheduler.taskManager == null) {
                throw new SecurityException("Operation not permitted when vm not ready");
            }
            PermissionQuestion q = new PermissionQuestion(code, text);
            Scheduler.taskManager.showPermissionPrompt(q);
            if (!q.settled) {
                SchedulerLoop.showTaskManager();
                Scheduler.lock.notifyAll();
            }
            while (!q.settled && Scheduler.isRunning()) {
                try {
                    Scheduler.lock.wait();
                } catch (InterruptedException e) {
                    // The answer is still to come.
                }
            }
            // A run that ended under the prompt refuses for this session.
            return q.settled ? q.answer : 1;
        }
    }
}
