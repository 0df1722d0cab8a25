package java.lang.ref;

/**
 * A reference object. Every reference ever created is linked into one list
 * that the collector walks: a referent that nothing else keeps reachable is
 * cleared there. The field order is fixed (the collector takes the referent
 * from the first entry of the class's reference map, the link from the
 * second).
 */
public abstract class Reference {
    private Object referent;
    private Reference next;

    Reference(Object referent) {
        this.referent = referent;
        this.next = (Reference) com.torv.vm.heap.MarkSweepCollector.linkReference(this);
    }

    /** The referent, or null once it was cleared. */
    public Object get() {
        return referent;
    }

    public void clear() {
        referent = null;
    }
}
