package probe;

/** A public class whose constructor only its package and subclasses reach. */
public class ProtectedMaker {
    protected ProtectedMaker() {
    }

    /** The package's own classes may make both by name. */
    public static String makeFromHere() throws Exception {
        return Class.forName("probe.PackageOnly").newInstance().getClass().getName() + " "
                + Class.forName("probe.ProtectedMaker").newInstance().getClass().getName();
    }
}
