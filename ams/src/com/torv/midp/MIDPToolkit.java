package com.torv.midp;

/** The MIDP toolkit's singleton; none is made until the user-interface layer exists. */
public final class MIDPToolkit {
    /** The toolkit, null before it was constructed. */
    public static MIDPToolkit getToolkit() {
        return null;
    }

    private MIDPToolkit() {
    }
}
