package com.torv.tools.imagebuilder;

import com.torv.vm.classes.SymbolTable;

/**
 * The image's three symbol tables: field names, method names, and the type
 * and signature descriptors, in that order in the symbols area. The builder's
 * tables hand out stored ids as names arrive, so nothing is renumbered when
 * they are laid out.
 */
final class ImageSymbols {
    private final SimulatedMemory memory;
    private final SimulatedMemory.Region area;
    final SymbolTableWriter fields = new SymbolTableWriter("field names");
    final SymbolTableWriter methods = new SymbolTableWriter("method names");
    final SymbolTableWriter signatures = new SymbolTableWriter("signatures");
    int fieldTable;
    int methodTable;
    int signatureTable;

    ImageSymbols(SimulatedMemory memory, SimulatedMemory.Region area) {
        this.memory = memory;
        this.area = area;
    }

    void install() {
        SymbolTable.setTables(methods, fields, signatures);
    }

    void write() {
        fieldTable = fields.layout(memory, area);
        methodTable = methods.layout(memory, area);
        signatureTable = signatures.layout(memory, area);
    }
}
