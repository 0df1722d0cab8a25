package com.torv.vm.boot;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.classes.SignatureCodec;
import com.torv.vm.classes.SymbolTable;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.CoreServices;
import com.torv.vm.objects.VM;

/** Runs the static main(String[]) of a class by name. */
public final class Launcher {
    /**
     * Runs className.main(arguments). False when the class or the method
     * does not exist (a message says which); an exception of main
     * propagates.
     */
    public static boolean runMain(String className, String[] arguments) {
        int cls = ClassRegistry.findClass(className, true);
        if (cls == 0) {
            System.err.println("torv: no class " + className);
            return false;
        }
        int main = staticMethodCode(cls, "main", "([Ljava.lang.String;)V");
        if (main == 0) {
            System.err.println("torv: " + className + " has no static main(String[])");
            return false;
        }
        VM.initializeClass(cls);
        CoreServices.callCode(main, Memory.addressOf(arguments));
        return true;
    }

    /**
     * Runs a static method without arguments of a system class, whatever its
     * access (the boot calls package-private initialisers of the class
     * library this way). False when there is no such method.
     */
    static boolean runStatic(String className, String method) {
        int cls = ClassRegistry.findClass(className, true);
        int code = cls == 0 ? 0 : staticMethodCode(cls, method, "()V");
        if (code == 0) {
            return false;
        }
        CoreServices.callCode(code, 0);
        return true;
    }

    /** The code of a static method declared by the class, or 0. */
    private static int staticMethodCode(int cls, String method, String descriptor) {
        int name = SymbolTable.methodNames().lookup(method, false);
        int signature = new SignatureCodec().encode(descriptor);
        MethodInfo m = name < 0 ? null : MemberLookup.declaredMethod(cls, name, signature);
        if (m == null || (m.flags & ObjectLayout.ACC_STATIC) == 0) {
            return 0;
        }
        return m.code;
    }

    private Launcher() {
    }
}
