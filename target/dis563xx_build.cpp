// DSP563xx decoder: compiles the readable table of encoding patterns
// (Dis563Row) into the engine's decision tree and text programs.
//
// Each row becomes one or more candidate forms (an effective-address
// operand expands into its register modes, absolute address and immediate).
// A form's fixed bits become its test; its text becomes a program of
// commands, each writing the literal run before it first, sharing common
// tails with earlier programs through jumps. The tree of each group
// dispatches on instruction bits that most of its forms fix, down to short
// candidate lists that keep the table's order. A nested decoding whose text
// depends on a small value alone is decoded here for every value, and the
// engine looks it up. Runs once; the engine itself never allocates.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/compiler.h"
#include "target/dis563xx.h"
#include "target/dis563xx_impl.h"

namespace {

// Raised inside the compiler for a malformed row; never leaves this file.
struct BuildError {
    std::string text;
};

// Formats into 300 bytes, so a longer message is cut, and throws a BuildError that holds its own
// copy of the text. It never returns, which is why callers carry on without an else;
// dis563xx_compile turns the exception into its err message.
[[noreturn]] QPK_PRINTF(1, 2) void fail(const char *fmt, ...) {
    char buf[300];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    throw BuildError{buf};
}

// A pattern: fixed bits and, per letter, its bit positions from the most
// significant down.
struct Pattern {
    // A set bit in mask means the pattern fixes that bit, and value holds what it must be. value
    // has no bits outside mask, so an instruction fits when (word & mask) == value.
    uint32_t mask = 0;
    uint32_t value = 0;
    std::map<char, std::vector<int>> letters;
};

// The last character is bit 0, whatever the length. "01dd" gives mask 12, value 4 and letter d at
// bits 1 and 0.
Pattern parse_pattern(const std::string &p) {
    if (p.empty() || p.size() > 24) fail("pattern \"%s\" is not 1 to 24 bits", p.c_str());
    Pattern r;
    int n = static_cast<int>(p.size());
    for (int i = 0; i < n; i++) {
        int bit = n - 1 - i;
        char c = p[static_cast<size_t>(i)];
        if (c == '0' || c == '1') {
            r.mask |= uint32_t(1) << bit;
            if (c == '1') r.value |= uint32_t(1) << bit;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            // The scan runs from the top bit down, so a letter written in several pieces collects
            // its bits in one falling list. parse_field relies on that order to make the leftmost
            // piece the high part of the number.
            r.letters[c].push_back(bit);
        } else {
            fail("pattern \"%s\": bad character '%c'", p.c_str(), c);
        }
    }
    return r;
}

// Field descriptors for a field description: letters (and '*' for the extension
// word) concatenated, first most significant; or "=value/width".
std::vector<DisField> parse_field(const std::string &fdesc, const Pattern &pat, bool *usesExt) {
    std::vector<DisField> out;
    if (!fdesc.empty() && fdesc[0] == '=') {
        long v = 0;
        unsigned w = 0;
        char tail = 0;
        // The %c only matches when something follows the width, so a count of exactly 2 rejects
        // trailing characters. %li also takes hexadecimal: "=0x10/6" is the value 16 in 6 bits.
        if (sscanf(fdesc.c_str() + 1, "%li/%u%c", &v, &w, &tail) != 2 || w > 32)
            fail("bad constant \"%s\"", fdesc.c_str());
        // A mask of 0 is what marks a constant. Pieces cut from the instruction have at least one
        // mask bit, and make_lookups tells the two apart by this.
        out.push_back(DisField{0, 0, 0, static_cast<uint8_t>(w), static_cast<uint32_t>(v)});
        return out;
    }
    std::vector<int> bits; // instruction bit numbers; 24-47 are the extension word
    for (char c : fdesc) {
        if (c == '*') {
            // The extension word sits above the 24 instruction bits, its top bit at 47. It takes
            // 24 of the 32 bits a field may have, so at most 8 more can be joined to it.
            for (int b = 47; b >= 24; b--)
                bits.push_back(b);
            *usesExt = true;
            continue;
        }
        auto it = pat.letters.find(c);
        if (it == pat.letters.end()) fail("field letter '%c' is not in the pattern", c);
        bits.insert(bits.end(), it->second.begin(), it->second.end());
    }
    if (bits.empty() || bits.size() > 32)
        fail("field \"%s\" has %zu bits", fdesc.c_str(), bits.size());
    // Runs of bits that move by the same distance make one piece.
    int n = static_cast<int>(bits.size());
    // Bits 10, 9, 3, 2 form a 4-bit value. Bits 10 and 9 go to value bits 3 and 2, a right shift
    // of 7 with mask 0x600; bits 3 and 2 go to value bits 1 and 0, a right shift of 2 with mask
    // 0xC. That makes two pieces, whose shifted parts together give the number.
    for (int i = 0; i < n; i++) {
        int p = bits[static_cast<size_t>(i)];
        int q = n - 1 - i; // bit of the field value
        uint8_t right = static_cast<uint8_t>(p > q ? p - q : 0);
        uint8_t left = static_cast<uint8_t>(q > p ? q - p : 0);
        if (out.empty() || out.back().right != right || out.back().left != left)
            out.push_back(DisField{0, right, left, 0, 0});
        DisField &f = out.back();
        f.mask |= uint64_t(1) << p;
        // The width reaches up to the highest value bit the piece fills, not just the number of
        // bits in it. The first piece therefore carries the width of the whole field, and place
        // takes the largest one.
        if (q + 1 > f.width) f.width = static_cast<uint8_t>(q + 1);
    }
    return out;
}

// A text-program command before it is placed in the table.
struct TmpOp {
    explicit TmpOp(DisOpKind k) : kind(k) {}
    DisOpKind kind;
    uint16_t writer = 0;
    std::string text; // the literal run written first
    std::vector<DisField> fields;
    uint32_t group = 0;
    uint32_t len = 0;
};

// Working state of one compilation. The table t belongs to the caller and receives all the output;
// the maps and per-group vectors here are needed only while building. groupNames, groupIndex and
// groupForms grow together, and a group's number is its index in them.
struct Compiler {
    Dis563Table *t = nullptr;
    std::vector<std::string> groupNames;
    std::map<std::string, uint32_t> groupIndex;
    std::vector<std::vector<uint32_t>> groupForms;
    std::vector<uint32_t> formMask; // fixed bits of each form
    std::vector<uint32_t> formValue;
    // The key spells out the rest of a program from one command to its end, so equal keys mean
    // equal output from there on.
    std::map<std::string, uint32_t> tails; // program tail text -> op index
    // Keyed by the candidate list alone and shared by all groups. This holds although build also
    // takes the used bits: a node only drops forms that the instruction's own bits rule out, so it
    // is right for that list by whichever path it is reached.
    std::map<std::vector<uint32_t>, uint32_t> memo;
    std::vector<int> fallbackOf;   // the group a group goes on with, or -1
    std::vector<int> pureState;    // per group: 0 no, 1 yes, -1 not known, 2 being looked at
    // Kept apart because compile overwrites the group number in the op with a tree node, while the
    // purity checks still need the group.
    std::vector<uint32_t> opGroup; // per op: the group a nested decoding decodes

    // With create set, an unknown name gets the next number, so a text may refer to a group whose
    // rows come later. Without it an unknown name is an error, which is how a fallback to a group
    // that does not exist is caught.
    uint32_t group(const std::string &name, bool create) {
        auto it = groupIndex.find(name);
        if (it != groupIndex.end()) return it->second;
        if (!create) fail("no group \"%s\"", name.c_str());
        uint32_t g = static_cast<uint32_t>(groupNames.size());
        groupNames.push_back(name);
        groupIndex[name] = g;
        groupForms.emplace_back();
        return g;
    }

    // Cuts the text at its commands. Literal characters gather in lit and go to the command that
    // follows them, and what is left goes to the end command. "abc {15:S},d" becomes writer 15
    // with the literal "abc " and an end with ",d".
    std::vector<TmpOp> parse_text(const std::string &text, const Pattern &pat) {
        std::vector<TmpOp> ops;
        if (text == "~") {
            ops.push_back(TmpOp(DO_RESERVED));
            return ops;
        }
        bool usesExt = false;
        std::string lit;
        for (size_t i = 0; i < text.size(); i++) {
            char c = text[i];
            if (c == '[' || c == ']' || c == '}') fail("stray '%c' in \"%s\"", c, text.c_str());
            if (c != '{') {
                lit += c;
                continue;
            }
            size_t close = text.find('}', i);
            // Literal text may hold colons too, so the colon found has to lie before the closing
            // brace. In "{15}x:" the first colon is past the brace, and the command is rejected.
            size_t colon = text.find(':', i);
            if (close == std::string::npos || colon == std::string::npos || colon > close)
                fail("bad command in \"%s\"", text.c_str());
            std::string head = text.substr(i + 1, colon - i - 1);
            std::string fdesc = text.substr(colon + 1, close - colon - 1);
            TmpOp op(DO_OPERAND);
            // op.text is still empty here, so the swap also clears lit for the next literal run.
            op.text.swap(lit);
            if (!head.empty() && head[0] == '@') {
                op.kind = DO_NESTED;
                op.group = group(head.substr(1), true);
            } else {
                char *endp = nullptr;
                long w = strtol(head.c_str(), &endp, 10);
                if (head.empty() || *endp != 0 || w < 0 || w >= kDisWriters)
                    fail("no operand writer \"%s\"", head.c_str());
                op.writer = static_cast<uint16_t>(w);
            }
            op.fields = parse_field(fdesc, pat, &usesExt);
            ops.push_back(op);
            i = close;
        }
        TmpOp end(DO_END);
        end.text.swap(lit);
        end.len = usesExt ? 6 : 3;
        ops.push_back(end);
        return ops;
    }

    // Must cover everything that place stores for a command. A property left out would let emit
    // join two programs that differ in it.
    static std::string op_key(const TmpOp &op) {
        char buf[64];
        snprintf(buf, sizeof buf, "%d/%u/%u/%u/", op.kind, op.writer, op.group, op.len);
        std::string k = buf;
        k += op.text;
        for (const DisField &f : op.fields) {
            snprintf(buf, sizeof buf, "(%llx,%u,%u,%u,%u)", static_cast<unsigned long long>(f.mask),
                     f.right, f.left, f.width, f.konst);
            k += buf;
        }
        return k + '|';
    }

    uint32_t place(const TmpOp &op) {
        DisOp d{};
        d.kind = op.kind;
        d.writer = static_cast<uint8_t>(op.writer);
        // The length is stored in 8 bits, so a longer run would lose its upper part.
        if (op.text.size() > 255) fail("literal text \"%s\" is too long", op.text.c_str());
        d.text = static_cast<uint32_t>(t->chars.size());
        d.ntext = static_cast<uint8_t>(op.text.size());
        t->chars += op.text;
        switch (op.kind) {
        case DO_OPERAND:
        case DO_NESTED:
            d.a = static_cast<uint32_t>(t->fields.size());
            d.nfields = static_cast<uint8_t>(op.fields.size());
            d.b = op.group; // a group number until the trees are built
            for (const DisField &f : op.fields) {
                // A constant given with width 0 counts as a full 32 bits. This also keeps it above
                // the 8-bit limit in make_lookups.
                int w = f.mask == 0 && f.width == 0 ? 32 : f.width;
                if (w > d.width) d.width = static_cast<uint8_t>(w);
                // Field masks number the extension word's bits from 24 up, so a set bit there
                // means the command needs the second word.
                if (f.mask >> 24) d.ext = true;
            }
            t->fields.insert(t->fields.end(), op.fields.begin(), op.fields.end());
            break;
        case DO_END:
            d.a = op.len;
            break;
        default:
            break;
        }
        t->ops.push_back(d);
        return static_cast<uint32_t>(t->ops.size() - 1);
    }

    // Places a program, continuing in the longest tail (of two commands or
    // more) that an earlier program already has. Answers its start.
    uint32_t emit(const std::vector<TmpOp> &ops) {
        // If an earlier program was A, B, end and the new one is C, B, end, then C is placed and
        // followed by a jump to the earlier B. That is two commands in place of three.
        size_t n = ops.size();
        std::vector<std::string> keys(n + 1);
        for (size_t i = n; i-- > 0;)
            keys[i] = op_key(ops[i]) + keys[i + 1];
        size_t shared = n;
        // The scan starts at the front, so the first hit is the longest shared tail. A tail of one
        // command is left out because the jump would take as much room as the command itself.
        for (size_t i = 0; i + 2 <= n; i++) {
            if (tails.count(keys[i])) {
                shared = i;
                break;
            }
        }
        // The whole program exists already, so the form uses it and nothing is added.
        if (shared == 0) return tails[keys[0]];
        uint32_t start = 0;
        for (size_t i = 0; i < shared; i++) {
            uint32_t at = place(ops[i]);
            if (i == 0) start = at;
            // The commands of a program lie one after the other, so any of them can serve as the
            // start of a later program's tail. emplace keeps the earlier entry when a final
            // command is placed a second time.
            tails.emplace(keys[i], at);
        }
        if (shared < n) {
            DisOp jump{};
            jump.kind = DO_JUMP;
            jump.a = tails[keys[shared]];
            t->ops.push_back(jump);
            t->jumps++;
        }
        return start;
    }

    // t->forms, formMask and formValue are filled in step and share one index. Forms join their
    // group in the order of the rows, and build keeps that order, so moving a row in the table can
    // change which form is tried first.
    void add_form(uint32_t g, const std::string &pattern, const std::string &text) {
        Pattern pat = parse_pattern(pattern);
        std::vector<TmpOp> ops = parse_text(text, pat);
        DisForm f;
        f.mask = pat.mask;
        f.value = pat.value;
        f.program = emit(ops);
        t->forms.push_back(f);
        formMask.push_back(pat.mask);
        formValue.push_back(pat.value);
        groupForms[g].push_back(static_cast<uint32_t>(t->forms.size() - 1));
    }

    // A pattern with its three M and three R letters replaced by mode bits.
    static std::string fix_mode(const std::string &pattern, const char *mmm, const char *rrr) {
        // Letters are replaced from left to right, wherever they stand in the pattern. Fewer than
        // three of either letter leaves a count short, and a fourth one stays behind as a letter;
        // both are rejected.
        std::string p = pattern;
        int m = 0, r = 0;
        for (char &c : p) {
            if (c == 'M' && m < 3)
                c = mmm[m++];
            else if (c == 'R' && r < 3)
                c = rrr[r++];
        }
        if (m != 3 || r != 3 || p.find_first_of("MR") != std::string::npos)
            fail("effective address needs MMMRRR in \"%s\"", pattern.c_str());
        return p;
    }

    // Adds a row, expanding its effective-address operand.
    void add_row(uint32_t g, const std::string &pattern, const std::string &text) {
        // "op [ea:x#],d" becomes three forms: "op x:{@ea:MR},d" with the mode bits left open, "op
        // x:{44:*},d" for MMMRRR 110000, and "op #{38:*},d" for 110100. The last two read the
        // extension word, so they are two words long.
        size_t at = text.find('[');
        if (at == std::string::npos) {
            add_form(g, pattern, text);
            return;
        }
        size_t close = text.find(']', at);
        if (close == std::string::npos || text.find('[', at + 1) != std::string::npos)
            fail("bad effective address in \"%s\"", text.c_str());
        std::string tok = text.substr(at + 1, close - at - 1);
        bool regOnly;
        std::string k;
        if (tok.rfind("ea:", 0) == 0) {
            regOnly = false;
            k = tok.substr(3);
        } else if (tok.rfind("ear:", 0) == 0) {
            regOnly = true;
            k = tok.substr(4);
        } else {
            fail("bad effective address \"%s\"", tok.c_str());
        }
        bool imm = k.size() == 2 && k[1] == '#';
        if (k.empty() || k.size() > 2 || (k.size() == 2 && !imm))
            fail("bad effective address space \"%s\"", tok.c_str());
        std::string prefix;
        int abs;
        switch (k[0]) {
        case 'x':
            prefix = "x:", abs = 44;
            break;
        case 'y':
            prefix = "y:", abs = 48;
            break;
        case 'l':
            prefix = "l:", abs = 65;
            break;
        case 'p':
            prefix = "p:", abs = 64;
            break;
        case 'j':
            prefix = "", abs = 64;
            break;
        case 'S':
            // The prefix is itself a command on field S, so the pattern must contain the letter S
            // or parse_field fails.
            prefix = "{15:S}", abs = 40;
            break;
        default:
            fail("bad effective address space \"%s\"", tok.c_str());
        }
        std::string before = text.substr(0, at), after = text.substr(close + 1);
        fix_mode(pattern, "000", "000"); // checks the letters
        add_form(g, pattern, before + prefix + "{@ea:MR}" + after);
        if (!regOnly)
            add_form(g, fix_mode(pattern, "110", "000"),
                     before + prefix + "{" + std::to_string(abs) + ":*}" + after);
        // The immediate is no address, so it is written without the space prefix.
        if (imm) add_form(g, fix_mode(pattern, "110", "100"), before + "#{38:*}" + after);
    }

    uint32_t new_node(const DisNode &n) {
        t->nodes.push_back(n);
        return static_cast<uint32_t>(t->nodes.size() - 1);
    }

    // Takes an empty list as well and still answers a real node, never 0, because compile fills
    // node 0 first. It does not go through memo, so each call makes a node of its own.
    uint32_t list_node(const std::vector<uint32_t> &forms) {
        DisNode n{};
        n.kind = DN_LIST;
        n.first = static_cast<uint32_t>(t->cands.size());
        n.count = static_cast<uint32_t>(forms.size());
        t->cands.insert(t->cands.end(), forms.begin(), forms.end());
        return new_node(n);
    }

    // Tree for forms (in table order); used: instruction bits already
    // dispatched on above.
    uint32_t build(const std::vector<uint32_t> &forms, uint32_t used) {
        // Node 0 stands for no match, so an empty branch costs no node.
        if (forms.empty()) return 0;
        auto it = memo.find(forms);
        if (it != memo.end()) return it->second;
        size_t n = forms.size();
        int bestByte = -1, bestBits = 0;
        uint8_t bestMask = 0;
        // Three forms or fewer are not worth a dispatch and become a list. The same happens to a
        // longer set when no remaining bit qualifies.
        if (n > 3) {
            for (int b = 2; b >= 0; b--) {
                uint8_t m = 0;
                for (int bit = 0; bit < 8; bit++) {
                    uint32_t B = uint32_t(1) << (8 * b + bit);
                    // Bits tested higher up would tell nothing new here. Skipping them also ends
                    // the recursion, since each dispatch uses up at least one of the 24 bits.
                    if (used & B) continue;
                    size_t fixed = 0, ones = 0;
                    for (uint32_t f : forms) {
                        if (formMask[f] & B) {
                            fixed++;
                            ones += (formValue[f] & B) != 0;
                        }
                    }
                    // A bit splits when forms fix it both ways, and prunes when some forms leave
                    // it open, because one of its values then drops those that fix it. Forms that
                    // fix a bit as 1, 1 and 0 beside a fourth that leaves it open give fixed 3 and
                    // ones 2, so the bit qualifies. One that all forms fix alike does neither.
                    bool splits = ones != 0 && ones != fixed;
                    bool prunes = fixed < n && fixed > 0;
                    if (2 * fixed >= n && (splits || prunes))
                        m = static_cast<uint8_t>(m | (1u << bit));
                }
                int bits = __builtin_popcount(m);
                // The comparison is strict and the loop starts at the top byte, so the higher byte
                // wins a tie.
                if (bits > bestBits) {
                    bestBits = bits;
                    bestByte = b;
                    bestMask = m;
                }
            }
        }
        uint32_t node;
        if (bestByte < 0) {
            node = list_node(forms);
        } else {
            int low = __builtin_ctz(bestMask);
            // Mask 0x2C has its lowest bit at 2, so the index is the byte shifted right by 2 and
            // masked with 11, and size is 12. Indexes 4 to 7 would need byte bit 4, which the mask
            // lacks; their slots stay 0.
            uint32_t size = (uint32_t(bestMask) >> low) + 1;
            std::vector<uint32_t> child(size, 0);
            uint32_t nonEmpty = 0;
            for (uint32_t idx = 0; idx < size; idx++) {
                uint32_t bv = idx << low;
                if ((bv & ~uint32_t(bestMask)) != 0)
                    continue; // index bits between the mask's bits: unreachable
                std::vector<uint32_t> sub;
                for (uint32_t f : forms) {
                    uint32_t fm = (formMask[f] >> (8 * bestByte)) & bestMask;
                    uint32_t fv = (formValue[f] >> (8 * bestByte)) & bestMask;
                    // Only the bits a form fixes can rule it out. A form that leaves a dispatched
                    // bit open goes into the branches for both values, in unchanged order.
                    if (((bv ^ fv) & fm) == 0) sub.push_back(f);
                }
                child[idx] = build(sub, used | (uint32_t(bestMask) << (8 * bestByte)));
                nonEmpty += child[idx] != 0;
            }
            // The node is filled in only after all its children are built. The children append to
            // the same keys and slots arrays, so taking first any earlier would mix their entries
            // into this node's run.
            DisNode d{};
            d.shift = static_cast<uint8_t>(8 * bestByte + low);
            d.mask = uint32_t(bestMask) >> low;
            // A table with at most a quarter of its entries in use is stored as index and child
            // pairs. With 256 entries, up to 64 used ones give a key node and 65 give an indexed
            // one. The pairs come out in rising index order.
            if (size >= 16 && 4 * nonEmpty <= size) {
                d.kind = DN_KEYS;
                d.first = static_cast<uint32_t>(t->keys.size());
                for (uint32_t idx = 0; idx < size; idx++) {
                    if (child[idx] != 0) t->keys.push_back(DisKey{idx, child[idx]});
                }
                d.count = static_cast<uint32_t>(t->keys.size()) - d.first;
            } else {
                d.kind = DN_INDEX;
                d.first = static_cast<uint32_t>(t->slots.size());
                d.count = size;
                t->slots.insert(t->slots.end(), child.begin(), child.end());
            }
            node = new_node(d);
        }
        memo.emplace(forms, node);
        return node;
    }

    // Follows the program from pc to its end command, through jumps into other programs' tails.
    // Commands already turned into lookups take the default case and count as pure, which holds
    // because make_lookups converts only pure groups.
    bool program_pure(uint32_t pc) {
        for (;;) {
            const DisOp &op = t->ops[pc];
            switch (op.kind) {
            case DO_OPERAND:
                if (!dis563xx_writer_is_name(op.writer)) return false;
                pc++;
                break;
            case DO_NESTED:
                // op.b holds a tree node by now, so the group number has to come from opGroup.
                if (!group_pure(opGroup[pc])) return false;
                pc++;
                break;
            case DO_JUMP:
                pc = op.a;
                break;
            case DO_RESERVED:
            case DO_END:
                return true;
            default:
                pc++;
                break;
            }
        }
    }

    // A pure group's text depends on the value it decodes alone: its forms
    // write names only and nest pure groups only. A group that nests itself,
    // directly or not, is not pure (how deep it goes decides its text).
    bool group_pure(uint32_t g) {
        // State 2 means this group is still being examined further up the call chain, so it has
        // been reached through itself. Answering false here also stops the recursion.
        if (pureState[g] == 2) return false;
        if (pureState[g] >= 0) return pureState[g] == 1;
        pureState[g] = 2;
        bool pure = true;
        for (uint32_t f : groupForms[g])
            pure = pure && program_pure(t->forms[f].program);
        // A value that the group's own forms do not match goes on to the fallback, whose text must
        // then be pure too.
        if (pure && fallbackOf[g] >= 0) pure = group_pure(static_cast<uint32_t>(fallbackOf[g]));
        pureState[g] = pure ? 1 : 0;
        return pure;
    }

    // Nested decodings of a pure group on a value of at most 8 bits (no
    // constant in its fields) become lookups of texts decoded here, one per
    // value, shared by the commands that decode the same group on values of
    // the same width.
    void make_lookups() {
        // Maps a group and width to the index of its first text in t->texts.
        std::map<std::pair<uint32_t, int>, uint32_t> made;
        std::vector<DisText> texts;
        std::string chars;
        char text[1024];
        for (size_t i = 0; i < t->ops.size(); i++) {
            DisOp &op = t->ops[i];
            // The limit of 8 bits keeps one set to at most 256 texts.
            if (op.kind != DO_NESTED || op.width > 8 || !group_pure(opGroup[i])) continue;
            bool constant = false;
            for (unsigned k = 0; k < op.nfields; k++)
                constant = constant || t->fields[op.a + k].mask == 0;
            if (constant) continue;
            auto key = std::make_pair(opGroup[i], static_cast<int>(op.width));
            auto it = made.find(key);
            if (it == made.end()) {
                // Texts and characters are gathered aside and reach the table only when every
                // value fits, so a group given up halfway leaves nothing behind in it.
                texts.clear();
                chars.clear();
                bool fits = true;
                for (uint32_t v = 0; v < (uint32_t(1) << op.width) && fits; v++) {
                    int len = dis563xx_nested(t, op.b, v, text, sizeof text);
                    // A length of 1023 fills the buffer and may be a cut text, so it does not
                    // count as fitting.
                    fits = len < static_cast<int>(sizeof text) - 1;
                    // The offset is already the final one: chars is appended to the end of
                    // t->chars below, and that pool does not grow in between.
                    uint32_t at = static_cast<uint32_t>(t->chars.size() + chars.size());
                    // The length is stored as it came, so a value without text keeps its zero or
                    // negative result and adds no characters.
                    texts.push_back(DisText{at, len});
                    if (len > 0) chars.append(text, static_cast<size_t>(len));
                }
                if (!fits) continue; // too long to be sure of: decoded when met
                it = made.emplace(key, static_cast<uint32_t>(t->texts.size())).first;
                t->texts.insert(t->texts.end(), texts.begin(), texts.end());
                t->chars += chars;
                t->chars.append(kDisPad, '\0');
            }
            // Changed last, since the decoding above needs op.b as a tree node. From here op.b is
            // the index of the text for value 0, and the text for value v lies v entries further
            // on. The field pieces stay in place to extract the value.
            op.kind = DO_LOOKUP;
            op.b = it->second;
        }
    }

    // The order of the stages matters: rows fill the groups, then the trees are built, then
    // fallbacks and nested commands are tied to the finished roots, and only then can make_lookups
    // decode with the table.
    void compile(const Dis563Row *rows, int nrows, const Dis563Group *groups, int ngroups) {
        t->nodes.push_back(DisNode{}); // offset 0: no match
        // The instruction words must be group 0, because roots[0] becomes the root of the table.
        group("", true);
        std::vector<std::string> fallback;
        for (int i = 0; i < ngroups; i++) {
            if (groups[i].name == nullptr || groups[i].fallback == nullptr)
                fail("group %d has no name or fallback", i);
            uint32_t g = group(groups[i].name, true);
            fallback.resize(groupNames.size());
            // Only the name is kept here, as the fallback may be a group that is not known yet. An
            // empty name counts as no fallback.
            fallback[g] = groups[i].fallback;
        }
        for (int i = 0; i < nrows; i++) {
            const Dis563Row &r = rows[i];
            if (r.pattern == nullptr || r.text == nullptr) fail("row %d is empty", i);
            try {
                add_row(group(r.group ? r.group : "", true), r.pattern, r.text);
            } catch (BuildError &e) {
                // Raises the error again with the row's number and pattern, which the inner
                // functions do not know.
                fail("row %d (%s): %s", i, r.pattern, e.text.c_str());
            }
        }
        fallback.resize(groupNames.size());
        std::vector<uint32_t> roots(groupNames.size(), 0);
        for (size_t g = 0; g < groupNames.size(); g++) {
            // A group with a fallback gets one flat list, so there is a single node on which to
            // set next. Roots from build may be shared through memo, and a next set there would
            // leak into other groups.
            if (!fallback[g].empty())
                roots[g] = list_node(groupForms[g]);
            else
                roots[g] = build(groupForms[g], 0);
            // Catches a group that is named in a text but has no rows. One that has a fallback
            // passes, since its empty list simply goes on to the next node.
            if (roots[g] == 0) fail("group \"%s\" has no forms", groupNames[g].c_str());
        }
        fallbackOf.assign(groupNames.size(), -1);
        for (size_t g = 0; g < groupNames.size(); g++) {
            if (fallback[g].empty()) continue;
            uint32_t next = group(fallback[g], false);
            fallbackOf[g] = static_cast<int>(next);
            // Needs the roots of all groups, so it cannot be done in the loop above. If the
            // fallback group has its own fallback, the chain continues through that one's next.
            t->nodes[roots[g]].next = roots[next];
        }
        opGroup.assign(t->ops.size(), 0);
        for (size_t i = 0; i < t->ops.size(); i++) {
            DisOp &op = t->ops[i];
            if (op.kind != DO_NESTED) continue;
            opGroup[i] = op.b;
            // The op stored a group number because programs are placed before any tree exists.
            op.b = roots[op.b];
        }
        t->root = roots[0];
        // Has to precede make_lookups, which already decodes with this table. That function adds
        // the same padding again after its own characters, so the pool ends in kDisPad zero bytes
        // either way.
        t->chars.append(kDisPad, '\0');
        pureState.assign(groupNames.size(), -1);
        make_lookups();
    }
};

} // namespace

// Until the end the table is held by the unique_ptr, so a failed compilation frees whatever was
// built. On success err becomes an empty string and the caller owns the table. Only BuildError is
// caught; an exception such as a failed allocation passes through to the caller.
Dis563Table *dis563xx_compile(const Dis563Row *rows, int nrows, const Dis563Group *groups,
                              int ngroups, char *err, int errsize) {
    auto table = std::make_unique<Dis563Table>();
    Compiler c;
    c.t = table.get();
    try {
        c.compile(rows, nrows, groups, ngroups);
    } catch (BuildError &e) {
        if (err != nullptr && errsize > 0)
            snprintf(err, static_cast<size_t>(errsize), "%s", e.text.c_str());
        return nullptr;
    }
    if (err != nullptr && errsize > 0) err[0] = 0;
    return table.release();
}

void dis563xx_release(Dis563Table *table) {
    // A null table is allowed, as delete does nothing with it.
    delete table;
}

void dis563xx_stats(const Dis563Table *table, Dis563Stats *stats) {
    *stats = Dis563Stats{};
    // A null table leaves all the counts at zero.
    if (table == nullptr) return;
    stats->forms = static_cast<int>(table->forms.size());
    stats->jumps = table->jumps;
    for (const DisOp &op : table->ops)
        stats->lookups += op.kind == DO_LOOKUP;
    // Node 0 is the no-match entry and belongs to no kind, so counting starts at 1.
    for (size_t i = 1; i < table->nodes.size(); i++) {
        const DisNode &n = table->nodes[i];
        switch (n.kind) {
        case DN_LIST:
            stats->lists++;
            stats->chained += n.next != 0;
            break;
        case DN_INDEX:
            stats->indexed++;
            break;
        case DN_KEYS:
            stats->keyed++;
            break;
        }
    }
}
