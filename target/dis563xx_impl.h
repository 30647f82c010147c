// Compiled form of the DSP563xx decoder's table, shared by the compiler
// (dis563xx_build.cpp) and the engine that walks it (dis563xx.cpp). Nothing
// outside these two files uses it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "target/dis563xx.h"

// Field descriptor: (instruction byte AND mask) shifted (negative: right).
// An empty mask is the constant konst. width: bits of the shifted mask, or
// the constant's width (0 meaning 32).
struct DisField {
    uint8_t byte;
    uint8_t mask;
    int8_t shift;
    uint8_t width;
    uint32_t konst;
};

// Byte test of a candidate: holds when (byte AND mask) == value.
struct DisTest {
    uint8_t byte;
    uint8_t mask;
    uint8_t value;
};

enum DisNodeKind : uint8_t {
    DN_LIST,  // candidates [first, first + count), then next (0: fail)
    DN_INDEX, // slots[first + ((byte AND mask) >> low)]; a 0 slot fails
    DN_KEYS,  // keys [first, first + count) sorted, searched for key's value
};

struct DisNode {
    DisNodeKind kind;
    uint8_t byte;
    uint8_t mask;
    uint8_t low;
    uint32_t first;
    uint32_t count;
    uint32_t next;
    DisField key;
};

struct DisKey {
    uint32_t key;
    uint32_t node;
};

// One candidate form: its byte tests and the start of its text program.
struct DisForm {
    uint32_t firstTest;
    uint32_t ntests;
    uint32_t program;
};

enum DisOpKind : uint8_t {
    DO_TEXT,     // chars [a, a + b)
    DO_OPERAND,  // writer on fields [a, a + nfields)
    DO_NESTED,   // group root node b on fields [a, a + nfields), given-word mode
    DO_JUMP,     // continue at op a
    DO_RESERVED, // the form fails
    DO_END,      // the form is a bytes long
};

struct DisOp {
    DisOpKind kind;
    uint8_t nfields;
    uint16_t writer;
    uint32_t a;
    uint32_t b;
};

struct Dis563Table {
    std::vector<DisNode> nodes; // node 0 is unused: offset 0 means no match
    std::vector<uint32_t> slots;
    std::vector<DisKey> keys;
    std::vector<uint32_t> cands; // form numbers of the candidate lists
    std::vector<DisForm> forms;
    std::vector<DisTest> tests;
    std::vector<DisOp> ops;
    std::vector<DisField> fields;
    std::string chars;
    uint32_t root = 0;
    int jumps = 0;
};

// Number of operand writers.
constexpr int kDisWriters = 71;
