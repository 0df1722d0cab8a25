package corpusrun;

/** Where the object-level calls report their results, one line of text per call. */
public interface Results {
    void line(String text);
}
