package com.torv.loader.compiler;

import com.torv.loader.arm.BackEnd;
import com.torv.loader.code.CodeSink;
import com.torv.vm.classes.ClassRegistry;
import com.torv.vm.classes.MethodInfo;

/**
 * The exception handlers of the method being compiled: the code ranges each
 * exception-table entry covers, as the walk emits them, and the handler
 * table written after the method's code. A range is split where the code
 * continues in another fragment, so one entry may cover several ranges.
 *
 * The exception table comes as ClassFileReader stores it
 * (MethodInfo.handlers): per entry the bytecode offsets start, end and
 * handler and the catch type's constant index (0 catches all).
 *
 * Handler table written after each method with handlers (its address + 1,
 * + 2 when synchronized, is the frame descriptor the prologue pushes):
 *
 * <pre>
 * row (16 bytes), in exception-table order, one per code range of an entry:
 *   +0 start    first code address covered
 *   +4 end      first code address no longer covered
 *   +8 handler  code address to resume at, with the exception in r0
 *   +12 class   class record the exception must be an instance of; 0 catches all
 * then a 0 word
 * </pre>
 */
final class HandlerTable {
    private final Compiler compiler;

    private int[] handlers;
    private int handlerCount;
    /** Per exception-table entry: the open range's index (or -1) and the handler's code position. */
    private int[] handlerPoints = new int[0];
    /** Triples (entry, start, end) of the ranges as emitted. */
    private int[] codeRanges = new int[0];
    private int codeRangeCount;
    /**
     * The least start, end or handler offset after the last pc the walk
     * entered (Integer.MAX_VALUE when none): no entry has a point below it
     * that the walk has not passed, so enterPointsAt need not run before.
     */
    int nextPoint;

    HandlerTable(Compiler compiler) {
        this.compiler = compiler;
    }

    /** Takes the exception table of the next method (null for none). */
    void prepare(int[] table) {
        handlers = table;
        handlerCount = table == null ? 0 : table.length / 4;
        if (handlerPoints.length < 2 * handlerCount) {
            handlerPoints = new int[2 * handlerCount];
        }
        for (int e = 0; e < handlerCount; e++) {
            handlerPoints[2 * e] = -1;
            handlerPoints[2 * e + 1] = 0;
        }
        if (codeRanges.length < 3 * handlerCount) {
            codeRanges = new int[3 * handlerCount];
        }
        codeRangeCount = 0;
        nextPoint = handlerCount == 0 ? Integer.MAX_VALUE : pointAfter(-1);
    }

    /** The least start, end or handler offset above pc, Integer.MAX_VALUE when there is none. */
    private int pointAfter(int pc) {
        int least = Integer.MAX_VALUE;
        for (int i = 0; i < 4 * handlerCount; i++) {
            int at = handlers[i];
            if ((i & 3) != 3 && at > pc && at < least) {
                least = at;
            }
        }
        return least;
    }

    /** Drops the last method's table once a class is compiled. */
    void release() {
        handlers = null;
    }

    boolean isEmpty() {
        return handlerCount == 0;
    }

    /**
     * The exception-table entries that start, end or have their handler at
     * pc, where the walk is about to translate an instruction.
     */
    void enterPointsAt(int pc) {
        OperandStack stack = compiler.stack;
        int[] table = handlers;
        // The next point (pointAfter(pc)) found in the same walk of the entries.
        int least = Integer.MAX_VALUE;
        for (int e = 0; e < handlerCount; e++) {
            int start = table[4 * e];
            int end = table[4 * e + 1];
            int handler = table[4 * e + 2];
            if (end == pc) {
                closeRange(e, BackEnd.position());
            } else if (end > pc && end < least) {
                least = end;
            }
            if (start == pc) {
                openRange(e, BackEnd.position());
            } else if (start > pc && start < least) {
                least = start;
            }
            if (handler == pc) {
                // The stack-map entry here declared the exception in r0.
                if (!compiler.labels.enteredPointAt(pc) || stack.depth != 1) {
                    throw new Error();
                }
                stack.type[0] = 0;
                handlerPoints[2 * e + 1] = BackEnd.position();
            } else if (handler > pc && handler < least) {
                least = handler;
            }
        }
        nextPoint = least;
    }

    /** Whether an exception-table entry starts, ends or has its handler at a bytecode offset after the walk's pc. */
    boolean isPointAt(int at) {
        if (at < nextPoint) {
            return false;
        }
        for (int e = 0; e < handlerCount; e++) {
            if (handlers[4 * e] == at || handlers[4 * e + 1] == at || handlers[4 * e + 2] == at) {
                return true;
            }
        }
        return false;
    }

    /** After the last instruction: the ranges that end at the code's end, then every one still open. */
    void closeAll(int codeLength) {
        for (int e = 0; e < handlerCount; e++) {
            if (handlers[4 * e + 1] == codeLength) {
                closeRange(e, BackEnd.position());
            }
        }
        for (int e = 0; e < handlerCount; e++) {
            closeRange(e, BackEnd.position());
        }
    }

    /** The code left [.., oldEnd) for newStart: each open range ends there and goes on at newStart. */
    void fragmentSwitched(int oldEnd, int newStart) {
        for (int e = 0; e < handlerCount; e++) {
            if (handlerPoints[2 * e] >= 0) {
                closeRange(e, oldEnd);
                openRange(e, newStart);
            }
        }
    }

    private void openRange(int e, int start) {
        if (3 * codeRangeCount + 3 > codeRanges.length) {
            int[] bigger = new int[2 * codeRanges.length + 6];
            System.arraycopy(codeRanges, 0, bigger, 0, 3 * codeRangeCount);
            codeRanges = bigger;
        }
        codeRanges[3 * codeRangeCount] = e;
        codeRanges[3 * codeRangeCount + 1] = start;
        codeRanges[3 * codeRangeCount + 2] = start;
        handlerPoints[2 * e] = codeRangeCount++;
    }

    private void closeRange(int e, int end) {
        int range = handlerPoints[2 * e];
        if (range >= 0) {
            codeRanges[3 * range + 2] = end;
            handlerPoints[2 * e] = -1;
        }
    }

    /**
     * The handler table after the method's code, and the frame descriptor
     * patched to point at it. A table the sink cannot place raises
     * OutOfMemoryError.
     */
    void write() {
        CodeSink sink = compiler.sink;
        MethodInfo method = compiler.method;
        int area = sink.allocData(method, codeRangeCount * 16 + 4);
        if (area == 0) {
            throw new OutOfMemoryError("no room for the handler table of " + ClassRegistry.nameOf(compiler.methodClass)
                    + "." + method.getName() + " (" + (codeRangeCount * 16 + 4) + " bytes)");
        }
        BackEnd.patchDescriptor(area);
        int at = area;
        for (int e = 0; e < handlerCount; e++) {
            int handler = handlerPoints[2 * e + 1];
            if (handler == 0) {
                throw new Error();
            }
            int catchType = handlers[4 * e + 3];
            int catchClass = catchType == 0 ? 0 : compiler.constantPool.resolveClass(catchType, true);
            for (int r = 0; r < codeRangeCount; r++) {
                if (codeRanges[3 * r] != e) {
                    continue;
                }
                sink.writeCodeAddress(at, codeRanges[3 * r + 1], false);
                sink.writeCodeAddress(at + 4, codeRanges[3 * r + 2], false);
                sink.writeCodeAddress(at + 8, handler, false);
                sink.writeReference(at + 12, catchClass);
                at += 16;
            }
        }
        sink.writeWord(at, 0);
    }
}
