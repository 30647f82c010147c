// Symbol tables: the symbol record and the look-ups the expression subsystem
// makes of them.
//
// Only what the callers built so far need is declared here; the symbol-table
// subsystem adds the rest of its interface when it is built.
#pragma once

#include <cstdint>

// A symbol of the loaded program. Its four fields have the layout of the
// first four fields of an SER, so an entry is copied into one unchanged.
struct SymRecord {
    const char *name;
    uint32_t value;   // address word, or the lifetime list when type bit 20 is set
    uint32_t type;    // symbol type in bits 26-31, storage class in bits 22-25
    uint32_t aux;     // index of the type description in the aux array
};

// The unsigned value of a symbol; for the symbol that defines a struct,
// union, enum or class it is the type's size (aggregates in memory units).
uint32_t sym_unsigned_constant_value(const SymRecord *sym);
