/**
 * Classes found and made by name, and the assignability questions, as a
 * program meets them: each line is what the JDK (at the level of Java 1.4)
 * answers.
 */
public class ClassByName {
    public static class Made {
        public Made() {
            System.out.println("constructor ran");
        }
    }

    public static class PrivateOnly {
        private PrivateOnly() {
        }
    }

    public static class NeedsArgument {
        public NeedsArgument(int x) {
        }
    }

    public abstract static class Abstract {
    }

    public interface Marker {
    }

    static class Initialised {
        static {
            System.out.println("static initialiser ran");
        }
    }

    static void make(String name) {
        try {
            Object made = Class.forName(name).newInstance();
            System.out.println(name + ": " + made.getClass().getName());
        } catch (Throwable t) {
            System.out.println(name + ": " + t.getClass().getName() + " " + t.getMessage());
        }
    }

    public static void main(String[] args) throws Exception {
        String[] names = {"ClassByName$Made", "ClassByName$PrivateOnly", "ClassByName$NeedsArgument",
            "ClassByName$Abstract", "ClassByName$Marker", "java.util.Vector", "java.lang.Object",
            "java/util/Vector", "", "no.such.Name", "[I", "java.lang.Integer", "probe.PackageOnly",
            "probe.ProtectedMaker"};
        for (int i = 0; i < names.length; i++) {
            make(names[i]);
        }
        System.out.println(probe.ProtectedMaker.makeFromHere());
        Class.forName("ClassByName$Initialised");
        System.out.println("after forName");
        Class objects = new Object[0].getClass();
        Class strings = new String[0].getClass();
        Class ints = new int[0].getClass();
        Class bytes = new byte[0].getClass();
        System.out.println(objects.isAssignableFrom(strings) + " " + strings.isAssignableFrom(objects) + " "
                + ints.isAssignableFrom(bytes) + " " + objects.isAssignableFrom(ints));
        System.out.println(Object.class.isAssignableFrom(String.class) + " " + Runnable.class.isAssignableFrom(Thread.class)
                + " " + Object.class.isAssignableFrom(ints) + " " + String.class.isAssignableFrom(Object.class));
        System.out.println(String.class.isInstance("x") + " " + String.class.isInstance(null) + " "
                + Runnable.class.isInstance(new Thread()) + " " + Class.forName("[Ljava.lang.String;").isInstance(new String[1])
                + " " + Marker.class.isInstance(new Made()));
        try {
            Object.class.isAssignableFrom(null);
        } catch (NullPointerException e) {
            System.out.println("isAssignableFrom(null): NullPointerException");
        }
        System.out.println((Class.forName("java.lang.String") == String.class) + " " + Class.forName("ClassByName$Made").getName());
    }
}
