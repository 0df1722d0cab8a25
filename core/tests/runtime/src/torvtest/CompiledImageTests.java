package torvtest;

import com.torv.io.DeflatingOutputStream;
import com.torv.io.InflatingInputStream;
import com.torv.loader.code.CodeSpace;
import com.torv.loader.code.SuiteServices;
import com.torv.loader.image.CompiledImageReader;
import com.torv.loader.image.Compression;
import com.torv.loader.image.FileImageSink;
import com.torv.loader.image.ImageFile;
import com.torv.loader.image.ImageFormatException;
import com.torv.loader.image.ImageInput;
import com.torv.loader.image.MemoryCodeSink;
import com.torv.loader.image.RelocatingCodeSink;
import com.torv.test.Checks;
import com.torv.vm.Memory;
import com.torv.vm.heap.Heap;
import com.torv.vm.layout.ImageHeaderWords;
import com.torv.vm.layout.ObjectLayout;
import com.torv.vm.objects.VM;
import com.torv.vm.threads.SchedulerPort;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The shared code of compiled images as this runtime's compiler built it:
 * a small suite written to an image in memory (raw deflate through the
 * port's zlib, the integrity code) and loaded back into code-space blocks,
 * its branches, code addresses, strings and statics settled for the
 * blocks' real addresses (the host tests cover every family); the same
 * image with one byte changed refused with its blocks given back; and the
 * memory sink making its strings live in place. Nothing here is installed:
 * the services record the suite instead of making it live.
 */
public final class CompiledImageTests {
    private static final byte[] KEY = "device image key, 32 bytes long.".getBytes();
    private static final String PATH = "/appdb/test/suite.obj";

    /** The VM's side, over the heap's pinned allocation; a suite made live is only counted. */
    static final class Services extends SuiteServices {
        int installs;

        public Object newPinnedBytes(int size) {
            Heap.pinNextAllocation();
            return new byte[size];
        }

        public Object newPinnedObjects(int count) {
            Heap.pinNextAllocation();
            return new Object[count];
        }

        public void syncCode(int address, int length) {
        }

        public int imageStamp() {
            return Memory.loadWord(SchedulerPort.imageHeader() + 4 * ImageHeaderWords.IDENTITY_STAMP);
        }

        public int imageHeaderAddress() {
            return SchedulerPort.imageHeader();
        }

        public int imageStaticAddress(int offset) {
            return offset;
        }

        public int imageMonitorSlots() {
            return Memory.loadWord(SchedulerPort.imageHeader() + 4 * VM.HEADER_MONITOR_SLOTS);
        }

        public int internTableLength() {
            return 64;
        }

        public boolean isImageString(int string) {
            return Heap.isImageObject(Memory.objectAt(string));
        }

        public int identityHash(int object) {
            return VM.identityHashCode(Memory.objectAt(object));
        }

        public void installSuite(int extraMonitors, int[] heads, int[] maps, int count, Object[] keepAlive,
                CodeSpace space) {
            installs++;
        }
    }

    /** A growable file in memory. */
    static final class MemoryFile extends ImageFile {
        byte[] bytes = new byte[1024];
        int length;

        public void write(byte[] b, int off, int n) {
            if (length + n > bytes.length) {
                byte[] more = new byte[2 * (length + n)];
                System.arraycopy(bytes, 0, more, 0, length);
                bytes = more;
            }
            System.arraycopy(b, off, bytes, length, n);
            length += n;
        }

        public void writeAt(int position, byte[] b, int off, int n) {
            System.arraycopy(b, off, bytes, position, n);
        }

        public void close() {
        }
    }

    static final class MemoryInput extends ImageInput {
        final byte[] bytes;
        final int length;
        int position;

        MemoryInput(byte[] bytes, int length) {
            this.bytes = bytes;
            this.length = length;
        }

        public int length() {
            return length;
        }

        public void seek(int p) {
            position = p;
        }

        public int read(byte[] b, int off, int n) {
            if (position >= length) {
                return -1;
            }
            int count = n < length - position ? n : length - position;
            System.arraycopy(bytes, position, b, off, count);
            position += count;
            return count;
        }
    }

    static final Compression ZLIB = new Compression() {
        public OutputStream deflating(OutputStream target) throws IOException {
            return new DeflatingOutputStream(target);
        }

        public InputStream inflating(InputStream source) throws IOException {
            return new InflatingInputStream(source);
        }
    };

    public static int run() {
        Checks c = new Checks("compiled images");
        SuiteServices previous = null;
        try {
            previous = SuiteServices.current();
        } catch (Error none) {
            // No services installed yet.
        }
        Services services = new Services();
        SuiteServices.setCurrent(services);
        try {
            roundTrip(c, services);
            memorySink(c, services);
        } catch (Throwable t) {
            c.fail("stopped by " + t);
        }
        SuiteServices.setCurrent(previous);
        return c.finish();
    }

    private static int method(RelocatingCodeSink sink, int size) {
        int start = sink.allocCode(null, size, -1);
        for (int a = start; a < start + size; a += 4) {
            sink.writeWord(a, 0xE1A00000);
        }
        sink.endBlock(null, start + size);
        return start;
    }

    private static void roundTrip(Checks c, Services services) throws IOException {
        MemoryFile file = new MemoryFile();
        FileImageSink sink = new FileImageSink(file, ZLIB, KEY, PATH, 0);
        String text = new String("image text");
        int callee = method(sink, 64);
        method(sink, 8192);
        int caller = method(sink, 64);
        sink.writeBranch(caller, RelocatingCodeSink.encodeBranch(caller, callee, 0x1D), false);
        sink.writeCodeAddress(caller + 8, callee + 12, false);
        sink.writeReference(caller + 12, Memory.addressOf(text));
        sink.writeReference(callee, Memory.addressOf(text));
        sink.allocPrimitiveStatics(0, 16);
        sink.writeStaticAddress(caller + 16, 0x55400008);
        sink.writeStaticAddress(caller + 20, 0x55400000);
        sink.addShortSafepoint(caller + 4, 1);
        sink.finishSuite();
        c.check(file.length > 28 + 32, "an image was written");

        int used = CodeSpace.usedBlocks();
        CodeSpace space = new CodeSpace();
        CompiledImageReader reader = new CompiledImageReader(space, new MemoryInput(file.bytes, file.length), ZLIB, KEY,
                PATH, 0);
        c.equal(1, services.installs, "the suite made live once");
        int code = reader.translate(caller);
        c.equal(reader.translate(callee), RelocatingCodeSink.branchTarget(code, Memory.loadWord(code)),
                "a branch between pages");
        c.equal(reader.translate(callee + 12), Memory.loadWord(code + 8), "a code address");
        int string = Memory.loadWord(code + 12);
        c.equal(string, Memory.loadWord(reader.translate(callee)), "one string for both words");
        c.equal(10, Memory.loadWord(string + ObjectLayout.STRING_COUNT), "the string's count");
        c.equal('i', Memory.loadChar(Memory.loadWord(string + ObjectLayout.STRING_OFFSET)), "its first char");
        c.equal(8, Memory.loadWord(code + 16) - Memory.loadWord(code + 20), "statics inside their array");
        space.release();

        byte[] changed = new byte[file.length];
        System.arraycopy(file.bytes, 0, changed, 0, file.length);
        changed[file.length / 2] ^= 4;
        int code4 = 0;
        try {
            new CompiledImageReader(new CodeSpace(), new MemoryInput(changed, changed.length), ZLIB, KEY, PATH, 0);
        } catch (ImageFormatException e) {
            code4 = e.code;
        }
        c.equal(ImageFormatException.DAMAGED, code4, "a changed byte is refused");
        c.equal(1, services.installs, "and nothing was made live");
        c.equal(used, CodeSpace.usedBlocks(), "every block given back");
    }

    private static void memorySink(Checks c, Services services) {
        MemoryCodeSink sink = new MemoryCodeSink();
        int code = method(sink, 32);
        String text = new String("in memory");
        sink.writeReference(code, Memory.addressOf(text));
        sink.writeCodeAddress(code + 4, code + 16, false);
        sink.finish();
        int real = sink.translate(code);
        int string = Memory.loadWord(real);
        c.equal(9, Memory.loadWord(string + ObjectLayout.STRING_COUNT), "the emitted string");
        c.equal(real + 16, Memory.loadWord(real + 4), "a code address of the page");
        c.equal(2, services.installs, "made live in place");
        sink.codeSpace().release();
    }

    private CompiledImageTests() {
    }
}
