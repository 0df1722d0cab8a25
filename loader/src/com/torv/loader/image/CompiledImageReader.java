package com.torv.loader.image;

import com.torv.loader.code.CodeSpace;
import com.torv.loader.code.ImageFullError;
import com.torv.loader.code.SuiteServices;
import com.torv.vm.Memory;
import com.torv.vm.layout.ObjectLayout;
import java.io.IOException;
import java.io.InputStream;

/**
 * Loads a compiled image ({@link ImageFormat}) into blocks of a code space
 * and makes its suite live, without compiling anything.
 *
 * The file is read once, each byte once: the header, then the trailer and
 * the integrity code (held in memory), then the body from byte 28, page by
 * page, each page patched as it arrives and copied to its block. The code
 * is checked over exactly the bytes used before the suite is installed, so
 * a changed, cut or foreign image never runs; every count, key, fill,
 * symbol number and address is checked before it is used, and on any
 * failure the code space's blocks are given back.
 */
public final class CompiledImageReader implements ImageResolver {
    /** Relocation pairs in one group at most: one per word of its pages. */
    private static final int MAX_RELOCATION = 16 + 8 * ImageFormat.GROUP_PAGES * (PagedCodeSink.PAGE_SIZE / 4);
    private static final int IN_IMAGE = 0;
    private static final int SYMBOL = 1;
    private static final int ABSOLUTE = 2;
    private static final int STATICS = 3;

    private final CodeSpace codeSpace;
    private final SuiteServices services = SuiteServices.current();
    private int totalPages;
    private int[] symbolValues;
    private int[] realPages;
    private int primitiveStaticsBase;
    private int referenceStaticsBase;
    private int stateBytesBase;
    private int granuleCount;
    private int[] inImageHeads;
    private int symbolGroupCount;
    private int[] symbolHeads;
    private int absoluteCount;
    private int[] absoluteHeads = new int[32];
    private int[] absoluteKeys = new int[32];
    private int staticCount;
    private int[] staticHeads = new int[32];
    private int[] staticBases = new int[32];
    /** Bytes of the region each statics key may reach past its base; -1 for no limit known. */
    private int[] staticLimits = new int[32];
    private ImageLinker linker;
    private final byte[] pageBuffer = new byte[PagedCodeSink.PAGE_SIZE];
    private ImageBytes relocation;
    private int page;
    private int fill;

    /**
     * Reads the image at path from in and installs its suite, its pages in
     * blocks of space; key is the device's image key. Throws
     * {@link ImageFormatException} for an image this VM must not use,
     * {@link ImageFullError} when the code space has too few blocks.
     */
    public CompiledImageReader(CodeSpace space, ImageInput in, Compression compression, byte[] key, String path,
            int parameter) throws IOException {
        codeSpace = space;
        boolean loaded = false;
        try {
            load(in, compression, new ImageMac(key, path), parameter);
            loaded = true;
        } finally {
            if (!loaded) {
                space.release();
            }
        }
    }

    private void load(ImageInput in, Compression compression, ImageMac mac, int parameter) throws IOException {
        int length = in.length();
        byte[] header = new byte[ImageFormat.HEADER_SIZE];
        in.seek(0);
        readFully(in, header, ImageFormat.HEADER_SIZE);
        if (ImageFormat.getInt(header, 0) != ImageFormat.MAGIC) {
            throw new ImageFormatException(ImageFormatException.WRONG_MAGIC, "not a compiled image");
        }
        if (ImageFormat.getInt(header, 4) != services.imageStamp()
                || ImageFormat.getInt(header, 8) != services.imageHeaderAddress()) {
            throw new ImageFormatException(ImageFormatException.OTHER_BUILD, "compiled for another build");
        }
        if (ImageFormat.getInt(header, 12) != parameter) {
            throw new ImageFormatException(ImageFormatException.OTHER_PARAMETER, "compiled with another parameter");
        }
        if (ImageFormat.getInt(header, 20) != PagedCodeSink.PAGE_SIZE) {
            throw ImageFormatException.damaged("page size " + ImageFormat.getInt(header, 20));
        }
        int trailerAt = ImageFormat.getInt(header, ImageFormat.TRAILER_OFFSET_AT);
        if (trailerAt < ImageFormat.HEADER_SIZE || trailerAt > length - ImageMac.SIZE - 8) {
            throw ImageFormatException.damaged("trailer offset " + trailerAt + " in a file of " + length + " bytes");
        }
        mac.update(header, 0, ImageFormat.TRAILER_OFFSET_AT);

        byte[] trailer = new byte[length - trailerAt];
        in.seek(trailerAt);
        readFully(in, trailer, trailer.length);
        int trailerLength = trailer.length - ImageMac.SIZE;
        ImageBytes t = new ImageBytes(trailer, 0, trailerLength);
        totalPages = t.readInt();
        if (totalPages < 1 || totalPages > CodeSpace.MAX_BLOCKS) {
            throw ImageFormatException.damaged("page count " + totalPages);
        }
        realPages = new int[totalPages];
        if (!codeSpace.allocate(totalPages, realPages, PagedCodeSink.PAGE_SIZE)) {
            throw new ImageFullError("no code space for " + totalPages + " pages");
        }
        int symbols = t.readCount(4, "symbol");
        symbolValues = new int[symbols + 1];
        for (int n = 1; n <= symbols; n++) {
            int value = t.readInt();
            symbolValues[n] = value == 0 ? 0 : checkedAddress(value, 1);
        }
        linker = ImageLinker.read(t, this);
        primitiveStaticsBase = arrayData(linker.primitiveStatics());
        referenceStaticsBase = arrayData(linker.referenceStatics());
        stateBytesBase = arrayData(linker.initStates());

        in.seek(ImageFormat.HEADER_SIZE);
        Body body = new Body(in, trailerAt, mac);
        readBody(compression.inflating(body));
        body.drain();
        mac.update(trailer, 0, trailerLength);
        mac.updateInt(trailerAt);
        if (!ImageMac.same(trailer, trailerLength, mac.finish())) {
            throw ImageFormatException.damaged("the integrity code does not match");
        }
        linker.install(codeSpace);
    }

    private static int arrayData(Object array) {
        return Memory.addressOf(array) + ObjectLayout.ARRAY_ELEMENTS;
    }

    // --- the resolver ------------------------------------------------------------

    public int translate(int address) {
        if (address == 0) {
            return 0;
        }
        int index = (address - PagedCodeSink.VIRTUAL_BASE) >> PagedCodeSink.PAGE_SHIFT;
        if (address < PagedCodeSink.VIRTUAL_BASE || index >= totalPages) {
            return 0;
        }
        return realPages[index] + (address & (PagedCodeSink.PAGE_SIZE - 1));
    }

    public int symbolValue(int symbol) {
        return symbolValues[symbol];
    }

    public void defineSymbol(int symbol, int value) {
        symbolValues[symbol] = value;
    }

    /** The real address of size bytes at a virtual address inside one page; damaged otherwise. */
    int checkedAddress(int address, int size) throws ImageFormatException {
        int real = translate(address);
        if (real == 0 || (address & (PagedCodeSink.PAGE_SIZE - 1)) > PagedCodeSink.PAGE_SIZE - size) {
            throw ImageFormatException.damaged("address " + Integer.toHexString(address) + " outside the image");
        }
        return real;
    }

    int checkedSymbol(int symbol) throws ImageFormatException {
        if (symbol < 1 || symbol >= symbolValues.length) {
            throw ImageFormatException.damaged("symbol number " + symbol);
        }
        return symbol;
    }

    // --- the body ----------------------------------------------------------------

    private void readBody(InputStream body) throws IOException {
        granuleCount = totalPages * 16 + 1;
        inImageHeads = new int[granuleCount];
        symbolGroupCount = (symbolValues.length >> 9) + 1;
        symbolHeads = new int[symbolGroupCount];
        byte[] block = new byte[64];
        page = 0;
        while (page < totalPages) {
            int length = readInt(body);
            if (length < 0 || length > MAX_RELOCATION) {
                throw ImageFormatException.damaged("relocation block of " + length + " bytes");
            }
            if (block.length < length) {
                block = new byte[length];
            }
            readFully(body, block, length);
            if (relocation == null) {
                relocation = new ImageBytes(block, 0, length);
            } else {
                relocation.reset(block, 0, length);
            }
            readRelocations();
            readPages(body);
        }
        if (inflate(body, block, 0, 1) != -1) {
            throw ImageFormatException.damaged("data after the last page");
        }
    }

    private void readRelocations() throws ImageFormatException {
        ImageBytes r = relocation;
        clear(inImageHeads, inImageHeads.length);
        clear(symbolHeads, symbolHeads.length);
        int n = r.readCount(8, "in-image chain");
        for (int i = 0; i < n; i++) {
            int key = r.readInt();
            if (key < 0 || key >= granuleCount) {
                throw ImageFormatException.damaged("in-image key " + key);
            }
            inImageHeads[key] = r.readInt();
        }
        n = r.readCount(8, "symbol chain");
        for (int i = 0; i < n; i++) {
            int key = r.readInt();
            if (key < 0 || key >= symbolGroupCount) {
                throw ImageFormatException.damaged("symbol key " + key);
            }
            symbolHeads[key] = r.readInt();
        }
        absoluteCount = r.readCount(8, "absolute chain");
        absoluteKeys = room(absoluteKeys, absoluteCount);
        absoluteHeads = room(absoluteHeads, absoluteCount);
        for (int i = 0; i < absoluteCount; i++) {
            absoluteKeys[i] = r.readInt();
            absoluteHeads[i] = r.readInt();
            if ((absoluteKeys[i] & 0x1FF) != 0) {
                throw ImageFormatException.damaged("absolute key " + Integer.toHexString(absoluteKeys[i]));
            }
        }
        staticCount = r.readCount(8, "statics chain");
        staticBases = room(staticBases, staticCount);
        staticLimits = room(staticLimits, staticCount);
        staticHeads = room(staticHeads, staticCount);
        for (int i = 0; i < staticCount; i++) {
            staticsKey(i, r.readInt());
            staticHeads[i] = r.readInt();
        }
        if (r.remaining() != 0) {
            throw ImageFormatException.damaged("relocation block longer than its sections");
        }
    }

    /** The real base of a statics key, and how far past it the region reaches. */
    private void staticsKey(int i, int key) throws ImageFormatException {
        if ((key >>> 24) != 0x55 || (key & 0x7FFF) != 0) {
            throw ImageFormatException.damaged("statics key " + Integer.toHexString(key));
        }
        int offset = key & 0x3FFFFF;
        int region = key & 0xC00000;
        int base;
        int size;
        if (region == 0) {
            base = referenceStaticsBase;
            size = linker.referenceStaticsSize;
        } else if (region == 0x400000) {
            base = primitiveStaticsBase;
            size = linker.primitiveStaticsSize;
        } else if (region == 0x800000) {
            staticBases[i] = services.imageStaticAddress(offset);
            staticLimits[i] = -1;
            return;
        } else {
            base = stateBytesBase;
            size = linker.initStatesSize;
        }
        staticBases[i] = base + offset;
        staticLimits[i] = size - offset;
    }

    private void readPages(InputStream body) throws IOException {
        int count = readInt(body);
        if (count < 1 || count > ImageFormat.GROUP_PAGES || count > totalPages - page) {
            throw ImageFormatException.damaged("group of " + count + " pages at page " + page);
        }
        for (int k = 0; k < count; k++) {
            int base = PagedCodeSink.VIRTUAL_BASE + PagedCodeSink.PAGE_SIZE * page;
            fill = readInt(body);
            if (fill < 0 || fill > PagedCodeSink.PAGE_SIZE) {
                throw ImageFormatException.damaged("page fill " + fill);
            }
            readFully(body, pageBuffer, fill);
            for (int i = 0; i < granuleCount; i++) {
                inImageHeads[i] = patchIfHere(inImageHeads[i], base, PagedCodeSink.VIRTUAL_BASE + 512 * i, IN_IMAGE);
            }
            for (int i = 0; i < absoluteCount; i++) {
                absoluteHeads[i] = patchIfHere(absoluteHeads[i], base, absoluteKeys[i], ABSOLUTE);
            }
            for (int i = 0; i < symbolGroupCount; i++) {
                symbolHeads[i] = patchIfHere(symbolHeads[i], base, 512 * i, SYMBOL);
            }
            for (int i = 0; i < staticCount; i++) {
                staticHeads[i] = patchIfHere(staticHeads[i], base, i, STATICS);
            }
            if (fill > 0) {
                int real = realPages[page];
                codeSpace.write(real, pageBuffer, 0, fill);
                services.syncCode(real, fill);
            }
            page++;
        }
        if (!empty(inImageHeads, granuleCount) || !empty(absoluteHeads, absoluteCount)
                || !empty(symbolHeads, symbolGroupCount) || !empty(staticHeads, staticCount)) {
            throw ImageFormatException.damaged("a relocation chain leaves its group");
        }
    }

    private int patchIfHere(int head, int base, int key, int kind) throws ImageFormatException {
        if (head == 0 || head - base >= fill) {
            return head;
        }
        if (head < base) {
            throw ImageFormatException.damaged("a relocation chain before its page");
        }
        return patch(head, base, key, kind);
    }

    /**
     * Stores the real value in every word of a chain inside the current page
     * buffer; returns where the chain goes on in a later page, or 0.
     */
    private int patch(int head, int base, int key, int kind) throws ImageFormatException {
        int offset = head - base;
        int real = realPages[page];
        for (int steps = 0; steps <= PagedCodeSink.PAGE_SIZE / 4; steps++) {
            if ((offset & 3) != 0 || offset < 0 || offset > fill - 4) {
                throw ImageFormatException.damaged("relocated word outside its page");
            }
            int word = (pageBuffer[offset] & 0xFF) | (pageBuffer[offset + 1] & 0xFF) << 8
                    | (pageBuffer[offset + 2] & 0xFF) << 16 | pageBuffer[offset + 3] << 24;
            int value;
            boolean branch = kind != STATICS && (word & RelocatingCodeSink.BRANCH_KIND) != 0;
            if (kind == IN_IMAGE) {
                value = translate(key + (word & 0x1FF));
                if (value == 0) {
                    throw ImageFormatException.damaged("in-image target outside the image");
                }
            } else if (kind == SYMBOL) {
                value = symbolValues[checkedSymbol(key + (word & 0x1FF))];
            } else if (kind == ABSOLUTE) {
                value = key + (word & 0x1FF);
            } else {
                int at = word & 0x7FFF;
                if (staticLimits[key] >= 0 && at >= staticLimits[key]) {
                    throw ImageFormatException.damaged("static beyond its region");
                }
                value = staticBases[key] + at;
            }
            if (branch) {
                if (value == 0 || !RelocatingCodeSink.reaches(real + offset, value)) {
                    throw ImageFormatException.damaged("branch out of range");
                }
                value = RelocatingCodeSink.encodeBranch(real + offset, value, (word >> 10) & 0x1F);
            }
            pageBuffer[offset] = (byte) value;
            pageBuffer[offset + 1] = (byte) (value >> 8);
            pageBuffer[offset + 2] = (byte) (value >> 16);
            pageBuffer[offset + 3] = (byte) (value >> 24);
            if (word >= 0 && word < 0x8000) {
                return 0;
            }
            offset += word >> 15;
            if (offset >= PagedCodeSink.PAGE_SIZE) {
                return base + offset;
            }
        }
        throw ImageFormatException.damaged("a relocation chain runs in a circle");
    }

    private static boolean empty(int[] heads, int count) {
        for (int i = 0; i < count; i++) {
            if (heads[i] != 0) {
                return false;
            }
        }
        return true;
    }

    private static void clear(int[] a, int n) {
        for (int i = 0; i < n; i++) {
            a[i] = 0;
        }
    }

    private static int[] room(int[] a, int n) {
        return a.length >= n ? a : new int[n];
    }

    private static int readInt(InputStream in) throws IOException {
        byte[] b = new byte[4];
        readFully(in, b, 4);
        return ImageFormat.getInt(b, 0);
    }

    /** Reads from the inflater: a stream that does not inflate is a damaged image. */
    private static int inflate(InputStream in, byte[] b, int offset, int count) throws IOException {
        try {
            return in.read(b, offset, count);
        } catch (ImageFormatException e) {
            throw e;
        } catch (IOException e) {
            throw ImageFormatException.damaged("the body does not inflate: " + e.getMessage());
        }
    }

    private static void readFully(InputStream in, byte[] b, int count) throws IOException {
        int done = 0;
        while (done < count) {
            int n = inflate(in, b, done, count - done);
            if (n < 0) {
                throw ImageFormatException.damaged("image cut short");
            }
            done += n;
        }
    }

    private static void readFully(ImageInput in, byte[] b, int count) throws IOException {
        int done = 0;
        while (done < count) {
            int n = in.read(b, done, count - done);
            if (n < 0) {
                throw ImageFormatException.damaged("image cut short");
            }
            done += n;
        }
    }

    /** The compressed body, bytes 28 up to the trailer, each fed to the code as it is read. */
    private static final class Body extends InputStream {
        private final ImageInput in;
        private final ImageMac mac;
        private int position = ImageFormat.HEADER_SIZE;
        private final int end;
        private final byte[] one = new byte[1];

        Body(ImageInput in, int end, ImageMac mac) {
            this.in = in;
            this.end = end;
            this.mac = mac;
        }

        public int read() throws IOException {
            return read(one, 0, 1) < 0 ? -1 : one[0] & 0xFF;
        }

        public int read(byte[] b, int offset, int count) throws IOException {
            if (position >= end) {
                return -1;
            }
            int n = in.read(b, offset, count < end - position ? count : end - position);
            if (n > 0) {
                mac.update(b, offset, n);
                position += n;
            }
            return n;
        }

        /** Reads what the inflater left, up to the trailer. */
        void drain() throws IOException {
            byte[] rest = new byte[512];
            while (position < end) {
                if (read(rest, 0, rest.length) < 0) {
                    throw ImageFormatException.damaged("image cut short");
                }
            }
        }
    }
}
