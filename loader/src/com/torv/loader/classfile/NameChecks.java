package com.torv.loader.classfile;

import com.torv.vm.classes.FieldInfo;
import com.torv.vm.classes.LinkContext;

/**
 * The validity of the names and descriptors a class file declares or
 * refers to: class names (dotted or with '/'), field and method names, field
 * and method descriptors. A name is made of letters, digits, '_', '$' and
 * the characters from U+00C0 up; a descriptor names at most 255 array
 * dimensions and a method at most 255 arguments (the signature codec's
 * buffer). A fault raises the class-format error of the class being read.
 */
final class NameChecks {
    private static final int MAX_DIMENSIONS = 255;
    /** The signature codec's buffer holds this many argument types. */
    private static final int MAX_ARGUMENTS = 255;

    private static boolean isNameChar(char c) {
        return c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z' || c >= '0' && c <= '9'
                || c == '_' || c == '$' || c >= 0xC0;
    }

    private static boolean isClassNameChar(char c) {
        return isNameChar(c) || c == '.' || c == '/';
    }

    static void checkMemberName(String name) {
        int length = name.length();
        if (length == 0) {
            throw LinkContext.formatError();
        }
        for (int i = 0; i < length; i++) {
            if (!isNameChar(name.charAt(i))) {
                throw LinkContext.formatError();
            }
        }
    }

    static void checkClassName(String name) {
        int length = name.length();
        if (length == 0) {
            throw LinkContext.formatError();
        }
        for (int i = 0; i < length; i++) {
            if (!isClassNameChar(name.charAt(i))) {
                throw LinkContext.formatError();
            }
        }
    }

    /** A method name and descriptor as a reference or a declaration names them. */
    static void checkMethod(String name, String descriptor) {
        checkMethodDescriptor(descriptor);
        if (name.equals("<init>")) {
            if (!descriptor.endsWith("V")) {
                throw LinkContext.formatError();
            }
        } else if (!name.equals("<clinit>") || !descriptor.equals("()V")) {
            checkMemberName(name);
        }
    }

    static void checkFieldDescriptor(String descriptor) {
        if (fieldDescriptorEnd(descriptor, 0) != descriptor.length()) {
            throw LinkContext.formatError();
        }
    }

    static void checkMethodDescriptor(String descriptor) {
        int length = descriptor.length();
        if (length == 0 || descriptor.charAt(0) != '(') {
            throw LinkContext.formatError();
        }
        int i = 1;
        int arguments = 0;
        while (i < length && descriptor.charAt(i) != ')') {
            i = fieldDescriptorEnd(descriptor, i);
            if (i < 0 || ++arguments > MAX_ARGUMENTS) {
                throw LinkContext.formatError();
            }
        }
        i++;
        if (i < length && descriptor.charAt(i) == 'V') {
            i++;
        } else {
            i = fieldDescriptorEnd(descriptor, i);
        }
        if (i != length) {
            throw LinkContext.formatError();
        }
    }

    /** The index after the field descriptor that starts at start, or -1 when there is none. */
    private static int fieldDescriptorEnd(String descriptor, int start) {
        int length = descriptor.length();
        int i = start;
        while (i < length && descriptor.charAt(i) == '[') {
            i++;
        }
        if (i - start > MAX_DIMENSIONS || i >= length) {
            return -1;
        }
        char kind = descriptor.charAt(i);
        if (FieldInfo.primitiveCode(kind) != 0) {
            return i + 1;
        }
        if (kind != 'L') {
            return -1;
        }
        for (int j = i + 1; j < length; j++) {
            char c = descriptor.charAt(j);
            if (c == ';') {
                return j == i + 1 ? -1 : j + 1;
            }
            if (!isClassNameChar(c)) {
                return -1;
            }
        }
        return -1;
    }

    private NameChecks() {
    }
}
