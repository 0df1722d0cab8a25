import java.lang.ref.WeakReference;

/** A referent reachable only through a weak reference is cleared by a collection. */
public class WeakProbe {
    static WeakReference make() {
        return new WeakReference(new int[500]);
    }

    public static void main(String[] args) {
        WeakReference w = make();
        System.gc();
        System.out.println(w.get() == null);
    }
}
