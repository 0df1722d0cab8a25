package com.torv.io;

import com.torv.vm.heap.Finalizable;

/**
 * The compression and command-state natives bound for the tests, with the
 * deflater object the deflate natives write their counts into: the handle
 * in "deflater", the counts in "consumed" and "produced".
 */
final class ZipProbe implements Finalizable {
    int deflater;
    int consumed;
    int produced;
    /** The finalization link; it stays the last field. */
    private int __nextFinalized__;

    ZipProbe(int deflater) {
        this.deflater = deflater;
    }

    public native void finalize();

    static native int crc32(byte[] data, int offset, int length);

    static native int inflaterCreate();

    static native void inflaterFree(int handle);

    static native int inflate(InflatingInputStream stream, int handle, byte[] in, int inOff, int inLen, byte[] out,
            int outOff, int outLen);

    static native int deflaterCreate();

    static native void deflaterFree(int handle);

    static native int deflate(ZipProbe deflater, int handle, byte[] in, int inOff, int inLen, byte[] out, int outOff,
            int outLen, int flush);

    static native int storeCommandState(byte[] state);

    static native byte[] loadCommandState();

    /** Native zlib streams made and not yet freed. */
    static native int liveStreams();
}
