package com.torv.ams;

/**
 * Finds the smallest heap in which a suite's compilation still succeeds:
 * the heap is filled with blocks of 16 KB, then halving steps free or
 * take blocks around a compilation that passes or fails. Every message is
 * a line on the standard output.
 */
final class InstallMemoryProbe {
    /** References per block: 16,384 bytes with the array's header. */
    private static final int BLOCK_REFERENCES = 4092;
    private static final int BLOCK_BYTES = 16384;

    private final InstallCommit commit;
    /** The blocks taken, each holding the one taken before it in element 0. */
    private Object[] chain;

    InstallMemoryProbe(InstallCommit commit) {
        this.commit = commit;
    }

    private static void say(String line) {
        System.out.println(line);
    }

    void measure() {
        say("Preparing for memory efficiency measurements. Please wait.");
        System.gc();
        chain = null;
        take(Integer.MAX_VALUE);
        chain = null;
        Runtime runtime = Runtime.getRuntime();
        long total = runtime.totalMemory();
        int blocks = (int) (total / BLOCK_BYTES);
        System.gc();
        say(" - Total memory: " + (long) blocks * BLOCK_BYTES + " bytes");
        long free = runtime.freeMemory();
        say(" - Free memory: " + free + " bytes");
        say(" - Memory used by the system: " + (total - free) + " bytes");
        int limit = blocks;
        int step = (blocks + 1) / 2;
        int best = 0;
        boolean again = true;
        while (again) {
            say("Trying to run precompilation with limited heap size of " + (long) limit * BLOCK_BYTES + " bytes...");
            boolean passed;
            try {
                commit.compile();
                passed = true;
            } catch (Throwable t) {
                passed = false;
            }
            if (passed) {
                say("Precompilation passed.");
                best = limit;
                if (step > 0) {
                    say("  allocating " + step + " blocks (" + (long) step * BLOCK_BYTES + " bytes).");
                    int n = take(step);
                    if (n < step) {
                        say("  only " + n + " blocks (" + (long) n * BLOCK_BYTES + " bytes) could be allocated.");
                    }
                    limit -= n;
                }
            } else {
                say("Precompilation failed.");
                if (step > 0) {
                    say("  freeing " + step + " blocks (" + (long) step * BLOCK_BYTES + " bytes).");
                    int n = drop(step);
                    if (n == 0) {
                        say("Cannot free any blocks. Aborting measurements.");
                        break;
                    }
                    if (n < step) {
                        say("  only " + n + " blocks (" + (long) n * BLOCK_BYTES + " bytes) could be freed.");
                    }
                    limit += n;
                    if (limit > blocks) {
                        again = false;
                    }
                }
            }
            if (step < 1) {
                again = false;
            } else if (step == 1) {
                step = 0;
            } else {
                step = (step + 1) / 2;
            }
        }
        chain = null;
        if (best > 0) {
            say("Estimated limited heap size: " + (long) best * BLOCK_BYTES / 1024 + " Kbytes.");
            say("Additional memory consumption for compiling: "
                    + (free + (long) best * BLOCK_BYTES - total) / 1024 + " Kbytes.");
        } else {
            say("Limited heap size estimation failed.");
        }
        say("Memory efficiency measurements done.");
    }

    /** Takes up to count blocks onto the chain; the number taken. */
    private int take(int count) {
        int n = 0;
        try {
            while (n < count) {
                Object[] block = new Object[BLOCK_REFERENCES];
                block[0] = chain;
                chain = block;
                n++;
            }
        } catch (OutOfMemoryError e) {
            // The heap is full: n blocks were taken.
        }
        return n;
    }

    /** Drops up to count blocks from the chain's head; the number dropped. */
    private int drop(int count) {
        int n = 0;
        while (n < count && chain != null) {
            chain = (Object[]) chain[0];
            n++;
        }
        return n;
    }
}
