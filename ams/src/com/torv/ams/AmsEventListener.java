package com.torv.ams;

/** A listener of the manager's reports of Throwables that application callbacks threw. */
public interface AmsEventListener {
    void awaitMonitor(Object event);
}
