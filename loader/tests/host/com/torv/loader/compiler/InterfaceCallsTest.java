package com.torv.loader.compiler;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import com.torv.vm.Memory;
import com.torv.loader.link.LinkFixture;
import com.torv.vm.classes.MemberLookup;
import com.torv.vm.classes.MethodInfo;
import com.torv.vm.layout.ObjectLayout;
import java.nio.charset.StandardCharsets;
import org.junit.Test;

/**
 * invokeinterface with the first interface-table node tested in line: the
 * interface at the first node, at later ones and through a superclass
 * against the JDK, and the receivers that implement another interface or
 * none, which reach the runtime's lookup and its Error trap from the call
 * site's own call, so the trap names the calling method as before; a null
 * receiver reaches the lookup too, and its NullPointerException trap.
 */
public class InterfaceCallsTest {
    private static final String[] CLASSES = {
        "fixture.compiler.Turn", "fixture.compiler.Fold", "fixture.compiler.Wind", "fixture.compiler.Mark",
        "fixture.compiler.Dial", "fixture.compiler.Knob", "fixture.compiler.Lever", "fixture.compiler.Crank",
        "fixture.compiler.Stray", "fixture.compiler.Alone", "fixture.compiler.Interfaces",
    };
    private static final int[] INPUTS = {0, 1, 2, 3, 5, 8, -1, -7, 1000, 0x7FFF};

    private final CompilerFixture fixture = new CompilerFixture();

    /** The classes read as they are, but Stray implementing Mark in place of Turn and Alone nothing. */
    private int load(boolean changed) {
        int[] classes = new int[CLASSES.length];
        for (int i = 0; i < CLASSES.length; i++) {
            byte[] bytes = fixture.bytesOf(CLASSES[i]);
            if (changed && CLASSES[i].endsWith("Stray")) {
                bytes = renamed(bytes, "fixture/compiler/Turn", "fixture/compiler/Mark");
            }
            classes[i] = fixture.read(CLASSES[i], bytes);
            if (changed && CLASSES[i].endsWith("Alone")) {
                Memory.storeWord(classes[i] + ObjectLayout.CLASS_INTERFACE_NAMES, 0);
            }
        }
        return fixture.linkAndCompile(classes)[CLASSES.length - 1];
    }

    /** The class file with every occurrence of a name replaced by one of the same length. */
    private static byte[] renamed(byte[] bytes, String from, String to) {
        String text = new String(bytes, StandardCharsets.ISO_8859_1);
        assertTrue(from, text.contains(from));
        return text.replace(from, to).getBytes(StandardCharsets.ISO_8859_1);
    }

    @Test
    public void callsAtEveryNodeMatchTheJdk() {
        int interfaces = load(false);
        Class<?> jdk = fixture.jdkClass("fixture.compiler.Interfaces");
        fixture.assertMatchesJdk(interfaces, jdk, INPUTS, "everyNode", "callsWhileCollecting", "nullReceiver",
                "strayTurn", "aloneTurn");
    }

    @Test
    public void aReceiverWithoutTheInterfaceTrapsAtTheCallSite() {
        int interfaces = load(true);
        MethodInfo turnOf = MemberLookup.methodList(interfaces);
        while (turnOf.nameId != LinkFixture.methodId("turnOf")) {
            turnOf = turnOf.next;
        }
        // A compiled method's code size is kept in maxLocals.
        int start = turnOf.code;
        int end = turnOf.code + turnOf.maxLocals;
        for (String name : new String[] {"strayTurn", "aloneTurn"}) {
            int code = CompilerFixture.method(interfaces, name, "(I)I").code;
            ArmMachine.Stop stop = assertThrows(ArmMachine.Stop.class, () -> fixture.machine.call(code, 4));
            assertEquals(name, "RuntimeSupport.trapError", stop.entry);
            assertTrue(name + ": the trap's call site lies in turnOf", stop.site >= start && stop.site < end);
            // The site is the lookup's blne of the in-line test.
            assertEquals(name, 0x1B000000, fixture.word(stop.site) & 0xFF000000);
        }
        // A null receiver traps at the same call, with the NullPointerException.
        ArmMachine.Stop stop = assertThrows(ArmMachine.Stop.class, () -> fixture.machine.call(start, 0, 4));
        assertEquals("RuntimeSupport.trapNullPointer", stop.entry);
        assertEquals(0x1B000000, fixture.word(stop.site) & 0xFF000000);
        assertTrue("the null trap's call site lies in turnOf", stop.site >= start && stop.site < end);
        // The receivers that implement their interfaces are not affected.
        fixture.assertMatchesJdk(interfaces, fixture.jdkClass("fixture.compiler.Interfaces"), INPUTS, "everyNode");
    }
}
