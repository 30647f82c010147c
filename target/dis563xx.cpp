// DSP563xx instruction decoder: the engine and the operand writers.
//
// The engine walks the compiled decision tree (dis563xx_impl.h) over the
// bits of the instruction, runs the text program of the first candidate
// form whose test and operand writers accept the instruction, and answers
// its length. Instruction words are fetched through the caller's call-back
// at most once per word and call, the extension word only when a field
// needs it; nested decoding runs a sub-tree on a value instead of the
// instruction (given-word mode), or looks up the text the compiler made for
// that value. Nothing here allocates.
#include "target/dis563xx.h"

#include <cstdio>
#include <cstring>

#include "target/dis563xx_impl.h"

uint32_t add__hardware__offset__hi(uint32_t n) {
    return n + 0xFFFFC0u;
}
uint32_t add__hardware__offset__low(uint32_t n) {
    return n + 0xFFFF80u;
}
uint32_t address__plus__one(uint32_t n) {
    return n + 1u;
}

namespace {

// Decoding context, one per call (and one per nested decoding).
struct DisContext {
    uint64_t bits; // the instruction word, the extension word above it once read
    bool haveExt;  // set from the start in given-word mode: bits is the value
    DisGetWordFn getWord;
    DisReprIntFn reprInt;
    DiAddrT *instr;
    uint32_t extra;
    char *text;
    int size;
    const Dis563Table *tab;
    char *out; // end of the text written by the form that matched
    int depth; // nesting of nested decodings
};

// Nested decodings deeper than this fail (a table that nests a group in
// itself must not exhaust the stack).
constexpr int kMaxDepth = 8;

// ---------------------------------------------------------------------------
// Operand writers.

enum DisWriterKind : uint8_t { DW_NAME, DW_NUMBER };
enum : uint8_t { DWF_SIGNED = 1, DWF_PLUS = 2, DWF_PCREL = 4 };

// A name in a record of kDisPad bytes, so that it is copied as one piece.
struct Name {
    char text[kDisPad - 1] = {};
    int8_t len = -1; // none
    constexpr Name() = default;
    constexpr Name(const char *s) : len(0) {
        for (; s[len] != 0; len++)
            text[len] = s[len]; // a name too long for the record does not compile
    }
};
constexpr Name kNone{};

// Name writers: text per value, none for a value that is not valid.
// Number writers: valid range (after sign extension and adjustment), the
// adjustment, the memory-space id handed to the integer call-back, flags.
struct DisWriter {
    DisWriterKind kind;
    uint8_t count;
    const Name *names;
    int32_t lo;
    int32_t hi;
    uint32_t (*adjust)(uint32_t);
    uint8_t space;
    uint8_t flags;
};

constexpr Name kR07[] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};
constexpr Name kN07[] = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"};
constexpr Name kM07[] = {"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7"};
constexpr Name kR47[] = {"r4", "r5", "r6", "r7"};
constexpr Name kN47[] = {"n4", "n5", "n6", "n7"};
constexpr Name kR03[] = {"r0", "r1", "r2", "r3"};
constexpr Name kN03[] = {"n0", "n1", "n2", "n3"};
constexpr Name kAB[] = {"a", "b"};
constexpr Name kXY[] = {"x", "y"};
constexpr Name kJJJa[] = {kNone, "b", "x", "y", "x0", "y0", "x1", "y1"};
constexpr Name kJJJb[] = {kNone, "a", "x", "y", "x0", "y0", "x1", "y1"};
constexpr Name kX0Y0X1Y1[] = {"x0", "y0", "x1", "y1"};
constexpr Name kEE[] = {"mr", "ccr", "com", "eom"};
constexpr Name kSSS[] = {kNone, kNone, "a1", "b1", "x0", "y0", "x1", "y1"};
constexpr Name kCond[] = {"cc", "ge", "ne", "pl", "nn", "ec", "lc", "gt",
                          "cs", "lt", "eq", "mi", "nr", "es", "ls", "le"};
constexpr Name kSpace[] = {"x:", "y:"};
constexpr Name kTfrA[] = {"b", kNone, kNone, kNone, "x0", "y0", "x1", "y1"};
constexpr Name kTfrB[] = {"a", kNone, kNone, kNone, "x0", "y0", "x1", "y1"};
constexpr Name kSsSuUu[] = {"ss", kNone, "su", "uu"};
constexpr Name kSign[] = {"", "-"};
constexpr Name kQQQQ[] = {"x0,x0", "y0,y0", "x1,x0", "y1,y0", "x0,y1", "y0,x0", "x1,y0", "y1,x1",
                          "x1,x1", "y1,y1", "x0,x1", "y0,y1", "y1,x0", "x0,y0", "y0,x1", "x1,y1"};
constexpr Name kQQQ[] = {kNone, kNone, "a0", "b0", "x0", "y0", "x1", "y1"};
constexpr Name kQQ[] = {"y1", "x0", "y0", "x1"};
constexpr Name kSuUu[] = {"su", "uu"};
constexpr Name kX0X1AB[] = {"x0", "x1", "a", "b"};
constexpr Name kY0Y1[] = {"y0", "y1"};
constexpr Name kX0X1[] = {"x0", "x1"};
constexpr Name kY0Y1AB[] = {"y0", "y1", "a", "b"};
constexpr Name kLLL[] = {"a10", "b10", "x", "y", "a", "b", "ab", "ba"};
constexpr Name kT1x[] = {kNone, kNone, kNone, kNone, "x0", "x1", "y0", "y1"};
constexpr Name kT1a[] = {"a0", "b0", "a2", "b2", "a1", "b1", "a", "b"};
constexpr Name kT4[] = {kNone, kNone, kNone, kNone, "x0", "x1", "y0", "y1",
                        "a0",  "b0",  "a2",  "b2",  "a1", "b1", "a",  "b"};
constexpr Name kEp[] = {kNone, kNone, "ep"};
constexpr Name kVbaSc[] = {"vba", "sc"};
constexpr Name kT1s[] = {"sz", "sr", "omr", "sp", "ssh", "ssl", "la", "lc"};
// Control registers of movec (T3), by code.
constexpr Name kMovec[] = {"m0",  "m1",  "m2",  "m3",  "m4",  "m5",  "m6",  "m7",
                           kNone, kNone, "ep",  kNone, kNone, kNone, kNone, kNone,
                           "vba", "sc",  kNone, kNone, kNone, kNone, kNone, kNone,
                           "sz",  "sr",  "omr", "sp",  "ssh", "ssl", "la",  "lc"};

#define NAMES(list)                                                                                \
    { DW_NAME, sizeof(list) / sizeof((list)[0]), list, 0, 0, nullptr, 0, 0 }
#define NUMBER(lo, hi, adjust, space, flags)                                                       \
    { DW_NUMBER, 0, nullptr, lo, hi, adjust, space, flags }

const DisWriter kWriters[kDisWriters] = {
    NAMES(kR07),                                                     // 0
    NUMBER(-64, 63, nullptr, 0, DWF_SIGNED | DWF_PLUS),              // 1
    NAMES(kAB),                                                      // 2
    NAMES(kXY),                                                      // 3
    NAMES(kJJJa),                                                    // 4
    NAMES(kJJJb),                                                    // 5
    NUMBER(0, 63, nullptr, 128, 0),                                  // 6
    NAMES(kX0Y0X1Y1),                                                // 7
    NUMBER(-128, 255, nullptr, 128, DWF_SIGNED),                     // 8
    NAMES(kEE),                                                      // 9
    NUMBER(0, 55, nullptr, 0, 0),                                    // 10
    NAMES(kSSS),                                                     // 11
    NAMES(kCond),                                                    // 12
    NUMBER(-256, 511, nullptr, 1, DWF_SIGNED | DWF_PCREL),           // 13
    NUMBER(0, 23, nullptr, 128, 0),                                  // 14
    NAMES(kSpace),                                                   // 15
    NUMBER(0, 63, nullptr, 0, 0),                                    // 16
    NUMBER(0xFFFFC0, 0xFFFFFF, add__hardware__offset__hi, 0, 0),     // 17
    NUMBER(0xFFFF80, 0xFFFFBF, add__hardware__offset__low, 0, 0),    // 18
    NAMES(kTfrA),                                                    // 19
    NAMES(kTfrB),                                                    // 20
    NAMES(kTfrA),                                                    // 21
    NAMES(kTfrB),                                                    // 22
    NAMES(kSsSuUu),                                                  // 23
    NAMES(kSign),                                                    // 24
    NAMES(kQQQQ),                                                    // 25
    NAMES(kQQQ),                                                     // 26
    NUMBER(0, 4095, nullptr, 128, 0),                                // 27
    {DW_NAME, 8, kQQQQ, 0, 0, nullptr, 0, 0},                        // 28
    NAMES(kQQ),                                                      // 29
    NUMBER(1, 23, nullptr, 0, 0),                                    // 30
    NAMES(kSuUu),                                                    // 31
    NAMES(kMovec),                                                   // 32
    NUMBER(0, 255, nullptr, 0, 0),                                   // 33
    NUMBER(-16, 31, nullptr, 128, DWF_SIGNED),                       // 34
    NUMBER(1, 0xFFFFFF, address__plus__one, 0, 0),                   // 35
    NUMBER(1, 0xFFFFFF, address__plus__one, 1, 0),                   // 36
    NUMBER(-0x800000, 0xFFFFFF, nullptr, 1, DWF_SIGNED | DWF_PCREL), // 37
    NUMBER(-0x800000, 0xFFFFFF, nullptr, 128, DWF_SIGNED),           // 38
    NAMES(kX0Y0X1Y1),                                                // 39
    NUMBER(0, 0xFFFFFF, nullptr, 0, 0),                              // 40
    NUMBER(1, 0xFFFFFF, address__plus__one, 0, DWF_PCREL),           // 41
    NUMBER(-0x800000, 0x7FFFFF, nullptr, 0, DWF_SIGNED | DWF_PLUS),  // 42
    NAMES(kX0X1AB),                                                  // 43
    NUMBER(0, 0xFFFFFF, nullptr, 2, 0),                              // 44
    NAMES(kY0Y1),                                                    // 45
    NAMES(kX0X1),                                                    // 46
    NAMES(kY0Y1AB),                                                  // 47
    NUMBER(0, 0xFFFFFF, nullptr, 3, 0),                              // 48
    NAMES(kLLL),                                                     // 49
    NAMES(kR47),                                                     // 50
    NAMES(kN47),                                                     // 51
    NAMES(kR03),                                                     // 52
    NAMES(kN03),                                                     // 53
    NAMES(kT1x),                                                     // 54
    NAMES(kT1a),                                                     // 55
    NAMES(kT4),                                                      // 56
    NAMES(kN07),                                                     // 57
    NAMES(kR07),                                                     // 58
    NAMES(kN07),                                                     // 59
    NAMES(kM07),                                                     // 60
    NAMES(kEp),                                                      // 61
    NAMES(kVbaSc),                                                   // 62
    NAMES(kT1s),                                                     // 63
    NUMBER(0, 0xFFFFFF, nullptr, 1, 0),                              // 64
    NUMBER(0, 0xFFFFFF, nullptr, 4, 0),                              // 65
    NUMBER(0, 63, nullptr, 2, 0),                                    // 66
    NUMBER(0, 63, nullptr, 3, 0),                                    // 67
    NUMBER(0, 63, nullptr, 4, 0),                                    // 68
    NAMES(kX0X1AB),                                                  // 69
    NAMES(kY0Y1AB),                                                  // 70
};

#undef NAMES
#undef NUMBER

// Appends text at pos, stopping at end (the place of the terminator). text
// has kDisPad readable bytes: a short text is copied whole in one piece
// when there is room for it, which may write past the text's end but never
// past the buffer's.
inline char *put_text(char *pos, char *end, const char *text, size_t len) {
    size_t room = static_cast<size_t>(end - pos);
    if (len <= kDisPad && room >= kDisPad) {
        memcpy(pos, text, kDisPad);
        return pos + len;
    }
    if (len > room) len = room;
    memcpy(pos, text, len);
    return pos + len;
}

char *put_char(char *pos, char *end, char c) {
    if (pos < end) *pos++ = c;
    return pos;
}

// Low 32 bits of the instruction's instrument address.
uint32_t instruction_address(const DisContext *c) {
    if (c->instr == nullptr) return 0;
    const uint8_t *b = c->instr->dvOffset.b;
    return (uint32_t(b[4]) << 24) | (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | b[7];
}

bool has_own_sign(const char *t) {
    if (t[0] == '$') t++;
    return t[0] == '-' || t[0] == '+';
}

// Writes a number: through the integer call-back when there is one and it
// answers, else as sign, "0x" and lower-case hexadecimal digits.
char *write_number(DisContext *c, int64_t value, bool isSigned, bool plus, uint8_t space, char *pos,
                   char *end) {
    bool negative = isSigned && value < 0;
    char sign = negative ? '-' : plus ? '+' : 0;
    if (c->reprInt != nullptr) {
        DiAddrT operand;
        operand.dnMemSpace = space;
        uint64_t u = static_cast<uint64_t>(value);
        for (int i = 7; i >= 0; i--, u >>= 8)
            operand.dvOffset.b[i] = static_cast<uint8_t>(u);
        char text[1000 + kDisPad];
        text[0] = 0;
        if (c->reprInt(c->instr, &operand, text, 1000) != 0) {
            text[999] = 0;
            if (plus && sign && !has_own_sign(text)) pos = put_char(pos, end, sign);
            return put_text(pos, end, text, strlen(text));
        }
    }
    // Written backwards from the end of the digits.
    char buf[24 + kDisPad];
    char *at = buf + 24;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--at = "0123456789abcdef"[magnitude & 15];
        magnitude >>= 4;
    } while (magnitude != 0);
    *--at = 'x';
    *--at = '0';
    if (sign) *--at = sign;
    return put_text(pos, end, at, static_cast<size_t>(buf + 24 - at));
}

// Name writer: the text for value, or null (the writer's -1) when there is
// none.
char *write_name(const DisWriter &w, uint32_t value, char *pos, char *end) {
    if (value >= w.count || w.names[value].len < 0) return nullptr;
    return put_text(pos, end, w.names[value].text, static_cast<size_t>(w.names[value].len));
}

// Number writer: sign extension, adjustment, range check, instruction-
// relative targets, then the number. Null when the value is out of range.
char *write_numeric(DisContext *c, const DisWriter &w, uint32_t value, int width, char *pos,
                    char *end) {
    int64_t v = value;
    if (w.flags & DWF_SIGNED) {
        if (width >= 32 || width <= 0)
            v = static_cast<int32_t>(value);
        else if ((value >> (width - 1)) & 1)
            v = static_cast<int64_t>(value & ((uint32_t(1) << width) - 1)) - (int64_t(1) << width);
    }
    if (w.adjust != nullptr) v = w.adjust(static_cast<uint32_t>(v));
    if (v < w.lo || v > w.hi) return nullptr;
    // Targets lie in the 24-bit program space: the sum wraps there.
    if (w.flags & DWF_PCREL) v = (instruction_address(c) + v) & 0xFFFFFF;
    return write_number(c, v, w.flags & DWF_SIGNED, w.flags & DWF_PLUS, w.space, pos, end);
}

char *write_operand(DisContext *c, unsigned writer, uint32_t value, int width, char *pos,
                    char *end) {
    if (writer >= kDisWriters) return nullptr;
    const DisWriter &w = kWriters[writer];
    if (w.kind == DW_NAME) return write_name(w, value, pos, end);
    return write_numeric(c, w, value, width, pos, end);
}

// ---------------------------------------------------------------------------
// Engine.

inline uint32_t piece(uint64_t bits, const DisField &f) {
    return static_cast<uint32_t>((bits & f.mask) >> f.right << f.left) | f.konst;
}

// Value of a command's fields (one at least), ORed; reads the extension
// word first when one of them needs it.
inline uint32_t op_value(DisContext *c, const DisField *fields, const DisOp &op) {
    if (op.ext && !c->haveExt) {
        c->bits |= uint64_t(c->getWord(c->instr, 1) & 0xFFFFFF) << 24;
        c->haveExt = true;
    }
    const DisField *f = fields + op.a;
    uint32_t v = piece(c->bits, f[0]);
    for (unsigned i = 1; i < op.nfields; i++)
        v |= piece(c->bits, f[i]);
    return v;
}

int walk(DisContext *c, uint32_t node);

// Runs a text program from the start of the context's text. Answers the
// form's length in memory units, or 0 when the form does not apply.
int run_program(DisContext *c, uint32_t pc) {
    // The table's arrays in locals: every character written could otherwise
    // change them, as far as the compiler knows.
    const Dis563Table *t = c->tab;
    const DisOp *ops = t->ops.data();
    const DisField *fields = t->fields.data();
    const DisText *texts = t->texts.data();
    const char *chars = t->chars.data();
    char *pos = c->text;
    char *end = c->text + c->size - 1;
    for (;;) {
        const DisOp &op = ops[pc++];
        pos = put_text(pos, end, chars + op.text, op.ntext);
        switch (op.kind) {
        case DO_OPERAND:
            pos = write_operand(c, op.writer, op_value(c, fields, op), op.width, pos, end);
            if (pos == nullptr) return 0;
            break;
        case DO_LOOKUP: {
            const DisText &e = texts[op.b + op_value(c, fields, op)];
            if (e.len < 0) return 0;
            pos = put_text(pos, end, chars + e.at, static_cast<size_t>(e.len));
            break;
        }
        case DO_NESTED: {
            if (c->depth >= kMaxDepth) return 0;
            uint32_t value = op_value(c, fields, op);
            DisContext sub = *c;
            sub.depth = c->depth + 1;
            sub.bits = value;
            sub.haveExt = true;
            sub.text = pos;
            sub.size = static_cast<int>(end - pos) + 1;
            if (walk(&sub, op.b) == 0) return 0;
            pos = sub.out;
            break;
        }
        case DO_JUMP:
            pc = op.a;
            break;
        case DO_RESERVED:
            return 0;
        case DO_END: {
            *pos = 0;
            c->out = pos;
            int units = static_cast<int>(op.a / 3);
            return units > 0 ? units : 1;
        }
        }
    }
}

// Walks the tree from node; answers the length of the instruction found, or
// 0 when the walk fails.
int walk(DisContext *c, uint32_t node) {
    const Dis563Table *t = c->tab;
    while (node != 0) {
        const DisNode &n = t->nodes[node];
        switch (n.kind) {
        case DN_LIST:
            for (uint32_t i = 0; i < n.count; i++) {
                const DisForm &f = t->forms[t->cands[n.first + i]];
                if ((static_cast<uint32_t>(c->bits) & f.mask) != f.value) continue;
                int len = run_program(c, f.program);
                if (len > 0) return len;
            }
            node = n.next;
            break;
        case DN_INDEX:
            node = t->slots[n.first + ((c->bits >> n.shift) & n.mask)];
            break;
        case DN_KEYS: {
            uint32_t v = static_cast<uint32_t>(c->bits >> n.shift) & n.mask;
            uint32_t next = 0;
            for (uint32_t i = 0; i < n.count; i++) {
                const DisKey &k = t->keys[n.first + i];
                if (k.key >= v) {
                    if (k.key == v) next = k.node;
                    break;
                }
            }
            node = next;
            break;
        }
        }
    }
    return 0;
}

const Dis563Table *builtin_table() {
    static const Dis563Table *table = [] {
        char err[256];
        Dis563Table *t = dis563xx_compile(dis563xx_rows, dis563xx_nrows, dis563xx_groups,
                                          dis563xx_ngroups, err, sizeof err);
        if (t == nullptr) fprintf(stderr, "DSP563xx decoder table: %s\n", err);
        return t;
    }();
    return table;
}

} // namespace

int dis563xx_decode(const Dis563Table *table, char *text, int size, DiAddrT *instr,
                    DisGetWordFn getWord, DisReprIntFn reprInt, uint32_t extra) {
    char scratch[1];
    if (text == nullptr || size < 1) {
        text = scratch;
        size = 1;
    }
    text[0] = 0;
    if (table == nullptr || getWord == nullptr || table->root == 0) return 0;
    DisContext c;
    c.bits = getWord(instr, 0) & 0xFFFFFF; // every walk starts with it
    c.haveExt = false;
    c.getWord = getWord;
    c.reprInt = reprInt;
    c.instr = instr;
    c.extra = extra;
    c.text = text;
    c.size = size;
    c.depth = 0;
    c.tab = table;
    c.out = text;
    int len = walk(&c, table->root);
    if (len == 0) text[0] = 0;
    return len;
}

int disassemble_dsp563xx(char *text, int size, DiAddrT *instr, int mauWidth, DisGetWordFn getWord,
                         DisReprIntFn reprInt, uint32_t extra) {
    (void)mauWidth;
    return dis563xx_decode(builtin_table(), text, size, instr, getWord, reprInt, extra);
}

int dis563xx_write_operand(int writer, uint32_t value, int width, DiAddrT *instr,
                           DisReprIntFn reprInt, char *text, int size) {
    char scratch[1];
    if (text == nullptr || size < 1) {
        text = scratch;
        size = 1;
    }
    text[0] = 0;
    if (writer < 0 || writer >= kDisWriters) return -1;
    DisContext c;
    memset(&c, 0, sizeof c);
    c.reprInt = reprInt;
    c.instr = instr;
    c.text = text;
    c.size = size;
    char *end = text + size - 1;
    char *pos = write_operand(&c, static_cast<unsigned>(writer), value, width, text, end);
    if (pos == nullptr) {
        text[0] = 0;
        return -1;
    }
    *pos = 0;
    return static_cast<int>(pos - text);
}

bool dis563xx_writer_is_name(int w) {
    return w >= 0 && w < kDisWriters && kWriters[w].kind == DW_NAME;
}

int dis563xx_nested(const Dis563Table *table, uint32_t node, uint32_t value, char *text, int size) {
    if (size < 1) return -1;
    text[0] = 0;
    DisContext c;
    memset(&c, 0, sizeof c);
    c.bits = value;
    c.haveExt = true;
    c.tab = table;
    c.text = text;
    c.size = size;
    c.out = text;
    c.depth = 1;
    if (walk(&c, node) == 0) {
        text[0] = 0;
        return -1;
    }
    return static_cast<int>(c.out - text);
}
