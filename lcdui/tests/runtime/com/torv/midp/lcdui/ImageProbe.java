package com.torv.midp.lcdui;

import javax.microedition.lcdui.Image;

/** What the image budget and a buffer record hold, for the drawing tests. */
public final class ImageProbe {
    public static native int bytesInUse();

    /** 0 without a limit. */
    public static native int limit();

    /** The limit a "com.torv.imagebufferlimit" text sets; -1 when it sets none. */
    public static native int parseLimit(String text);

    /** The record's flags; -1 without a buffer. */
    public static native int flags(Image image);

    public static native int stride(Image image);

    private ImageProbe() {
    }
}
