package com.torv.ams;

import com.torv.io.JarReader;
import com.torv.io.NativeFile;
import com.torv.io.Url;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The installer's fetching of a descriptor and an archive: the choice
 * between a descriptor and an archive-only installation, the one routine
 * that opens a location and copies it, the copy loop with its progress and
 * cancellation, the archive location a descriptor names, and the manifest
 * of an archive installed alone.
 *
 * Local "file:///" locations name a path under the device root. Network
 * locations are not fetched by this runtime yet: they fail as a server
 * that cannot be reached would (the caller's noServerReason).
 */
final class InstallDownload {
    private static final String[] DESCRIPTOR_TYPES = {"text/vnd.sun.j2me.app-descriptor", "text/vnd.wap.wml"};
    private static final String[] ARCHIVE_TYPES = {"application/java", "application/java-archive"};
    private static final int BUFFER = 1024;
    /** Free bytes below which a failed write means a full volume. */
    private static final int FULL_VOLUME = 4096;

    private final Installer installer;

    InstallDownload(Installer installer) {
        this.installer = installer;
    }

    static boolean isLocal(String location) {
        return location != null && location.toLowerCase().startsWith("file:///");
    }

    /** The path under the device root of a "file:///" location. */
    static String localPath(String location) {
        return location.substring(8);
    }

    /** Decimal kilobytes, rounded up. */
    static String kilobytes(long bytes) {
        return Long.toString((bytes + 1023) / 1024);
    }

    /** The media type of a content type: the text before ';', lower-cased. */
    static String mediaType(String contentType) {
        if (contentType == null) {
            return null;
        }
        int semicolon = contentType.indexOf(';');
        return (semicolon < 0 ? contentType : contentType.substring(0, semicolon)).toLowerCase();
    }

    /** The charset a content type names, null when none. */
    static String charset(String contentType) {
        if (contentType == null) {
            return null;
        }
        int at = contentType.indexOf("charset");
        if (at < 0) {
            return null;
        }
        int equals = contentType.indexOf('=', at);
        if (equals < 0) {
            return null;
        }
        int end = contentType.indexOf(';', equals);
        return (end < 0 ? contentType.substring(equals + 1) : contentType.substring(equals + 1, end)).trim();
    }

    /** State 0: a location ending with ".jar" is an archive installed alone. */
    void chooseRoute() throws IOException {
        InstallRequest r = installer.request;
        if (r.url == null || r.url.length() == 0) {
            throw new InvalidJadException(43);
        }
        if (!r.url.toLowerCase().endsWith(".jar")) {
            r.state = 1;
            return;
        }
        r.jarOnly = true;
        r.state = 3;
        if (isLocal(r.url)) {
            int size;
            try {
                size = NativeFile.fileSize(localPath(r.url));
            } catch (IOException e) {
                // A missing archive is reported when it is opened.
                size = 0;
            }
            if (size > Storage.getFreeSpace()) {
                installer.reportStatus(1, false);
                throw new InvalidJadException(30, kilobytes(size));
            }
        }
        if (r.jarUrl == null) {
            r.jarUrl = r.url;
        }
    }

    /** State 1: the descriptor's bytes; an answer that is an archive turns the route to state 3. */
    void descriptorState() throws IOException {
        InstallRequest r = installer.request;
        ByteArrayOutputStream out = new ByteArrayOutputStream(1024);
        String[] charsetOut = new String[1];
        try {
            download(r.url, DESCRIPTOR_TYPES, false, out, charsetOut, 1, isLocal(r.url) ? 76 : 2, 37, 0);
        } catch (InvalidJadException e) {
            String refused = e.getExtraData();
            if (e.getReason() == 37 && !r.url.toLowerCase().endsWith(".jad")
                    && ("application/java".equals(refused) || "application/java-archive".equals(refused))) {
                r.jarOnly = true;
                r.state = 3;
                return;
            }
            throw e;
        }
        r.descriptorCharset = charsetOut[0];
        r.descriptorBytes = out.toByteArray();
        r.state = 5;
    }

    /** States 3 and 13: the archive at location into path; its length. */
    int fetchArchive(String location, String path, int expectedLength) throws IOException {
        OutputStream out = Storage.openOutputStream(path);
        boolean done = false;
        try {
            int length = download(location, ARCHIVE_TYPES, true, out, null, 19, isLocal(location) ? 77 : 20, 38,
                    expectedLength);
            out.close();
            done = true;
            return length;
        } catch (InvalidJadException e) {
            int status = ((Integer) e.getStatus()[0]).intValue();
            if (status != 0) {
                installer.reportStatus(status, false);
            }
            throw e;
        } finally {
            if (!done) {
                // Nothing of a failed download takes the archive's name.
                Storage.discard(out);
            }
        }
    }

    /**
     * Copies the resource at location to out and answers the count. The one
     * routine that opens a location: local files here; any other location
     * is refused as a server that cannot be reached.
     */
    int download(String location, String[] acceptTypes, boolean anyType, OutputStream out, String[] charsetOut,
            int noServerReason, int notFoundReason, int badTypeReason, int expectedLength) throws IOException {
        if (location == null || !isLocal(location)) {
            throw new InvalidJadException(noServerReason, location);
        }
        InputStream in;
        try {
            in = Storage.openInputStream(localPath(location));
        } catch (IOException e) {
            trace(e);
            throw new InvalidJadException(notFoundReason, location);
        } catch (IllegalArgumentException e) {
            trace(e);
            throw new InvalidJadException(notFoundReason, location);
        }
        installer.input = in;
        try {
            int known = streamLength(in);
            if (expectedLength != 0 && known != -1 && known != expectedLength) {
                throw new InvalidJadException(31);
            }
            return copy(in, out, expectedLength, true);
        } catch (InvalidJadException e) {
            throw e;
        } catch (IOException e) {
            trace(e);
            if (installer.request.cancelRequested) {
                installer.reportStatus(2, false);
                throw new InvalidJadException(74);
            }
            throw new InvalidJadException(notFoundReason, location);
        } catch (IllegalArgumentException e) {
            trace(e);
            throw new InvalidJadException(notFoundReason, location);
        } finally {
            installer.input = null;
            Storage.closeQuietly(in);
        }
    }

    private static int streamLength(InputStream in) {
        if (in instanceof com.torv.io.SeekableInputStream) {
            return ((com.torv.io.SeekableInputStream) in).length();
        }
        return -1;
    }

    private static void trace(Throwable t) {
        if (Installer.TRACE) {
            t.printStackTrace();
        }
    }

    /**
     * Copies in to out through a 1024-byte buffer; more or fewer bytes than
     * an expected length (when it is not 0) are reason 31. Progress goes to
     * the listener when it advanced by more than five points.
     */
    int copy(InputStream in, OutputStream out, int expected, boolean local) throws IOException {
        InstallRequest r = installer.request;
        InstallListener l = (InstallListener) r.listener;
        byte[] buffer = new byte[BUFFER];
        int total = 0;
        int lastPercent = 0;
        while (true) {
            int n;
            try {
                n = in.read(buffer, 0, BUFFER);
            } catch (IOException e) {
                if (local || r.cancelRequested) {
                    throw e;
                }
                throw new InvalidJadException(101, e.getMessage());
            }
            if (n < 0) {
                if (l != null && expected > 0) {
                    l.setProgress(100);
                }
                if (expected > 0 && total != expected) {
                    throw new InvalidJadException(31);
                }
                return total;
            }
            try {
                out.write(buffer, 0, n);
            } catch (IOException e) {
                if (Storage.getFreeSpace() >= FULL_VOLUME) {
                    throw e;
                }
                throw expected > 0 ? new InvalidJadException(100, kilobytes(expected)) : new InvalidJadException(100);
            }
            total += n;
            if (expected > 0) {
                if (total > expected) {
                    throw new InvalidJadException(31);
                }
                int percent = (int) ((long) total * 100 / expected);
                if (percent - lastPercent > 5) {
                    if (l != null) {
                        l.setProgress(percent);
                    }
                    lastPercent = percent;
                }
            }
        }
    }

    /**
     * The archive location of a descriptor: jarLocation resolved against the
     * descriptor's location (or the location it is known under) when it has
     * no authority of its own.
     */
    void resolveJarUrl(String jarLocation) throws IOException {
        InstallRequest r = installer.request;
        try {
            if (r.url != null && r.url.toLowerCase().indexOf("file:////windows/appdb") >= 0
                    && jarLocation.indexOf('/', 1) < 0) {
                String browsed = InstallerRuntime.browserDownloadUrl();
                if (browsed != null) {
                    r.jarUrl = browsed.substring(0, browsed.lastIndexOf('/') + 1) + jarLocation;
                }
            }
            if (r.jarUrl == null) {
                Url parsed = new Url(jarLocation);
                if (parsed.authority == null && r.url != null && r.originalJadUrl == null) {
                    parsed.resolve(r.url);
                    r.jarUrl = parsed.toString();
                } else {
                    r.jarUrl = jarLocation;
                }
            }
            if (r.originalJadUrl != null && !isLocal(r.jarUrl)) {
                Url parsed = new Url(r.jarUrl);
                if (parsed.authority == null) {
                    parsed.resolve(r.originalJadUrl);
                    r.jarUrl = parsed.toString();
                }
            }
        } catch (IllegalArgumentException e) {
            installer.reportStatus(22, false);
            throw new InvalidJadException(19, jarLocation);
        }
    }

    /** State 4: the manifest of the archive installed alone becomes the descriptor. */
    void archiveManifest() throws IOException {
        InstallRequest r = installer.request;
        r.descriptorBytes = readManifest(r.tempJarPath, 7);
        r.state = 5;
    }

    /**
     * The bytes of "META-INF/MANIFEST.MF" of the archive at path; a missing
     * or unreadable manifest reports status and is reason 36.
     */
    byte[] readManifest(String path, int status) throws IOException {
        try {
            return readJarEntry(path, "META-INF/MANIFEST.MF", true);
        } catch (IOException e) {
            installer.reportStatus(status, false);
            throw new InvalidJadException(36, e.getMessage());
        } catch (IllegalArgumentException e) {
            installer.reportStatus(status, false);
            throw new InvalidJadException(36, e.getMessage());
        }
    }

    /**
     * The whole of an archive's entry, its name matched after URI
     * unescaping when asked; a missing entry is an IOException. The archive
     * is closed in every case.
     */
    static byte[] readJarEntry(String path, String name, boolean unescape) throws IOException {
        JarReader jar = new JarReader(Storage.openInputStream(path));
        try {
            InputStream in = Platform.getJarEntryStream(jar, name, unescape);
            if (in == null) {
                throw new IOException("no " + name + " in the archive");
            }
            ByteArrayOutputStream out = new ByteArrayOutputStream(1024);
            byte[] buffer = new byte[BUFFER];
            int n;
            while ((n = in.read(buffer, 0, BUFFER)) > 0) {
                out.write(buffer, 0, n);
            }
            return out.toByteArray();
        } finally {
            try {
                jar.close();
            } catch (IOException e) {
                // The bytes are read; the archive's closing changes nothing.
            }
        }
    }
}
