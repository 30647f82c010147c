// Compiled form of the DSP563xx decoder's table, shared by the compiler
// (dis563xx_build.cpp) and the engine that walks it (dis563xx.cpp). Nothing
// outside these two files uses it.
//
// The engine sees an instruction as one number: the instruction word in
// bits 0-23 and the extension word in bits 24-47 (read only when a field
// needs it); a nested decoding sees the value it was given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "target/dis563xx.h"

// Field descriptor: (instruction bits AND mask) shifted right, then left,
// ORed with konst (an empty mask is the constant konst). width: bits of the
// field value, or the constant's width (0 meaning 32).
struct DisField {
    uint64_t mask;
    uint8_t right;
    uint8_t left;
    uint8_t width;
    uint32_t konst;
};

enum DisNodeKind : uint8_t {
    DN_LIST,  // candidates [first, first + count), then next (0: fail)
    DN_INDEX, // slots[first + ((bits >> shift) AND mask)]; a 0 slot fails
    DN_KEYS,  // keys [first, first + count) sorted, searched for the same index
};

struct DisNode {
    DisNodeKind kind;
    uint8_t shift;
    uint32_t mask;
    uint32_t first;
    uint32_t count;
    uint32_t next;
};

struct DisKey {
    uint32_t key;
    uint32_t node;
};

// One candidate form: it applies when (bits AND mask) == value, and then
// runs its text program.
struct DisForm {
    uint32_t mask;
    uint32_t value;
    uint32_t program;
};

// Every command first writes its literal run, chars [text, text + ntext).
enum DisOpKind : uint8_t {
    DO_OPERAND,  // writer on fields [a, a + nfields)
    DO_NESTED,   // group root node b on fields [a, a + nfields), given-word mode
    DO_LOOKUP,   // texts[b + value of fields [a, a + nfields)]
    DO_JUMP,     // continue at op a
    DO_RESERVED, // the form fails
    DO_END,      // the form is a bytes long
};

struct DisOp {
    DisOpKind kind;
    uint8_t nfields;
    uint8_t width; // of the fields' value: the widest field's
    bool ext;      // a field reads the extension word
    uint8_t writer;
    uint8_t ntext;
    uint32_t text;
    uint32_t a;
    uint32_t b;
};

// A nested decoding's text made in advance: chars [at, at + len), or a
// failed decoding when len is negative.
struct DisText {
    uint32_t at;
    int32_t len;
};

struct Dis563Table {
    std::vector<DisNode> nodes; // node 0 is unused: offset 0 means no match
    std::vector<uint32_t> slots;
    std::vector<DisKey> keys;
    std::vector<uint32_t> cands; // form numbers of the candidate lists
    std::vector<DisForm> forms;
    std::vector<DisOp> ops;
    std::vector<DisField> fields;
    std::vector<DisText> texts;
    std::string chars; // followed by kDisPad readable bytes
    uint32_t root = 0;
    int jumps = 0;
};

// Number of operand writers.
constexpr int kDisWriters = 71;
// Texts are copied in pieces of this many bytes: every source of text has
// that many readable bytes from where a text starts.
constexpr int kDisPad = 16;

// True when operand writer w writes a name: its text depends on the value
// alone.
bool dis563xx_writer_is_name(int w);
// Nested decoding of value at node, as a form at the top would run it, into
// text (size bytes, terminated). Answers the text's length, or -1 when the
// decoding fails. Used by the compiler to make lookups; needs no call-backs.
int dis563xx_nested(const Dis563Table *table, uint32_t node, uint32_t value, char *text, int size);
