package com.torv.tools.imagebuilder;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import org.junit.Test;

public class SimulatedMemoryTest {
    private final SimulatedMemory memory = new SimulatedMemory();
    private final SimulatedMemory.Region region = memory.map("data", 0x10000, 0x3000);

    @Test
    public void wordsAreLittleEndianAndPagesStartZero() {
        assertEquals(0, memory.loadWord(0x12FFC));
        memory.storeWord(0x10FFC, 0x11223344);
        assertEquals(0x44, memory.loadByte(0x10FFC));
        assertEquals(0x1122, memory.loadHalf(0x10FFE));
        memory.storeHalf(0x11000, 0xFFFF8001);
        assertEquals(0x8001, memory.loadHalf(0x11000));
        assertEquals(0x8001, memory.loadWord(0x11000));
    }

    @Test
    public void unmappedAndMisalignedAccessesFailWithTheAddress() {
        IllegalStateException outside = assertThrows(IllegalStateException.class, () -> memory.loadWord(0x13000));
        assertTrue(outside.getMessage(), outside.getMessage().contains("unmapped address 0x00013000"));
        assertThrows(IllegalStateException.class, () -> memory.storeByte(0xFFFF, 1));
        IllegalStateException odd = assertThrows(IllegalStateException.class, () -> memory.loadWord(0x10002));
        assertTrue(odd.getMessage().contains("misaligned"));
        assertThrows(IllegalStateException.class, () -> memory.storeHalf(0x10001, 0));
    }

    @Test
    public void regionsMustNotOverlapAndAllocationStaysInside() {
        assertThrows(IllegalArgumentException.class, () -> memory.map("other", 0x12000, 0x2000));
        assertEquals(0x10000, memory.allocate(region, 5, 4));
        assertEquals(0x10008, memory.allocate(region, 8, 8));
        assertThrows(IllegalStateException.class, () -> memory.allocate(region, 0x3000, 4));
    }

    @Test
    public void wordsRememberWhatTheyHoldUntilOverwritten() {
        memory.storeNativeSymbol(0x10010, "Arithmetic.idiv");
        assertEquals(SimulatedMemory.Kind.NATIVE_SYMBOL, memory.kindAt(0x10010));
        assertEquals("Arithmetic.idiv", memory.symbolAt(0x10010));
        memory.storeReference(0x10014, 0x10100);
        assertEquals(SimulatedMemory.Kind.REFERENCE, memory.kindAt(0x10014));
        memory.storeByte(0x10011, 7);
        assertEquals(SimulatedMemory.Kind.DATA, memory.kindAt(0x10010));
        assertNull(memory.symbolAt(0x10010));
    }

    @Test
    public void hostObjectsKeepTheirAddresses() {
        Object member = new Object();
        int handle = memory.addressOf(member);
        assertTrue(SimulatedMemory.isHandle(handle));
        assertEquals(handle, memory.addressOf(member));
        assertSame(member, memory.objectAt(handle));
        assertThrows(IllegalStateException.class, () -> memory.loadWord(handle));

        memory.setPlacer(object -> object instanceof String ? 0x10200 : 0);
        assertEquals(0x10200, memory.addressOf("text"));
        assertEquals("text", memory.objectAt(0x10200));

        Object record = memory.objectAt(0x10300);
        assertSame(record, memory.objectAt(0x10300));
        assertEquals(0x10300, memory.addressOf(record));
        assertEquals(0, memory.addressOf(null));
        assertNull(memory.objectAt(0));
    }
}
