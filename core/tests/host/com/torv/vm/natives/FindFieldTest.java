package com.torv.vm.natives;

import com.torv.loader.link.LinkFixture;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.layout.ObjectLayout;
import static com.torv.loader.link.LinkFixture.cls;
import static com.torv.vm.layout.ObjectLayout.ACC_FINAL;
import static com.torv.vm.layout.ObjectLayout.ACC_PUBLIC;
import static com.torv.vm.layout.ObjectLayout.ACC_STATIC;
import static com.torv.vm.layout.ObjectLayout.CLASS_API;
import static com.torv.vm.layout.ObjectLayout.FIELD_INLINE_CONSTANT;
import static org.junit.Assert.assertEquals;

import java.nio.charset.StandardCharsets;
import org.junit.Test;

/**
 * The field IDs natives look up by name and signature: instance offsets
 * found in superclasses, static slots only in the class itself, over image
 * rows and loaded classes alike. Host only.
 */
public class FindFieldTest {
    private final LinkFixture fx = new LinkFixture();

    /** A NUL-terminated text in simulated memory, as a native passes it. */
    private int text(String s) {
        byte[] bytes = (s + "\0").getBytes(StandardCharsets.UTF_8);
        int at = fx.image.memory.allocate(fx.image.data, bytes.length, 4);
        fx.image.memory.storeBytes(at, bytes);
        return at;
    }

    private int find(int cls, String name, String signature, int flags) {
        return NativeServices.findField(cls, text(name), text(signature), flags);
    }

    @Test
    public void findsInstanceFieldsUpTheHierarchyAndStaticsOnlyInTheClass() {
        int base = fx.imageClass("img.Base", "java.lang.Object", ACC_PUBLIC | CLASS_API)
                .field(ACC_PUBLIC, "count", "I", 12, 0)
                .field(ACC_PUBLIC, "name", "Ljava.lang.String;", 16, 0)
                .field(ACC_PUBLIC | ACC_STATIC, "total", "I", 0x00400100, 0)
                .field(ACC_PUBLIC | ACC_STATIC | ACC_FINAL | FIELD_INLINE_CONSTANT, "MAX", "I", 7, 0)
                .instanceSize(20)
                .build();
        int sub = fx.define("p.Sub", "img.Base").field(ACC_PUBLIC, "own", "J")
                .field(ACC_PUBLIC | ACC_STATIC, "shared", "[I").prepare();
        int own = LinkFixture.field("p.Sub", "own", "J").offset;
        int shared = LinkFixture.field("p.Sub", "shared", "[I").offset;
        int max = MemberLookup.fieldRow(base, 3) + 8;
        Object[][] cases = {
            // class, name, signature, flags, field ID
            {base, "count", "I", 0, 12},
            {sub, "count", "I", 0, 12},
            {sub, "name", "Ljava/lang/String;", 0, 16},
            {sub, "name", "Ljava.lang.String;", 0, 16},
            {sub, "own", "J", 0, own},
            {sub, "shared", "[I", ACC_STATIC, shared},
            {base, "total", "I", ACC_STATIC, 0x00400100},
            {base, "MAX", "I", ACC_STATIC, max},
            {sub, "total", "I", ACC_STATIC, 0},
            {base, "total", "I", 0, 0},
            {base, "count", "I", ACC_STATIC, 0},
            {base, "count", "J", 0, 0},
            {base, "name", "Ljava/lang/Object;", 0, 0},
            {base, "name", "Lno/such/Class;", 0, 0},
            {base, "name", "L;", 0, 0},
            {base, "noSuchName", "I", 0, 0},
            {cls("java.lang.Object"), "count", "I", 0, 0},
        };
        for (Object[] c : cases) {
            String what = c[1] + " " + c[2] + " flags " + c[3];
            assertEquals(what, ((Integer) c[4]).intValue(),
                    find((Integer) c[0], (String) c[1], (String) c[2], (Integer) c[3]));
        }
        assertEquals(0, NativeServices.findField(0, text("count"), text("I"), 0));
        assertEquals(0, NativeServices.findField(base, 0, text("I"), 0));
    }
}
