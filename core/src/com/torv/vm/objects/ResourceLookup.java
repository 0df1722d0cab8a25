package com.torv.vm.objects;

import com.torv.vm.ClassSource;
import com.torv.vm.classes.ClassRegistry;
import java.io.InputStream;

/** Class.getResourceAsStream: resources come from the running suite's class source. */
public final class ResourceLookup {
    /** The stream of the resource path (package prefix already applied); null while no suite's source is set. */
    public static InputStream getResourceAsStream(String path) {
        ClassSource source = (ClassSource) ClassRegistry.getClassSource();
        return source == null ? null : source.getResourceAsStream(path);
    }

    private ResourceLookup() {
    }
}
