package com.torv.vm.natives;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.heap.Heap;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.objects.Utf8;

/**
 * The checked services that report failure to a native by leaving an
 * exception pending in its generated frame, to be thrown when the native
 * returns. Each takes the address of that frame's pending word, which the
 * frame has registered as a root: a pending exception follows a compaction.
 */
public final class PendingExceptions {
    private static final int KIND_STRING = 'S';
    private static final int KIND_STRING_OR_NULL = 's';

    /**
     * Torv_KniThrowNew: a new instance of the named class (a String, '/' read
     * as '.') with the message, left pending: 0; -1 when the class is not
     * loaded or is no Throwable. Out of memory leaves the preallocated
     * OutOfMemoryError pending instead and answers 0.
     */
    public static int throwNew(int className, int message, int pending) {
        CheckedServices.verifyObject(className, KIND_STRING);
        CheckedServices.verifyObject(message, KIND_STRING_OR_NULL);
        // References from here on: the allocations below may move both Strings.
        String text = (String) Memory.objectAt(message);
        String name = (String) Memory.objectAt(className);
        Object exception;
        try {
            name = name.replace('/', '.');
            int cls = ClassRegistry.findLoadedClass(name, true);
            if (cls == 0 || (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_THROWABLE) == 0) {
                return -1;
            }
            exception = Heap.allocObject(cls);
        } catch (OutOfMemoryError e) {
            exception = Heap.outOfMemory;
        }
        if (exception != Heap.outOfMemory) {
            Memory.storeWord(Memory.addressOf(exception) + ObjectLayout.THROWABLE_MESSAGE, Memory.addressOf(text));
        }
        leave(pending, exception);
        return 0;
    }

    /** Torv_KniNewString: a String of length UTF-16 chars, or null with the failure pending. */
    public static String newString(int chars, int length, int pending) {
        try {
            if (length < 0) {
                throw new NegativeArraySizeException();
            }
            return NativeServices.newStringFromChars(chars, length, false);
        } catch (Throwable e) {
            leave(pending, e);
            return null;
        }
    }

    /** Torv_KniNewStringUTF: a String of NUL-terminated modified UTF-8 (null for 0), or null with the failure pending. */
    public static String newStringUTF(int utf, boolean slashToDot, int pending) {
        if (utf == 0) {
            return null;
        }
        try {
            char[] chars = new char[Utf8.count(utf, Utf8.TERMINATED)];
            Utf8.decode(utf, Utf8.TERMINATED, slashToDot, chars);
            return NativeServices.stringOver(chars, chars.length, false);
        } catch (Throwable e) {
            leave(pending, e);
            return null;
        }
    }

    private static void leave(int pending, Object exception) {
        Memory.storeWord(pending, Memory.addressOf(exception));
    }

    private PendingExceptions() {
    }
}
