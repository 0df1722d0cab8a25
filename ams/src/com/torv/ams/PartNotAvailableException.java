package com.torv.ams;

/** A part of the application manager that this runtime does not have yet was asked for. */
final class PartNotAvailableException extends RuntimeException {
    PartNotAvailableException(String what) {
        super(what + " is not available in this runtime");
    }
}
