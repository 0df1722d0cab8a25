package com.torv.vm.objects;

import com.torv.vm.Memory;
import com.torv.vm.classes.ClassHierarchy;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.heap.HeapBlocks;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.natives.RuntimeSupport;

/** System.arraycopy. */
public final class ArrayCopy {
    /**
     * Copies length elements as if through a temporary array. Null arrays
     * raise NullPointerException; a non-array, or element types that cannot
     * hold each other, ArrayStoreException; a range outside either array,
     * ArrayIndexOutOfBoundsException. Between reference arrays whose
     * element types differ, elements are checked one by one and the copy
     * stops at the first that does not fit.
     */
    public static void arraycopy(Object src, int srcPos, Object dst, int dstPos, int length) {
        if (src == null || dst == null) {
            throw new NullPointerException();
        }
        int s = Memory.addressOf(src);
        int d = Memory.addressOf(dst);
        int sourceType = Memory.loadWord(s + ObjectLayout.TYPE_BLOCK);
        int destType = Memory.loadWord(d + ObjectLayout.TYPE_BLOCK);
        if (sourceType == destType && HeapBlocks.isArrayType(sourceType)) {
            // Arrays of one type hold each other's elements: only the range
            // needs checking. The common case (byte and char buffers).
            copySameType(s, srcPos, d, dstPos, length, sourceType);
            return;
        }
        if (!HeapBlocks.isArrayType(sourceType) || !HeapBlocks.isArrayType(destType)) {
            throw new ArrayStoreException();
        }
        int sourceElement = VM.elementClassOf(sourceType);
        int destElement = VM.elementClassOf(destType);
        boolean primitive = isPrimitive(sourceElement) || isPrimitive(destElement);
        if (primitive && sourceElement != destElement) {
            throw new ArrayStoreException();
        }
        int sourceLength = Memory.loadWord(s + ObjectLayout.ARRAY_LENGTH);
        int destLength = Memory.loadWord(d + ObjectLayout.ARRAY_LENGTH);
        if (length < 0 || srcPos < 0 || dstPos < 0 || srcPos > sourceLength - length
                || dstPos > destLength - length) {
            throw new ArrayIndexOutOfBoundsException();
        }
        int shift = HeapBlocks.elementShift(sourceType);
        int from = s + ObjectLayout.ARRAY_ELEMENTS + (srcPos << shift);
        int to = d + ObjectLayout.ARRAY_ELEMENTS + (dstPos << shift);
        if (primitive || sourceElement == destElement || ClassHierarchy.depthOf(destElement) == 0) {
            RuntimeSupport.copyMemory(from, to, length << shift);
            return;
        }
        Object[] source = (Object[]) src;
        Object[] dest = (Object[]) dst;
        if (source == dest) {
            RuntimeSupport.copyMemory(from, to, length << shift);
            return;
        }
        for (int i = 0; i < length; i++) {
            Object element = source[srcPos + i];
            if (element != null && !VM.instanceOf(element, destElement)) {
                throw new ArrayStoreException();
            }
            dest[dstPos + i] = element;
        }
    }

    /**
     * Copies length chars from an absolute, even address outside the heap's
     * arrays (the characters of a String without an array: the image's or a
     * loaded suite's) into dst from dstPos, as one block.
     * ArrayIndexOutOfBoundsException for a range outside dst.
     */
    public static void copyCharsFrom(int address, char[] dst, int dstPos, int length) {
        if (length < 0 || dstPos < 0 || dstPos > dst.length - length) {
            throw new ArrayIndexOutOfBoundsException();
        }
        // No allocation or call into Java between taking dst's address and the copy: it cannot move.
        RuntimeSupport.copyMemory(address, Memory.addressOf(dst) + ObjectLayout.ARRAY_ELEMENTS + 2 * dstPos, 2 * length);
    }

    private static void copySameType(int s, int srcPos, int d, int dstPos, int length, int type) {
        if (length < 0 || srcPos < 0 || dstPos < 0
                || srcPos > Memory.loadWord(s + ObjectLayout.ARRAY_LENGTH) - length
                || dstPos > Memory.loadWord(d + ObjectLayout.ARRAY_LENGTH) - length) {
            throw new ArrayIndexOutOfBoundsException();
        }
        int shift = HeapBlocks.elementShift(type);
        RuntimeSupport.copyMemory(s + ObjectLayout.ARRAY_ELEMENTS + (srcPos << shift),
                d + ObjectLayout.ARRAY_ELEMENTS + (dstPos << shift), length << shift);
    }

    private static boolean isPrimitive(int cls) {
        return (ClassRegistry.flagsOf(cls) & ObjectLayout.CLASS_PRIMITIVE) != 0;
    }

    private ArrayCopy() {
    }
}
