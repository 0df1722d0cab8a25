package com.torv.tools.imagebuilder;

import com.torv.loader.classfile.Bytecodes;
import com.torv.loader.classfile.ConstantPool;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The order in which the boot runs the image's static initialisers: each
 * after the initialisers of the classes it uses (its superclasses, and every
 * class whose statics it reads or writes, whose static methods it calls or
 * that it instantiates), java.lang.System first, the classes below in this
 * relative order where the image has them, and javax.microedition.rms.RecordStore
 * last. A cycle is broken where the walk meets it.
 */
final class InitializerOrder {
    static final String[] NAMED = {
        "java.lang.System", "java.lang.Boolean", "java.util.TimeZone", "javax.microedition.lcdui.Font",
        "com.torv.ams.Installer", "com.torv.ams.Manager", "com.torv.ams.TCKRunner",
        "javax.microedition.lcdui.Alert", "javax.microedition.lcdui.AlertType", "javax.microedition.lcdui.Display",
        "javax.microedition.lcdui.List", "javax.microedition.pim.PIMList", "javax.microedition.pim.PIM",
        "javax.microedition.location.Coordinates", "com.torv.nokia.NokiaToneToMidi",
        "javax.microedition.media.Manager", "com.nokia.mid.sound.Sound", "iaik.me.utils.SysUtilME",
        "javax.microedition.location.LandmarkStore", "javax.microedition.m3g.Engine",
        "javax.microedition.m3g.Graphics3D", "javax.microedition.m3g.Loader", "javax.microedition.m3g.Object3D",
        "javax.microedition.m3g.RayIntersection", "javax.microedition.m3g.Transform",
        "javax.microedition.pim.RepeatRule",
    };
    static final String LAST = "javax.microedition.rms.RecordStore";

    private final Map<String, Integer> records;
    private final SimulatedMemory memory;
    private final Set<Integer> visiting = new LinkedHashSet<>();
    private final Set<Integer> placed = new LinkedHashSet<>();

    private InitializerOrder(Map<String, Integer> records, SimulatedMemory memory) {
        this.records = records;
        this.memory = memory;
    }

    /** Every class with a static initialiser, in run order. */
    static List<Integer> order(ImageClasses classes, Map<String, Integer> records, SimulatedMemory memory) {
        InitializerOrder walk = new InitializerOrder(records, memory);
        for (String name : NAMED) {
            walk.visit(name);
        }
        for (String name : classes.inputs.keySet()) {
            if (!name.equals(LAST)) {
                walk.visit(name);
            }
        }
        walk.visit(LAST);
        List<Integer> order = new ArrayList<>();
        for (int cls : walk.placed) {
            if (walk.staticInitializer(cls) != null) {
                order.add(cls);
            }
        }
        return order;
    }

    private void visit(String name) {
        Integer cls = records.get(name);
        if (cls != null) {
            visit(cls);
        }
    }

    private void visit(int cls) {
        if (placed.contains(cls) || !visiting.add(cls)) {
            return;
        }
        int superclass = memory.loadWord(cls + ObjectLayout.CLASS_SUPERCLASS);
        if (superclass != 0) {
            visit(superclass);
        }
        MethodInfo initializer = staticInitializer(cls);
        ConstantPool pool = (ConstantPool) memory.objectAt(memory.loadWord(cls + ObjectLayout.CLASS_CONSTANT_POOL));
        if (initializer != null && initializer.bytecode != null && pool != null) {
            for (String used : classesUsed(initializer.bytecode, pool)) {
                visit(used);
            }
        }
        visiting.remove(cls);
        placed.add(cls);
    }

    private MethodInfo staticInitializer(int cls) {
        Object list = memory.objectAt(memory.loadWord(cls + ObjectLayout.CLASS_METHOD_LIST));
        for (MethodInfo m = list instanceof MethodInfo ? (MethodInfo) list : null; m != null; m = m.next) {
            if ((m.flags & ObjectLayout.METHOD_STATIC_INITIALIZER) != 0) {
                return m;
            }
        }
        return null;
    }

    /** Classes an initialiser touches by getstatic, putstatic, invokestatic and new. */
    static Set<String> classesUsed(byte[] code, ConstantPool pool) {
        Set<String> used = new LinkedHashSet<>();
        for (int pc = 0, n; pc < code.length; pc += n) {
            n = Bytecodes.length(code, pc);
            if (n < 0) {
                break;
            }
            int op = code[pc] & 0xFF;
            if (op == Bytecodes.GETSTATIC || op == Bytecodes.PUTSTATIC || op == Bytecodes.INVOKESTATIC) {
                int ref = Bytecodes.half(code, pc + 1);
                if (pool.tag(ref) >= ConstantPool.FIELDREF && pool.tag(ref) <= ConstantPool.INTERFACE_METHODREF) {
                    used.add(pool.className(pool.values[ref] >>> 16));
                }
            } else if (op == Bytecodes.NEW) {
                int ref = Bytecodes.half(code, pc + 1);
                if (pool.tag(ref) == ConstantPool.CLASS) {
                    used.add(pool.className(ref));
                }
            }
        }
        return used;
    }
}
