package com.torv.tools.imagebuilder;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.zip.ZipFile;
import org.junit.Test;

/** Whole builds from the runtime's real class files, and the faults that must stop a build. */
public class ImageBuilderTest {
    private static final int IMAGE_BASE = 0x02000000;
    private static final int STATICS_BASE = 0x01FFF000;

    private static String propertyText(String key) {
        String value = System.getProperty(key);
        if (value == null) {
            throw new IllegalStateException("system property " + key + " is not set");
        }
        return value;
    }

    private static Path property(String key) {
        return Paths.get(propertyText(key));
    }

    private static List<byte[]> runtimeClasses() throws IOException {
        return Main.readClasses(List.of(property("torv.systemclasses.jar")));
    }

    /** The class library plus the named fixture classes. */
    private static List<byte[]> withFixtures(String... names) throws IOException {
        List<byte[]> classes = Main.readClasses(List.of(property("torv.systemclasses.jar")));
        try (ZipFile jar = new ZipFile(property("torv.imagefixtures.jar").toFile())) {
            for (String name : names) {
                classes.add(jar.getInputStream(jar.getEntry(name.replace('.', '/') + ".class")).readAllBytes());
            }
        }
        return classes;
    }

    private static NativeBindings bindings(String text) throws IOException {
        Path file = Files.createTempFile("natives", ".txt");
        try {
            Files.writeString(file, text);
            return NativeBindings.read(file);
        } finally {
            Files.delete(file);
        }
    }

    /** The runtime's binding tables, one per module, as the image build passes them. */
    private static List<Path> realTables() {
        List<Path> tables = new ArrayList<>();
        for (String table : propertyText("torv.natives").split(File.pathSeparator)) {
            tables.add(Paths.get(table));
        }
        return tables;
    }

    private static NativeBindings realBindings() throws IOException {
        return NativeBindings.read(realTables());
    }

    private static String failure(List<byte[]> classes, NativeBindings bindings) {
        return assertThrows(RuntimeException.class,
                () -> new ImageBuilder(classes, bindings, IMAGE_BASE, STATICS_BASE).build()).getMessage();
    }

    @Test
    public void theRuntimeImageLaysOutAtItsBaseWithAFreshStampEachBuild() throws IOException {
        ImagePass first = new ImageBuilder(runtimeClasses(), realBindings(), IMAGE_BASE, STATICS_BASE).build();
        ImagePass second = new ImageBuilder(runtimeClasses(), realBindings(), IMAGE_BASE, STATICS_BASE).build();
        assertEquals(IMAGE_BASE, first.header());
        assertEquals(first.areas.measure(), second.areas.measure());
        assertNotEquals(first.stamp, second.stamp);
        assertTrue(first.statics.end() - first.statics.start() <= StaticsLayout.REACH);
        // Only native code is relocated: every native word names a bound function or an entry stub.
        List<String> symbols = new ArrayList<>(first.natives.all());
        assertTrue(symbols.toString(), symbols.contains("Torv_Console_writeBytes"));
        assertTrue(symbols.contains("RuntimeSupport.throwException"));
        // Both code regions have call sites, so the directory lists two map tables.
        assertEquals(2, first.mapTables().size());
        for (int table : first.mapTables()) {
            assertNotEquals(0, table);
        }
    }

    @Test
    public void aNativeMethodWithoutAFunctionStopsTheBuild() throws IOException {
        String message = failure(withFixtures("fixture.image.NativeHolder"), realBindings());
        assertEquals("native method without a C function: fixture.image.NativeHolder.answer()I", message);
    }

    @Test
    public void aBindingForAMethodThatIsNotNativeStopsTheBuild() throws IOException {
        StringBuilder table = new StringBuilder();
        for (Path real : realTables()) {
            table.append(Files.readString(real));
        }
        table.append("java.lang.Object.equals(Ljava.lang.Object;)Z Torv_Object_equals\n");
        String message = failure(withFixtures(), bindings(table.toString()));
        assertTrue(message, message.startsWith("native bindings for methods that are not native in the image:"));
        assertTrue(message, message.contains("java.lang.Object.equals(Ljava.lang.Object;)Z"));
    }

    @Test
    public void aClassMissingFromTheImageStopsTheBuild() throws IOException {
        String message = failure(withFixtures("fixture.image.UsesMissing"), realBindings());
        assertEquals("classes named by the image but not in it:\n  fixture.missing.Gone", message);
    }

    /**
     * Marks in the source take a method's preemption points away: the switch
     * test of its loop and the stack check of its calls (the call flag).
     */
    @Test
    public void uninterruptibleCodeIsMarkedInItsSource() throws IOException {
        ImagePass image = new ImageBuilder(withFixtures("fixture.image.Preemptible", "fixture.image.MarkedClass",
                "fixture.image.InheritsMarker", "fixture.image.MarkedMethods"), realBindings(), IMAGE_BASE,
                STATICS_BASE).build();
        Object[][] methods = {
            // method, loop polls for a switch (the listing names the entry), prologue checks the stack
            {"fixture.image.Preemptible.spin", true, true},
            {"fixture.image.MarkedClass.spin", false, false},
            {"fixture.image.InheritsMarker.spinTwice", false, false},
            {"fixture.image.MarkedMethods.spin", false, false},
            {"fixture.image.MarkedMethods.call", false, true},
            // The runtime's own marks: a whole class, a method of VM, and one it leaves alone.
            {"com.torv.vm.heap.Heap.allocate", false, false},
            {"com.torv.vm.objects.VM.isCatchMatch", false, false},
            {"com.torv.vm.objects.VM.deepCopy", false, true},
        };
        for (Object[] m : methods) {
            String listing = image.listing((String) m[0]);
            assertEquals(m[0] + " switch test", m[1], listing.contains("ThreadContext.preemptionEntry"));
            assertEquals(m[0] + " stack check", m[2], listing.contains("RuntimeSupport.checkStackLimit"));
        }
    }

    /**
     * A literal-pool word that reads as a branch to an address outside the
     * image is listed as objdump reads it, not followed.
     */
    @Test
    public void aListingShowsLiteralWordsThatReadAsBranches() throws IOException {
        ImagePass image = new ImageBuilder(withFixtures("fixture.image.BranchLikeConstant"), realBindings(),
                IMAGE_BASE, STATICS_BASE).build();
        String listing = image.listing("fixture.image.BranchLikeConstant.scale");
        assertTrue(listing, listing.startsWith("fixture.image.BranchLikeConstant.scale(I)I at "));
        assertTrue(listing, listing.contains("6ac593a3  bvs "));
        for (String method : new String[] {"java.util.Hashtable.get", "java.util.Hashtable.find"}) {
            assertTrue(method, image.listing(method).startsWith(method + "("));
        }
    }

    /**
     * The tests for exactly an Integer in Hashtable.get (its key's hashCode
     * and equals in line) hold Integer's type block as one literal, at the
     * address the block was written at after the code was compiled.
     */
    @Test
    public void exactClassTestsHoldAnImageTypeBlockAsOneLiteral() throws IOException {
        ImagePass image = new ImageBuilder(runtimeClasses(), realBindings(), IMAGE_BASE, STATICS_BASE).build();
        String block = String.format("  %08x  ", image.typeBlockOf("java.lang.Integer"));
        String listing = image.listing("java.util.Hashtable.get");
        assertTrue(listing, listing.contains(block));
        // No load of a record's type-block word (a literal's pc offset may be 36 too).
        assertFalse(listing, listing.matches("(?s).*\\[r\\d+, #36\\].*"));
    }

    @Test
    public void uninterruptibleAndOrdinaryLoopsInOneClassStopTheBuild() throws IOException {
        String message = failure(withFixtures("fixture.image.MixedLoops"), realBindings());
        assertEquals("fixture.image.MixedLoops: marked is uninterruptible and ordinary is not, but both loop,"
                + " and loops test the switch request class by class", message);
    }

    @Test
    public void malformedBindingTablesAreRefusedWithTheirLine() {
        IOException bad = assertThrows(IOException.class, () -> bindings("java.lang.Object.hashCode()I\n"));
        assertTrue(bad.getMessage(), bad.getMessage().endsWith(
                ":1: expected 'class.method(descriptor) symbol' or 'class.method(descriptor) symbol framed'"));
        IOException word = assertThrows(IOException.class, () -> bindings("a.B.c()V f fancy\n"));
        assertTrue(word.getMessage(), word.getMessage().contains(":1: expected"));
        IOException twice = assertThrows(IOException.class,
                () -> bindings("a.B.c()V f\n# comment\na.B.c()V g\n"));
        assertTrue(twice.getMessage(), twice.getMessage().endsWith(":3: a.B.c()V bound twice"));
        IOException clash = assertThrows(IOException.class,
                () -> bindings("a.B.c(I)I f\na.D.e(Ljava.lang.Object;I)I f\n"));
        assertTrue(clash.getMessage(), clash.getMessage().endsWith(
                ":2: f bound to a.B.c(I)I and to a.D.e(Ljava.lang.Object;I)I, whose signatures differ"));
    }

    @Test
    public void framedNativesTakeAStubOfTheirArgumentWords() throws IOException {
        NativeBindings framed = bindings("a.B.c(IJ)V f framed\na.B.d()V g\n");
        assertTrue(framed.isFramed("a.B.c(IJ)V"));
        assertFalse(framed.isFramed("a.B.d()V"));
        assertEquals(3, NativeFrames.argumentWords("(IJ)V", true));
        assertEquals(5, NativeFrames.argumentWords("([J[[Ljava.lang.String;D)I", false));
        assertEquals(0, NativeFrames.argumentWords("()J", true));
        NativeFrames frames = new NativeFrames();
        assertEquals("f.frame", frames.stubFor("f", 3, "a.B.c(IJ)V"));
        StringBuilder asm = new StringBuilder();
        frames.write(asm);
        String text = asm.toString();
        assertTrue(text, text.contains("f.frame:\n    push {r0-r2}\n") && text.contains("mov ip, #52\n")
                && text.contains("ldr ip, =f\n    b torv_native_frame_call\n"));
        IllegalStateException wide = assertThrows(IllegalStateException.class,
                () -> frames.stubFor("h", 5, "a.B.e(JJI)V"));
        assertTrue(wide.getMessage(), wide.getMessage().contains("at most 4 argument words: a.B.e(JJI)V"));
    }

    /** The tables of the runtime with extra lines. */
    private static NativeBindings realBindingsWith(String extra) throws IOException {
        StringBuilder table = new StringBuilder();
        for (Path real : realTables()) {
            table.append(Files.readString(real)).append('\n');
        }
        return bindings(table.append(extra).toString());
    }

    @Test
    public void fieldLinesGiveTheOffsetsOfTheLinkedFields() throws IOException {
        ImagePass pass = new ImageBuilder(runtimeClasses(),
                realBindingsWith("field kStringCountProbe java.lang.String.count\n"), IMAGE_BASE, STATICS_BASE).build();
        assertEquals(Integer.valueOf(com.torv.vm.layout.ObjectLayout.STRING_COUNT),
                pass.nativeFieldOffsets.get("kStringCountProbe"));
        // A field inherited from a superclass is found in the subclass.
        assertEquals(pass.nativeFieldOffsets.get("kImageWidth"), new ImageBuilder(runtimeClasses(),
                realBindingsWith("field kInherited com.torv.midp.lcdui.MutableImage.width\n"), IMAGE_BASE,
                STATICS_BASE).build().nativeFieldOffsets.get("kInherited"));
    }

    @Test
    public void aMissingNativeFieldStopsTheBuild() throws IOException {
        assertEquals("native field java.lang.String.nothing: no such instance field",
                failure(runtimeClasses(), realBindingsWith("field kNothing java.lang.String.nothing\n")));
        assertEquals("native field a.Missing.x: no class a.Missing in the image",
                failure(runtimeClasses(), realBindingsWith("field kMissing a.Missing.x\n")));
        IOException bad = assertThrows(IOException.class, () -> bindings("field notConstant a.B.c\n"));
        assertTrue(bad.getMessage(), bad.getMessage().endsWith(":1: expected 'field constant class.field'"));
    }
}
