package javax.microedition.io;

/** A stream connection whose content has a type, an encoding and a length. */
public interface ContentConnection extends StreamConnection {
    /** The content's type, or null when unknown. */
    String getType();

    /** The content's encoding, or null when unknown. */
    String getEncoding();

    /** The content's length in bytes, or -1 when unknown. */
    long getLength();
}
