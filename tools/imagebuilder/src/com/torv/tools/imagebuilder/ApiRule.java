package com.torv.tools.imagebuilder;

/**
 * Which image classes and members applications may link to: the public
 * classes of the standard API packages, and their public and protected
 * members. Everything else in the image is internal to the runtime.
 */
final class ApiRule {
    private static final String[] API_PACKAGES = {"java.", "javax.", "com.nokia.mid."};

    static boolean isApiClass(String name, int flags) {
        if ((flags & com.torv.vm.layout.ObjectLayout.ACC_PUBLIC) == 0) {
            return false;
        }
        for (String prefix : API_PACKAGES) {
            if (name.startsWith(prefix)) {
                return true;
            }
        }
        return false;
    }

    static boolean isApiMember(boolean apiClass, int flags) {
        return apiClass && (flags & (com.torv.vm.layout.ObjectLayout.ACC_PUBLIC | com.torv.vm.layout.ObjectLayout.ACC_PROTECTED)) != 0;
    }

    private ApiRule() {
    }
}
