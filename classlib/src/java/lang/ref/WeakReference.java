package java.lang.ref;

/** A reference whose referent the collector clears once only weak references reach it. */
public class WeakReference extends Reference {
    public WeakReference(Object referent) {
        super(referent);
    }
}
