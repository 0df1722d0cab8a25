package com.torv.midp.lcdui;

import javax.microedition.lcdui.Font;

/** One saved drawing state of a Graphics; records are chained and reused. */
public final class GraphicsContext {
    public int translateX;
    public int translateY;
    public int clipX1;
    public int clipY1;
    public int clipX2;
    public int clipY2;
    public int color;
    public int grayKey;
    public int grayValue;
    public int pixel;
    public int strokeStyle;
    public Font font;
    /** The record the next deeper push uses. */
    public GraphicsContext newer;
    /** The record below this one. */
    public GraphicsContext older;
}
