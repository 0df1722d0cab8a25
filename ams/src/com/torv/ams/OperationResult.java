package com.torv.ams;

import java.io.IOException;

/**
 * The result code of one manager run and the reason of a failure: 0 done,
 * 1 installed, 2 a file or class could not be had, 3 the operation was not
 * carried out, 5 the descriptor's server was not reachable, 6 the
 * descriptor was not found, 7 the installation was refused, 8 the
 * descriptor or archive is invalid, 12 the suite's compiled image could not
 * be opened. A failure's reason is printed on standard error, so that it
 * reaches the user of the command line, and told to the host.
 */
final class OperationResult {
    static final int CODE_DONE = 0;
    static final int CODE_INSTALLED = 1;
    static final int CODE_IO = 2;
    static final int CODE_NOT_DONE = 3;
    static final int CODE_SERVER_UNREACHABLE = 5;
    static final int CODE_DESCRIPTOR_NOT_FOUND = 6;
    static final int CODE_REFUSED = 7;
    static final int CODE_INVALID = 8;
    static final int CODE_IMAGE_UNREADABLE = 12;

    int code;
    String message;

    /** The code that the status of an executed operation gives. */
    void fromStatus(CommandState cs) {
        switch (cs.status) {
        case CommandState.STATUS_SERVER_UNREACHABLE:
            code = CODE_SERVER_UNREACHABLE;
            message = "the descriptor's server cannot be reached: " + cs.url;
            break;
        case CommandState.STATUS_DESCRIPTOR_NOT_FOUND:
            code = CODE_DESCRIPTOR_NOT_FOUND;
            message = "descriptor not found: " + cs.url;
            break;
        case -2:
            code = CODE_REFUSED;
            break;
        case CommandState.STATUS_IMAGE_UNREADABLE:
            code = CODE_IMAGE_UNREADABLE;
            message = "the compiled image of suite " + cs.suiteRoot + " cannot be opened";
            break;
        case CommandState.STATUS_NOT_INSTALLED:
            code = CODE_NOT_DONE;
            message = "no installed suite " + cs.suiteRoot + (cs.operation == CommandState.REMOVE ? " to remove" : " to run");
            break;
        case CommandState.STATUS_FAILED:
            code = CODE_NOT_DONE;
            break;
        case CommandState.STATUS_NOT_STARTED:
            code = CODE_NOT_DONE;
            message = "the MIDlet of suite " + cs.suiteRoot + " could not be started";
            break;
        default:
            code = cs.operation == CommandState.INSTALL && cs.status == 0 ? CODE_INSTALLED : CODE_DONE;
        }
    }

    /** The code and reason of an exception of the operation. */
    void failed(Throwable t) {
        if (CommandServices.isInvalidDescriptor(t)) {
            code = CODE_INVALID;
            message = CommandServices.describeInvalid(t);
        } else if (t instanceof PartNotAvailableException) {
            code = CODE_NOT_DONE;
            message = t.getMessage();
        } else if (t instanceof IOException || t instanceof ClassNotFoundException || t instanceof InstantiationException
            || t instanceof IllegalAccessException) {
            code = CODE_IO;
            message = t.getMessage() != null ? t.getMessage() : t.toString();
        } else {
            System.out.println("Exception caught in main:");
            t.printStackTrace();
            // Not a success, whatever the code was before.
            code = CODE_NOT_DONE;
            message = t.toString();
        }
    }

    boolean succeeded() {
        return code == CODE_DONE || code == CODE_INSTALLED;
    }

    /** Prints the reason of a failure; an unopenable image makes the manager show why. */
    void report(CommandState cs) {
        if (!succeeded()) {
            System.err.println("torv: " + (message != null ? message : "the operation failed (code " + code + ")"));
            if (cs.operation == CommandState.INSTALL) {
                Platform.notifyHost(2, code, message);
            }
        }
        if (code == CODE_IMAGE_UNREADABLE) {
            Platform.notifyHost(13, 12);
            Main.noteFailedStart(cs);
        }
    }
}
