// DSP563xx instruction decoder: the engine and the operand writers.
//
// The engine walks the compiled decision tree (dis563xx_impl.h) over the
// bytes of the instruction, runs the text program of the first candidate
// form whose byte tests and operand writers accept the instruction, and
// answers its length. Instruction words are fetched through the caller's
// call-back at most once per word and call (a six-byte fetch cache); nested
// decoding runs a sub-tree on a value instead of the instruction (given-word
// mode). Nothing here allocates.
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
    uint8_t cache[6];
    uint8_t valid[6];
    DisGetWordFn getWord;
    DisReprIntFn reprInt;
    DiAddrT *instr;
    uint32_t extra;
    char *text;
    int size;
    bool given; // given-word mode: the cache holds givenWord's bytes
    uint32_t givenWord;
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

// Name writers: text per value, null for a value that is not valid.
// Number writers: valid range (after sign extension and adjustment), the
// adjustment, the memory-space id handed to the integer call-back, flags.
struct DisWriter {
    DisWriterKind kind;
    uint8_t count;
    const char *const *names;
    int32_t lo;
    int32_t hi;
    uint32_t (*adjust)(uint32_t);
    uint8_t space;
    uint8_t flags;
};

const char *const kR07[] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};
const char *const kN07[] = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"};
const char *const kM07[] = {"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7"};
const char *const kR47[] = {"r4", "r5", "r6", "r7"};
const char *const kN47[] = {"n4", "n5", "n6", "n7"};
const char *const kR03[] = {"r0", "r1", "r2", "r3"};
const char *const kN03[] = {"n0", "n1", "n2", "n3"};
const char *const kAB[] = {"a", "b"};
const char *const kXY[] = {"x", "y"};
const char *const kJJJa[] = {nullptr, "b", "x", "y", "x0", "y0", "x1", "y1"};
const char *const kJJJb[] = {nullptr, "a", "x", "y", "x0", "y0", "x1", "y1"};
const char *const kX0Y0X1Y1[] = {"x0", "y0", "x1", "y1"};
const char *const kEE[] = {"mr", "ccr", "com", "eom"};
const char *const kSSS[] = {nullptr, nullptr, "a1", "b1", "x0", "y0", "x1", "y1"};
const char *const kCond[] = {"cc", "ge", "ne", "pl", "nn", "ec", "lc", "gt",
                             "cs", "lt", "eq", "mi", "nr", "es", "ls", "le"};
const char *const kSpace[] = {"x:", "y:"};
const char *const kTfrA[] = {"b", nullptr, nullptr, nullptr, "x0", "y0", "x1", "y1"};
const char *const kTfrB[] = {"a", nullptr, nullptr, nullptr, "x0", "y0", "x1", "y1"};
const char *const kSsSuUu[] = {"ss", nullptr, "su", "uu"};
const char *const kSign[] = {"", "-"};
const char *const kQQQQ[] = {"x0,x0", "y0,y0", "x1,x0", "y1,y0", "x0,y1", "y0,x0",
                             "x1,y0", "y1,x1", "x1,x1", "y1,y1", "x0,x1", "y0,y1",
                             "y1,x0", "x0,y0", "y0,x1", "x1,y1"};
const char *const kQQQ[] = {nullptr, nullptr, "a0", "b0", "x0", "y0", "x1", "y1"};
const char *const kQQ[] = {"y1", "x0", "y0", "x1"};
const char *const kSuUu[] = {"su", "uu"};
const char *const kX0X1AB[] = {"x0", "x1", "a", "b"};
const char *const kY0Y1[] = {"y0", "y1"};
const char *const kX0X1[] = {"x0", "x1"};
const char *const kY0Y1AB[] = {"y0", "y1", "a", "b"};
const char *const kLLL[] = {"a10", "b10", "x", "y", "a", "b", "ab", "ba"};
const char *const kT1x[] = {nullptr, nullptr, nullptr, nullptr, "x0", "x1", "y0", "y1"};
const char *const kT1a[] = {"a0", "b0", "a2", "b2", "a1", "b1", "a", "b"};
const char *const kT4[] = {nullptr, nullptr, nullptr, nullptr, "x0", "x1", "y0", "y1",
                           "a0",    "b0",    "a2",    "b2",    "a1", "b1", "a",  "b"};
const char *const kEp[] = {nullptr, nullptr, "ep"};
const char *const kVbaSc[] = {"vba", "sc"};
const char *const kT1s[] = {"sz", "sr", "omr", "sp", "ssh", "ssl", "la", "lc"};
// Control registers of movec (T3), by code.
const char *const kMovec[] = {
    "m0",    "m1",    "m2",    "m3",    "m4",    "m5",  "m6",  "m7",    nullptr, nullptr, "ep",
    nullptr, nullptr, nullptr, nullptr, nullptr, "vba", "sc",  nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, "sz",    "sr",    "omr",   "sp",  "ssh", "ssl",   "la",    "lc"};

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

// Appends text at pos, stopping at end (the place of the terminator).
char *put_text(char *pos, char *end, const char *text, size_t len) {
    size_t room = static_cast<size_t>(end - pos);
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
        char text[1000];
        text[0] = 0;
        if (c->reprInt(c->instr, &operand, text, sizeof text) != 0) {
            text[sizeof text - 1] = 0;
            if (plus && sign && !has_own_sign(text)) pos = put_char(pos, end, sign);
            return put_text(pos, end, text, strlen(text));
        }
    }
    if (sign) pos = put_char(pos, end, sign);
    pos = put_text(pos, end, "0x", 2);
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char digits[17];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[magnitude & 15];
        magnitude >>= 4;
    } while (magnitude != 0);
    while (n > 0)
        pos = put_char(pos, end, digits[--n]);
    return pos;
}

// Name writer: the text for value, or null (the writer's -1) when there is
// none.
char *write_name(const DisWriter &w, uint32_t value, char *pos, char *end) {
    if (value >= w.count || w.names[value] == nullptr) return nullptr;
    return put_text(pos, end, w.names[value], strlen(w.names[value]));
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

// Reads word w into its three cache slots.
void load_word(DisContext *c, unsigned w) {
    uint32_t word = c->getWord(c->instr, static_cast<int>(w));
    for (unsigned k = 0; k < 3; k++) {
        c->cache[3 * w + k] = static_cast<uint8_t>(word >> (8 * k));
        c->valid[3 * w + k] = 1;
    }
}

// In given-word mode the cache holds the given word's bytes, all valid.
uint8_t fetch(DisContext *c, unsigned i) {
    if (!c->valid[i]) load_word(c, i / 3);
    return c->cache[i];
}

uint32_t field_value(DisContext *c, const DisField &f) {
    if (f.mask == 0) return f.konst;
    uint32_t v = fetch(c, f.byte) & f.mask;
    return f.shift >= 0 ? v << f.shift : v >> -f.shift;
}

// Value and width of a field list: values ORed, the widest field's width.
uint32_t fields_value(DisContext *c, uint32_t first, unsigned n, int *width) {
    uint32_t v = 0;
    int w = 0;
    for (unsigned i = 0; i < n; i++) {
        const DisField &f = c->tab->fields[first + i];
        v |= field_value(c, f);
        int fw = f.mask == 0 && f.width == 0 ? 32 : f.width;
        if (fw > w) w = fw;
    }
    *width = w;
    return v;
}

int walk(DisContext *c, uint32_t node);

// Runs a text program from the start of the context's text. Answers the
// form's length in memory units, or 0 when the form does not apply.
int run_program(DisContext *c, uint32_t pc) {
    const Dis563Table *t = c->tab;
    char *pos = c->text;
    char *end = c->text + c->size - 1;
    for (;;) {
        const DisOp &op = t->ops[pc++];
        switch (op.kind) {
        case DO_TEXT:
            pos = put_text(pos, end, t->chars.data() + op.a, op.b);
            break;
        case DO_OPERAND: {
            int width;
            uint32_t v = fields_value(c, op.a, op.nfields, &width);
            pos = write_operand(c, op.writer, v, width, pos, end);
            if (pos == nullptr) return 0;
            break;
        }
        case DO_NESTED: {
            int width;
            if (c->depth >= kMaxDepth) return 0;
            DisContext sub = *c;
            sub.depth = c->depth + 1;
            sub.given = true;
            sub.givenWord = fields_value(c, op.a, op.nfields, &width);
            for (unsigned i = 0; i < 6; i++) {
                sub.cache[i] = i < 4 ? static_cast<uint8_t>(sub.givenWord >> (8 * i)) : 0;
                sub.valid[i] = 1;
            }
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

bool tests_hold(DisContext *c, const DisForm &f) {
    for (uint32_t i = 0; i < f.ntests; i++) {
        const DisTest &t = c->tab->tests[f.firstTest + i];
        if ((fetch(c, t.byte) & t.mask) != t.value) return false;
    }
    return true;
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
                if (!tests_hold(c, f)) continue;
                int len = run_program(c, f.program);
                if (len > 0) return len;
            }
            node = n.next;
            break;
        case DN_INDEX:
            node = t->slots[n.first + ((fetch(c, n.byte) & n.mask) >> n.low)];
            break;
        case DN_KEYS: {
            uint32_t v = field_value(c, n.key);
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
    memset(c.valid, 0, sizeof c.valid);
    c.getWord = getWord;
    c.reprInt = reprInt;
    c.instr = instr;
    c.extra = extra;
    c.text = text;
    c.size = size;
    c.given = false;
    c.givenWord = 0;
    c.depth = 0;
    c.tab = table;
    c.out = text;
    load_word(&c, 0); // every walk starts with it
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
