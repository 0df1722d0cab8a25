package com.torv.io;

import java.io.DataInput;
import java.io.DataOutput;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.UnsupportedEncodingException;
import java.util.Hashtable;

/**
 * A converter between bytes and UTF-16 chars, and the registry that finds
 * one by encoding name. Converters are shared singletons without state: a
 * reader or writer passes its own stream buffer to every stream call, and
 * whatever must survive between calls (a partial sequence, a pending
 * surrogate) lives in that buffer.
 *
 * Lookup: the name is normalised ('-' and '_' removed, upper case,
 * USASCII served as ISO88591); the class is the one the property
 * "file.encoding.mapping." + name names, else prefix + ".CharConv" + name,
 * the prefix coming once from "file.encoding.packagePrefix" (default
 * com.torv.io). Only classes of the system image are taken, so a suite
 * cannot put a converter of its own under every later caller.
 */
public abstract class CharConv {
    private static CharConv defaultConverter;
    private static CharConv latin1;
    private static String packagePrefix;
    /** Normalised names and class names to their converters. */
    private static Hashtable cache;
    /** The name normalizeName was last given (compared by identity: strings never change) and its answer. */
    private static String lastName;
    private static String lastNormalized;

    /**
     * Decodes at most len chars into dst from off, reading bytes from in (or
     * din.readFully when in is null) through the caller's buffer; the count
     * stored, or -1 at end of stream before any char.
     */
    public abstract int readChars(char[] dst, int off, int len, InputStream in, DataInput din, byte[] buf)
            throws IOException;

    /** A new array of exactly the chars that len bytes of src from off decode to. */
    public abstract char[] bytesToChars(byte[] src, int off, int len);

    /** Encodes len chars of src from off and writes the bytes to out (or dout) from the start of buf. */
    public abstract void writeChars(char[] src, int off, int len, OutputStream out, DataOutput dout, byte[] buf)
            throws IOException;

    /** A new array of exactly the encoded bytes, plus one zero byte when terminate is set. */
    public abstract byte[] charsToBytes(char[] src, int off, int len, boolean terminate);

    /** Ends a writer's output; pending tells that a high surrogate waits in its buffer. */
    public abstract void finishWrite(OutputStream out, DataOutput dout, boolean pending) throws IOException;

    /**
     * ArrayIndexOutOfBoundsException unless off and len are not negative and
     * off + len is within length (compared without forming the sum).
     */
    protected static void checkRange(int length, int off, int len) {
        if (off < 0 || len < 0 || off > length - len) {
            throw new ArrayIndexOutOfBoundsException();
        }
    }

    /** chars cut to its first n, in place (the tail is left to the collector). */
    protected static char[] shrink(char[] chars, int n) {
        return n == chars.length ? chars : (char[]) com.torv.vm.heap.Heap.shrinkArray(chars, n);
    }

    /** bytes cut to its first n, in place. */
    protected static byte[] shrink(byte[] bytes, int n) {
        return n == bytes.length ? bytes : (byte[]) com.torv.vm.heap.Heap.shrinkArray(bytes, n);
    }

    /** Writes len bytes of buf from 0 to out, or to dout when out is null. */
    protected static void writeOut(OutputStream out, DataOutput dout, byte[] buf, int len) throws IOException {
        if (out != null) {
            out.write(buf, 0, len);
        } else {
            dout.write(buf, 0, len);
        }
    }

    /**
     * Reads at most len bytes into buf from off: from in when there is one
     * (its count, -1 at end), else exactly len bytes through din.readFully.
     * A stream that reports more bytes than asked for is broken.
     */
    protected static int readIn(InputStream in, DataInput din, byte[] buf, int off, int len) throws IOException {
        if (in == null) {
            din.readFully(buf, off, len);
            return len;
        }
        int n = in.read(buf, off, len);
        if (n > len) {
            throw new IOException();
        }
        return n;
    }

    /** The registry's form of a name: without '-' and '_', upper case, USASCII as ISO88591; null for null. */
    public static synchronized String normalizeName(String name) {
        if (name == null) {
            return null;
        }
        // Callers pass the same few names again and again, mostly one literal.
        if (name == lastName) {
            return lastNormalized;
        }
        StringBuffer sb = new StringBuffer(name.length());
        for (int i = 0; i < name.length(); i++) {
            char c = name.charAt(i);
            if (c != '-' && c != '_') {
                sb.append(c);
            }
        }
        String n = sb.toString().toUpperCase();
        // The literal, so that a comparison with the literal matches at once.
        n = n.equals("USASCII") || n.equals("ISO88591") ? "ISO88591" : n;
        lastName = name;
        lastNormalized = n;
        return n;
    }

    /** The converter for an encoding name; null names the default converter. */
    public static synchronized CharConv getConverter(String name) throws UnsupportedEncodingException {
        if (name == null) {
            return getDefaultConverter();
        }
        String n = normalizeName(name);
        if (n.equals("ISO88591")) {
            return latin1();
        }
        if (cache != null) {
            CharConv known = (CharConv) cache.get(n);
            if (known != null) {
                return known;
            }
        }
        String className = System.getProperty("file.encoding.mapping." + n);
        if (className == null) {
            if (packagePrefix == null) {
                String prefix = System.getProperty("file.encoding.packagePrefix");
                packagePrefix = prefix != null ? prefix : "com.torv.io";
            }
            className = packagePrefix + ".CharConv" + n;
        }
        if (cache != null) {
            CharConv known = (CharConv) cache.get(className);
            if (known != null) {
                cache.put(n, known);
                return known;
            }
        }
        CharConv made;
        try {
            made = (CharConv) instantiate(className);
        } catch (ClassNotFoundException e) {
            throw new UnsupportedEncodingException(e.getMessage() + "/" + n);
        } catch (InstantiationException e) {
            throw new UnsupportedEncodingException(e.getMessage() + "/" + n);
        } catch (IllegalAccessException e) {
            throw new UnsupportedEncodingException(e.getMessage() + "/" + n);
        }
        if (cache == null) {
            cache = new Hashtable(4);
        }
        cache.put(n, made);
        cache.put(className, made);
        return made;
    }

    /**
     * A new instance of a class of the system image. A class defined by a
     * suite is not found: the converter would serve every later caller,
     * the manager included.
     */
    private static Object instantiate(String className)
            throws ClassNotFoundException, InstantiationException, IllegalAccessException {
        Class cls = (Class) com.torv.vm.objects.ClassOperations.imageClassForName(className);
        if (cls == null) {
            throw new ClassNotFoundException(className);
        }
        return cls.newInstance();
    }

    /** The converter of the property "microedition.encoding", Latin-1 without it; kept for the process. */
    public static synchronized CharConv getDefaultConverter() {
        if (defaultConverter == null) {
            String name = System.getProperty("microedition.encoding");
            if (name == null) {
                defaultConverter = latin1();
            } else {
                try {
                    defaultConverter = getConverter(name);
                } catch (UnsupportedEncodingException e) {
                    throw new Error("UnsupportedEncodingException for defaqult encoding");
                }
            }
        }
        return defaultConverter;
    }

    private static CharConv latin1() {
        if (latin1 == null) {
            latin1 = new CharConvLatin1();
        }
        return latin1;
    }
}
