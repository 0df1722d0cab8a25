package com.torv.vm.classes;

/**
 * What is being linked right now (a class name and a method-name id), and the
 * link errors, whose messages all end with that context.
 */
public final class LinkContext {
    private static String className;
    private static int methodId;

    public static void set(String name) {
        className = name;
        methodId = 0;
    }

    public static void setMethod(int nameId) {
        methodId = nameId;
    }

    public static void clear() {
        className = null;
        methodId = 0;
    }

    public static String className() {
        return className;
    }

    /** "" outside linking, else " (used in " + class [+ "." + method] + ")". */
    public static String text() {
        if (className == null) {
            return "";
        }
        StringBuffer text = new StringBuffer(" (used in ").append(className);
        if (methodId != 0) {
            String method = SymbolTable.methodNames().getString(methodId);
            text.append('.').append(method);
        }
        return text.append(')').toString();
    }

    public static NoClassDefFoundError classNotFound(String name) {
        return new NoClassDefFoundError("class not found: " + name + text());
    }

    public static Error fieldNotFound(String cls, String field) {
        return new Error("field not found: " + cls + "." + field + text());
    }

    public static Error methodNotFound(String cls, String method, String signature) {
        return new Error("method not found: " + cls + "." + method + signature + text());
    }

    public static Error abstractMethodCalled(String cls, String method, String signature) {
        return new Error("abstract method called: " + cls + "." + method + signature + text());
    }

    public static Error incompatibleClassChange(String cls) {
        return new Error("incompatible class change in " + cls + text());
    }

    public static Error circularSuperClass(String cls) {
        return new Error("circular super class: " + cls);
    }

    /** A malformed class file: names the class being linked. */
    public static Error formatError() {
        return new Error("class format error in " + className);
    }

    public static NoClassDefFoundError verifyError(int code) {
        return new NoClassDefFoundError("verify error " + code + " in " + className);
    }

    public static Error noSuperclass() {
        return new Error("no superclass");
    }

    private LinkContext() {
    }
}
