package com.torv.tools.imagebuilder;

import java.util.Map;
import java.util.TreeMap;

/**
 * The stubs of natives bound "framed": each pushes its argument registers,
 * a pending-exception word, r4-r9, fp, lr and the frame's size word, then
 * hands over to the runtime's shared part (torv_native_frame_call in
 * core/runtime/native_frame.S), which runs the C function on the host
 * thread's stack and throws what it left pending. The builder writes them
 * into the image's assembler source; the method's code is the stub.
 */
final class NativeFrames {
    /** Argument registers a stub passes; a framed native takes no stack arguments. */
    static final int MAX_ARGUMENT_WORDS = 4;
    /** The frame without its argument block: size word, r4-r9, fp, lr, pending word. */
    static final int FRAME_BYTES = 40;

    /** Stub label, by the C function it calls, with its argument words. */
    private final Map<String, Integer> stubs = new TreeMap<>();

    /** The stub label for a C function taking argumentWords words; one stub per function. */
    String stubFor(String function, int argumentWords, String method) {
        if (argumentWords > MAX_ARGUMENT_WORDS) {
            throw new IllegalStateException("a framed native takes at most " + MAX_ARGUMENT_WORDS
                    + " argument words: " + method);
        }
        stubs.put(function, argumentWords);
        return function + ".frame";
    }

    /** The argument words of a method: this, then each parameter (long and double take two). */
    static int argumentWords(String descriptor, boolean isStatic) {
        int words = isStatic ? 0 : 1;
        int i = 1;
        while (descriptor.charAt(i) != ')') {
            char c = descriptor.charAt(i);
            if (c == 'J' || c == 'D') {
                words += 2;
                i++;
                continue;
            }
            while (descriptor.charAt(i) == '[') {
                i++;
            }
            if (descriptor.charAt(i) == 'L') {
                i = descriptor.indexOf(';', i);
            }
            i++;
            words++;
        }
        return words;
    }

    void write(StringBuilder asm) {
        if (stubs.isEmpty()) {
            return;
        }
        asm.append("    .text\n    .syntax unified\n    .arm\n");
        for (Map.Entry<String, Integer> stub : stubs.entrySet()) {
            String label = stub.getKey() + ".frame";
            int n = stub.getValue();
            asm.append("    .p2align 2\n    .global ").append(label).append("\n    .type ").append(label)
                    .append(", %function\n").append(label).append(":\n");
            if (n > 0) {
                asm.append(n == 1 ? "    push {r0}\n" : "    push {r0-r" + (n - 1) + "}\n");
            }
            asm.append("    mov ip, #0\n    push {ip}\n    push {r4-r9, fp, lr}\n");
            asm.append("    mov ip, #").append(FRAME_BYTES + 4 * n).append("\n    push {ip}\n    mov fp, sp\n");
            asm.append("    ldr ip, =").append(stub.getKey()).append("\n    b torv_native_frame_call\n    .ltorg\n");
            asm.append("    .size ").append(label).append(", . - ").append(label).append('\n');
        }
    }
}
