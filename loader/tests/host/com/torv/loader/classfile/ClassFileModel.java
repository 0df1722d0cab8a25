package com.torv.loader.classfile;

import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.util.ArrayList;
import java.util.List;

/**
 * A plain second reading of a well-formed class file with the JDK's
 * DataInputStream, for checking the reader's records against it: names and
 * descriptors as text, code and stack maps as they stand in the file.
 */
final class ClassFileModel {
    final int access;
    final String name;
    final String superName;
    final List<String> interfaces = new ArrayList<>();
    final List<Member> fields = new ArrayList<>();
    final List<Member> methods = new ArrayList<>();
    final int[] tags;
    final Object[] constants;

    static final class Member {
        int access;
        String name;
        String descriptor;
        /** Field: the ConstantValue index, 0 when none. */
        int constantValue;
        /** Method: null when it has no Code. */
        byte[] code;
        int maxStack;
        int maxLocals;
        int[] handlers = new int[0];
        boolean exceptions;
        /** Per frame: offset, then locals and stack in the reader's item form. */
        List<int[][]> frames;
    }

    ClassFileModel(byte[] bytes) {
        try {
            DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes));
            in.readInt();
            in.readInt();
            int count = in.readUnsignedShort();
            tags = new int[count];
            constants = new Object[count];
            for (int i = 1; i < count; i++) {
                int tag = in.readUnsignedByte();
                tags[i] = tag;
                switch (tag) {
                case 1 -> constants[i] = in.readUTF();
                case 3 -> constants[i] = in.readInt();
                case 4 -> constants[i] = in.readFloat();
                case 5 -> constants[i++] = in.readLong();
                case 6 -> constants[i++] = in.readDouble();
                case 7, 8 -> constants[i] = in.readUnsignedShort();
                default -> constants[i] = new int[] {in.readUnsignedShort(), in.readUnsignedShort()};
                }
            }
            access = in.readUnsignedShort();
            name = className(in.readUnsignedShort());
            superName = className(in.readUnsignedShort());
            int interfaceCount = in.readUnsignedShort();
            for (int i = 0; i < interfaceCount; i++) {
                interfaces.add(className(in.readUnsignedShort()));
            }
            readMembers(in, fields);
            readMembers(in, methods);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** The dotted name of a Class constant. */
    String className(int index) {
        return ((String) constants[(Integer) constants[index]]).replace('/', '.');
    }

    private void readMembers(DataInputStream in, List<Member> into) throws IOException {
        int count = in.readUnsignedShort();
        for (int i = 0; i < count; i++) {
            Member m = new Member();
            m.access = in.readUnsignedShort();
            m.name = (String) constants[in.readUnsignedShort()];
            m.descriptor = (String) constants[in.readUnsignedShort()];
            readAttributes(in, m);
            into.add(m);
        }
    }

    private void readAttributes(DataInputStream in, Member m) throws IOException {
        int count = in.readUnsignedShort();
        for (int i = 0; i < count; i++) {
            String attribute = (String) constants[in.readUnsignedShort()];
            int length = in.readInt();
            switch (attribute) {
            case "ConstantValue" -> m.constantValue = in.readUnsignedShort();
            case "Exceptions" -> {
                m.exceptions = true;
                in.skipNBytes(length);
            }
            case "Code" -> {
                m.maxStack = in.readUnsignedShort();
                m.maxLocals = in.readUnsignedShort();
                m.code = new byte[in.readInt()];
                in.readFully(m.code);
                m.handlers = new int[4 * in.readUnsignedShort()];
                for (int k = 0; k < m.handlers.length; k++) {
                    m.handlers[k] = in.readUnsignedShort();
                }
                readAttributes(in, m);
            }
            case "StackMap" -> {
                m.frames = new ArrayList<>();
                int frames = in.readUnsignedShort();
                for (int f = 0; f < frames; f++) {
                    int offset = in.readUnsignedShort();
                    int[] locals = readItems(in);
                    int[] stack = readItems(in);
                    m.frames.add(new int[][] {{offset}, locals, stack});
                }
            }
            default -> in.skipNBytes(length);
            }
        }
    }

    private static int[] readItems(DataInputStream in) throws IOException {
        int[] items = new int[in.readUnsignedShort()];
        for (int k = 0; k < items.length; k++) {
            int tag = in.readUnsignedByte();
            items[k] = tag == 7 ? 7 + in.readUnsignedShort() : tag == 8 ? 0x8000 + in.readUnsignedShort() : tag;
        }
        return items;
    }
}
