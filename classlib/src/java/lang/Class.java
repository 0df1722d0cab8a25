package java.lang;

/**
 * A class record. Records are made by the image builder and the class loader,
 * never by Java code, and the runtime reads and writes their words at fixed
 * offsets, so the fields below are the record layout and must stay in this
 * order with these types (references where the collector must trace):
 *
 * <pre>
 * +12 flags            +16 name               +20 superclass        +24 interfaces
 * +28 instanceSize     +32 vtableInfo         +36 typeBlock         +40 constructor
 * +44 staticInitializer                       +48 classIndex        +52 initState
 * +56 entryCounts      +60 .. +80 six references used by loaded classes
 * </pre>
 *
 * An image record keeps its method and field rows from +60 on instead; image
 * records are never scanned, so the overlap is harmless.
 */
public final class Class {
    private static final int ACC_INTERFACE = 0x0200;
    private static final int PRIMITIVE = 0x01000000;
    private static final int ARRAY = 0x02000000;

    /** Access flags in the low 16 bits, class state bits above. */
    private int flags;
    /** Dotted name, interned; arrays use the descriptor form; null for nameless internal classes. */
    private String name;
    /** Superclass; for an array class its element class. */
    private Class superclass;
    /** Directly implemented (for an interface: extended) interfaces, or null. */
    private Class[] interfaces;
    /** Instance size in bytes; negative while a loaded class is unusable. */
    private int instanceSize;
    /** Virtual slot count << 16 | depth in the class tree. */
    private int vtableInfo;
    /** Address of the dispatch table; 0 when there is none. */
    private int typeBlock;
    /** Code address of the no-argument constructor, or 0. */
    private int constructor;
    /** Code address of the static initialiser, or 0. */
    private int staticInitializer;
    /** Class number in the low 16 bits (signed). */
    private int classIndex;
    /** Address of an external initialisation-state byte, or 0. */
    private int initState;
    /** Field rows << 16 | method rows. */
    private int entryCounts;
    /** The superclass name until the class is prepared; then the holder of its statics. */
    private Object superclassName;
    /** The interface names until the class is prepared; then its code blocks, or the load error of a failed class. */
    private Object interfaceNames;
    /** The parsed constant pool until the class is compiled. */
    private Object constantPool;
    private Object unused;
    /** The first field record. */
    private Object fieldList;
    /** The first method record. */
    private Object methodList;

    private Class() {
    }

    /**
     * The class of a fully qualified name ('.' between the parts),
     * initialised; ClassNotFoundException with the name as its message when
     * there is none.
     */
    public static Class forName(String className) throws ClassNotFoundException {
        Object cls = com.torv.vm.objects.ClassOperations.forName(className);
        if (cls == null) {
            throw new ClassNotFoundException(className);
        }
        return (Class) cls;
    }

    /**
     * A new instance made by the no-argument constructor. Compiled code
     * calls newInstanceChecked instead, naming the calling class, so that
     * Java's access rules can be applied; this form applies none.
     */
    public Object newInstance() throws InstantiationException, IllegalAccessException {
        return com.torv.vm.objects.ClassOperations.newInstance(this, null);
    }

    /** newInstance as called from a method of the class caller. */
    private Object newInstanceChecked(Class caller) throws InstantiationException, IllegalAccessException {
        return com.torv.vm.objects.ClassOperations.newInstance(this, caller);
    }

    public boolean isInstance(Object obj) {
        return com.torv.vm.objects.ClassOperations.isInstance(this, obj);
    }

    public boolean isAssignableFrom(Class cls) {
        return com.torv.vm.objects.ClassOperations.isAssignableFrom(this, cls);
    }

    /** The stored name; a class without one is "SystemClass" followed by its class number. */
    public String getName() {
        if (name == null) {
            return "SystemClass" + (short) classIndex;
        }
        return name;
    }

    public boolean isArray() {
        return (flags & ARRAY) != 0;
    }

    public boolean isInterface() {
        return (flags & ACC_INTERFACE) != 0;
    }

    /**
     * The stream of a resource of the running suite's archive, or null: a
     * name not starting with '/' is taken inside this class's package.
     * Class files are never served.
     */
    public java.io.InputStream getResourceAsStream(String name) {
        if (name != null && name.length() > 0 && name.charAt(0) != '/') {
            String className = getName();
            int dot = className.lastIndexOf('.');
            if (dot >= 0) {
                name = className.substring(0, dot + 1).replace('.', '/') + name;
            }
        }
        return com.torv.vm.objects.ResourceLookup.getResourceAsStream(name);
    }

    /** "interface " or "class " and the name; a primitive type's name stands alone. */
    public String toString() {
        if (isInterface()) {
            return "interface " + getName();
        }
        if ((flags & PRIMITIVE) != 0) {
            return getName();
        }
        return "class " + getName();
    }
}
