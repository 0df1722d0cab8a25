package com.torv.vm.stacks;

/** Four entries of a recorded stack trace (call-site addresses, innermost first; 0 = unused) and the next chunk. */
final class StackTraceChunk {
    StackTraceChunk next;
    int entry0;
    int entry1;
    int entry2;
    int entry3;

    void set(int position, int address) {
        switch (position) {
        case 0:
            entry0 = address;
            break;
        case 1:
            entry1 = address;
            break;
        case 2:
            entry2 = address;
            break;
        default:
            entry3 = address;
            break;
        }
    }

    int get(int position) {
        switch (position) {
        case 0:
            return entry0;
        case 1:
            return entry1;
        case 2:
            return entry2;
        default:
            return entry3;
        }
    }
}
