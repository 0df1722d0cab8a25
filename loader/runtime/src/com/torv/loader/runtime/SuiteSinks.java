package com.torv.loader.runtime;

import com.torv.loader.code.CodeSpace;
import com.torv.loader.image.Compression;
import com.torv.loader.image.FileImageSink;
import com.torv.loader.image.ImageFile;
import com.torv.loader.image.MemoryCodeSink;
import com.torv.loader.image.Relinker;
import com.torv.loader.load.ClassLoader;
import java.io.IOException;

/**
 * The paged sinks as the VM uses them. Their code and data go to pages,
 * but the class records the loader fills while it compiles are the
 * prototypes of the suite's classes, read by the linker at the end, and
 * must be real memory: pinned java.lang.Class objects as the heap sink
 * makes them.
 */
final class SuiteSinks {
    private SuiteSinks() {
    }

    /** Settles the compiler's pending chains below a page about to be written. */
    private static final Relinker LOADER_RELINK = new Relinker() {
        public void relinkBelow(int virtualAddress) {
            ClassLoader.relinkAll(virtualAddress);
        }
    };

    /** The sink of a suite compiled into its image file. */
    static final class ToFile extends FileImageSink {
        ToFile(ImageFile file, Compression compression, byte[] key, String path, int parameter) throws IOException {
            super(file, compression, key, path, parameter);
            setRelinker(LOADER_RELINK);
        }

        public int allocClassRecord() {
            return HeapCodeSink.instance().allocClassRecord();
        }
    }

    /** The sink of a suite compiled to run from memory. */
    static final class InMemory extends MemoryCodeSink {
        InMemory(CodeSpace space) {
            super(space);
        }

        public int allocClassRecord() {
            return HeapCodeSink.instance().allocClassRecord();
        }
    }
}
