package com.torv.midp.lcdui;

import javax.microedition.lcdui.Image;

/** An image that a Graphics draws into; it starts white. */
public final class MutableImage extends Image {
    /** The size must be positive (the factory checks); OutOfMemoryError when the buffer does not fit. */
    public MutableImage(int width, int height) {
        super(width, height);
        createBuffer(width, height);
    }

    private native void createBuffer(int width, int height);
}
