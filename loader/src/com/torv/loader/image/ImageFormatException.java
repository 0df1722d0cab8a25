package com.torv.loader.image;

import java.io.IOException;

/**
 * A compiled image that cannot be used: 1 wrong magic, 2 made for another
 * built-in image (stamp or header address), 3 another writer parameter,
 * 4 damaged (cut, changed, a value out of range, a wrong integrity code).
 */
public class ImageFormatException extends IOException {
    public static final int WRONG_MAGIC = 1;
    public static final int OTHER_BUILD = 2;
    public static final int OTHER_PARAMETER = 3;
    public static final int DAMAGED = 4;

    private static final long serialVersionUID = 1L;

    public final int code;

    public ImageFormatException(int code, String message) {
        super(message);
        this.code = code;
    }

    static ImageFormatException damaged(String message) {
        return new ImageFormatException(DAMAGED, "damaged compiled image: " + message);
    }
}
