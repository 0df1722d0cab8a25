package javax.microedition.lcdui;

import com.torv.vm.heap.Finalizable;

/**
 * An image: its size and the native pixel buffer, whose record is the byte
 * array imgData. The collector finalizes images, and the finalizer gives the
 * buffer's bytes back to the image budget. The two kinds are
 * com.torv.midp.lcdui.MutableImage and ImmutableImage.
 */
public class Image implements Finalizable {
    static final int INVALID_TRANSFORM_BITS = 0xFFFFFFF8;

    int width;
    int height;
    byte[] imgData;
    int jpegColorSpace;
    int jpegNumComponents;
    /** The collector's link of the finalization list; the last field of an Image. */
    private int __nextFinalized__;

    /** A width x height image without pixels yet; the subclass's native makes them. */
    protected Image(int width, int height) {
        this.width = width;
        this.height = height;
    }

    /** Frees the pixel buffer; runs inside a collection. */
    public native void finalize();

    public native void getRGB(int[] rgbData, int offset, int scanlength, int x, int y, int width, int height);
}
