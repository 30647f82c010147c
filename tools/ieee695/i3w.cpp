// IEEE-695 fixture writer: byte-level encoders, one function per record
// kind, and the layout of a whole absolute file from a program description
// (header with the part offsets, sections, public names, debug blocks with
// their true sizes, load data, trailer, module end).
#include "tools/ieee695/i3w.h"

#include <cstdio>

namespace {

// Lead bytes of the records. They all lie at 0xE0 or above, clear of the number forms (up to
// 0x84), the letters (0xC1-0xDA) and the string escapes 0xDE and 0xDF, so a lead byte can't be
// taken for the start of one of those.
enum : uint8_t {
    MB = 0xE0, ME = 0xE1, AS = 0xE2, SB = 0xE5, ST = 0xE6, SA = 0xE7, NI = 0xE8,
    AD = 0xEC, LD = 0xED, NN = 0xF0, AT = 0xF1, TY = 0xF2, RE = 0xF7, BB = 0xF8, BE = 0xF9,
};

// No tag marks a field as text or number: the number 1 and the length of a one-character string
// are both the byte 0x01. The order of the fields is therefore part of each record's format.
void PutFields(I3wBytes &out, const std::vector<I3wField> &fields)
{
    for (const I3wField &f : fields) {
        if (f.isString)
            i3w_str(out, f.str);
        else
            i3w_num(out, f.num);
    }
}

}  // namespace

// --- Byte level --------------------------------------------------------------

void i3w_num(I3wBytes &out, uint32_t value)
{
    // 0x80 and up are taken by the width bytes, so a value stands alone only to 0x7F; 0x80 itself
    // becomes 0x81 0x80.
    if (value < 0x80) {
        out.push_back((uint8_t)value);
        return;
    }
    int width = value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFF ? 3 : 4;
    i3w_num_fixed(out, value, width);
}

// The high byte goes first, whatever byte order the AD record names. A value too wide for width
// loses its high bytes: 0x1234 in width 1 gives 0x81 0x34.
void i3w_num_fixed(I3wBytes &out, uint32_t value, int width)
{
    out.push_back((uint8_t)(0x80 + width));
    for (int i = width - 1; i >= 0; i--)
        out.push_back((uint8_t)(value >> (8 * i)));
}

void i3w_omitted(I3wBytes &out)
{
    out.push_back(0x80);
}

void i3w_str(I3wBytes &out, const std::string &text)
{
    size_t n = text.size();
    if (n < 0x80) {
        out.push_back((uint8_t)n);
    } else if (n <= 0xFF) {
        out.push_back(0xDE);
        out.push_back((uint8_t)n);
    } else {
        // Two length bytes, high first: 300 is 0x012C and gives 0xDF 0x01 0x2C. The text must not
        // exceed 65535 bytes, the most they can hold.
        out.push_back(0xDF);
        out.push_back((uint8_t)(n >> 8));
        out.push_back((uint8_t)n);
    }
    out.insert(out.end(), text.begin(), text.end());
}

void i3w_letter(I3wBytes &out, char letter)
{
    out.push_back((uint8_t)(0x80 + (unsigned char)letter));
}

void i3w_bytes(I3wBytes &out, const I3wBytes &more)
{
    out.insert(out.end(), more.begin(), more.end());
}

I3wExpr i3w_expr_num(uint32_t value)
{
    return {{2, value}};
}

I3wExpr i3w_expr_section(uint32_t section)
{
    return {{1, 'L'}, {2, section}};
}

// Operands come before the operator: section 1 plus 0x10 is written as 0xCC 0x01 0x10 0xA5.
I3wExpr i3w_expr_section_plus(uint32_t section, uint32_t offset)
{
    return {{1, 'L'}, {2, section}, {2, offset}, {3, 0xA5}};
}

void i3w_expr(I3wBytes &out, const I3wExpr &expr)
{
    for (const I3wItem &item : expr) {
        if (item.kind == 1)
            i3w_letter(out, (char)item.value);
        else if (item.kind == 2)
            i3w_num(out, item.value);
        else
            out.push_back((uint8_t)item.value);
    }
}

// --- Records -----------------------------------------------------------------

void i3w_mb(I3wBytes &out, const std::string &processor, const std::string &module)
{
    out.push_back(MB);
    i3w_str(out, processor);
    i3w_str(out, module);
}

void i3w_ad(I3wBytes &out, uint32_t bitsPerUnit, uint32_t unitsPerAddress, char byteOrder)
{
    out.push_back(AD);
    i3w_num(out, bitsPerUnit);
    i3w_num(out, unitsPerAddress);
    if (byteOrder)
        i3w_letter(out, byteOrder);
}

// The fixed-width offset keeps the record at eight bytes for each part number below 0x80.
// i3w_write counts on that when it places the first part.
void i3w_asw(I3wBytes &out, uint32_t part, uint32_t offset)
{
    out.push_back(AS);
    i3w_letter(out, 'W');
    i3w_num(out, part);
    i3w_num_fixed(out, offset, 4);
}

void i3w_st(I3wBytes &out, uint32_t index, const std::string &type, const std::string &name, int space)
{
    out.push_back(ST);
    i3w_num(out, index);
    for (char c : type)
        i3w_letter(out, c);
    i3w_str(out, name);
    if (space >= 0)
        i3w_num(out, (uint32_t)space);
}

void i3w_sa(I3wBytes &out, uint32_t index, uint32_t align, uint32_t page)
{
    out.push_back(SA);
    i3w_num(out, index);
    i3w_num(out, align);
    i3w_num(out, page);
}

void i3w_as_num(I3wBytes &out, char letter, uint32_t index, uint32_t value)
{
    out.push_back(AS);
    i3w_letter(out, letter);
    i3w_num(out, index);
    i3w_num(out, value);
}

void i3w_as_expr(I3wBytes &out, char letter, uint32_t index, const I3wExpr &expr)
{
    out.push_back(AS);
    i3w_letter(out, letter);
    i3w_num(out, index);
    i3w_expr(out, expr);
}

void i3w_asg(I3wBytes &out, const I3wExpr &expr)
{
    out.push_back(AS);
    i3w_letter(out, 'G');
    out.push_back(0xBE);
    i3w_expr(out, expr);
    out.push_back(0xBF);
}

void i3w_sb(I3wBytes &out, uint32_t section)
{
    out.push_back(SB);
    i3w_num(out, section);
}

// The count is one raw byte, not an encoded number, so the caller has to split longer data first,
// as i3w_write does.
void i3w_ld(I3wBytes &out, const I3wBytes &data)
{
    out.push_back(LD);
    out.push_back((uint8_t)data.size());
    i3w_bytes(out, data);
}

void i3w_re(I3wBytes &out, const I3wExpr &count)
{
    out.push_back(RE);
    i3w_expr(out, count);
}

void i3w_name(I3wBytes &out, uint8_t code, uint32_t index, const std::string &name)
{
    out.push_back(code);
    i3w_num(out, index);
    i3w_str(out, name);
}

void i3w_at(I3wBytes &out, char selector, uint32_t index, uint32_t type, uint32_t attr,
            const std::vector<uint32_t> &args)
{
    out.push_back(AT);
    i3w_letter(out, selector);
    i3w_num(out, index);
    i3w_num(out, type);
    i3w_num(out, attr);
    for (uint32_t a : args)
        i3w_num(out, a);
}

I3wField i3w_f(uint32_t num)
{
    return {false, num, {}};
}

I3wField i3w_f(const std::string &str)
{
    return {true, 0, str};
}

void i3w_ty(I3wBytes &out, uint32_t typeIndex, uint32_t nameIndex, char letter,
            const std::vector<I3wField> &fields)
{
    out.push_back(TY);
    i3w_num(out, typeIndex);
    i3w_letter(out, 'N');
    i3w_num(out, nameIndex);
    i3w_num(out, (uint32_t)(unsigned char)letter);
    PutFields(out, fields);
}

// size takes five bytes whatever its value, so Emitter can write 0 first and overwrite it later
// without moving what stands behind it.
void i3w_bb(I3wBytes &out, uint32_t type, uint32_t size, const std::vector<I3wField> &fields,
            const I3wExpr *expr)
{
    out.push_back(BB);
    i3w_num(out, type);
    i3w_num_fixed(out, size, 4);
    PutFields(out, fields);
    if (expr)
        i3w_expr(out, *expr);
}

void i3w_be(I3wBytes &out, const I3wExpr *expr)
{
    out.push_back(BE);
    if (expr)
        i3w_expr(out, *expr);
}

void i3w_me(I3wBytes &out)
{
    out.push_back(ME);
}

void i3w_sequence(I3wBytes &out, uint32_t index, const I3wSequence &seq)
{
    i3w_at(out, 'N', index, 0, seq.attr, {seq.kind, seq.count});
    // Each value takes a pair of records numbered from 1. A lifetime with its four values thus
    // becomes one heading and four pairs, nine records in all.
    for (size_t i = 0; i < seq.values.size(); i++) {
        i3w_at(out, 'N', index, 0, seq.attr, {seq.kind, (uint32_t)i + 1});
        i3w_as_expr(out, 'N', index, i3w_expr_num(seq.values[i]));
    }
}

I3wSequence i3w_seq_lifetime(uint32_t address, uint32_t kind, uint32_t location, uint32_t space)
{
    return {63, 70, 4, {address, kind, location, space}};
}

// The offset is cut to 16 bits in two's complement: -2 is stored as 0xFFFE.
I3wSequence i3w_seq_stack_delta(uint32_t address, int32_t offset, uint32_t kind)
{
    return {64, 51, 3, {address, (uint32_t)offset & 0xFFFF, kind}};
}

I3wSequence i3w_seq_stack_location(uint32_t reg, uint32_t space)
{
    return {64, 52, 2, {reg, space}};
}

I3wSequence i3w_seq_vfp(uint32_t address)
{
    return {62, 71, 1, {address}};
}

// --- Types ---------------------------------------------------------------------

I3wType i3w_type_struct(uint32_t index, const std::string &name, uint32_t size,
                        const std::vector<I3wMember> &members, char letter)
{
    // The size leads, then each member's name, type and offset; only the letter G adds a bit size.
    // The struct point gives 2, "x", 0x10, 0, "y", 0x10, 1, with no member count.
    I3wType t{index, name, letter, {i3w_f(size)}};
    for (const I3wMember &m : members) {
        t.fields.push_back(i3w_f(m.name));
        t.fields.push_back(i3w_f(m.type));
        t.fields.push_back(i3w_f(m.offset));
        if (letter == 'G')
            t.fields.push_back(i3w_f(m.bits));
    }
    return t;
}

I3wType i3w_type_enum(uint32_t index, const std::string &name,
                      const std::vector<std::pair<std::string, uint32_t>> &members)
{
    I3wType t{index, name, 'N', {}};
    for (const auto &m : members) {
        t.fields.push_back(i3w_f(m.first));
        t.fields.push_back(i3w_f(m.second));
    }
    return t;
}

I3wType i3w_type_array(uint32_t index, uint32_t element, uint32_t highest)
{
    return {index, "", 'Z', {i3w_f(element), i3w_f(highest)}};
}

I3wType i3w_type_pointer(uint32_t index, uint32_t target, bool far)
{
    return {index, "", far ? 'P' : 'O', {i3w_f(target)}};
}

I3wType i3w_type_typedef(uint32_t index, const std::string &name, uint32_t target)
{
    return {index, name, 'T', {i3w_f(target)}};
}

I3wType i3w_type_function(uint32_t index, uint32_t returns, uint32_t params)
{
    return {index, "", 'X', {i3w_f(0), i3w_f(returns), i3w_f(params)}};
}

// --- Layout ----------------------------------------------------------------------

namespace {

// Writes the debug information of one file, numbering names in order.
struct Emitter {
    // One counter runs through the extension part and all modules, so an index names one thing in
    // the debug data. The first is 32, or 0x20.
    uint32_t nextName = 32;
    bool blockSizes = true;

    uint32_t Name(I3wBytes &out, const std::string &name)
    {
        uint32_t idx = nextName++;
        i3w_name(out, NN, idx, name);
        return idx;
    }

    // A block: BB header with its size patched in once its BE is written.
    size_t Open(I3wBytes &out, uint32_t type, const std::vector<I3wField> &fields, const I3wExpr *expr = nullptr)
    {
        // This position is the handle that Close needs. Until then out may only grow at its end,
        // or the size would be patched into the wrong bytes.
        size_t at = out.size();
        i3w_bb(out, type, 0, fields, expr);
        return at;
    }
    // Blocks close from the inside out. The size runs from the BB byte through the BE and its
    // expression: a block from 0x7D up to 0xB1 gets 0x34.
    void Close(I3wBytes &out, size_t at, const I3wExpr *expr = nullptr)
    {
        i3w_be(out, expr);
        if (!blockSizes)
            return;
        uint32_t size = (uint32_t)(out.size() - at);
        // BB, type (one byte below 0x80), then 0x84 and the four size bytes.
        for (int i = 0; i < 4; i++)
            out[at + 3 + i] = (uint8_t)(size >> (8 * (3 - i)));
    }

    void Var(I3wBytes &out, const I3wVar &var)
    {
        // This has to come before the call to Name, which would use up an index and leave the
        // sequence attached to a new name instead of the variable before it.
        if (var.kind == I3W_SEQUENCE) {
            // About the name written last (none yet: the first index).
            i3w_sequence(out, nextName > 32 ? nextName - 1 : 32, var.seq);
            return;
        }
        uint32_t idx = Name(out, var.name);
        switch (var.kind) {
        case I3W_GLOBAL:
        case I3W_STATIC:
            i3w_at(out, 'N', idx, var.type, var.kind == I3W_GLOBAL ? 8 : 3, {var.space});
            i3w_as_expr(out, 'N', idx, i3w_expr_num(var.value));
            break;
        // Locals and registers have no ASN: the offset or register number travels as the ATN's
        // argument.
        case I3W_LOCAL:
            i3w_at(out, 'N', idx, var.type, 1, {var.value});
            break;
        case I3W_REGISTER:
            i3w_at(out, 'N', idx, var.type, 2, {var.value});
            break;
        case I3W_LABEL:
            i3w_at(out, 'N', idx, var.type, 19, {var.space, var.global});
            i3w_as_expr(out, 'N', idx, i3w_expr_num(var.value));
            break;
        // A constant has no address, so its value goes into the ATN and no ASN follows, unlike a
        // label.
        case I3W_CONSTANT:
            i3w_at(out, 'N', idx, var.type, 16, {var.space, var.global, var.value});
            break;
        case I3W_SEQUENCE:
            break;
        }
        // The mark reuses the variable's index, so it must follow that variable's own records.
        if (var.parameter)
            i3w_at(out, 'N', idx, 0, 63, {59, 0});
    }

    void Function(I3wBytes &out, const I3wFunction &fn)
    {
        I3wExpr start = i3w_expr_num(fn.start);
        size_t at = Open(out, fn.local ? 6 : 4, {i3w_f(fn.name), i3w_f(fn.frame), i3w_f(fn.type)}, &start);
        for (const I3wVar &var : fn.vars)
            Var(out, var);
        // Nested blocks come after the variables and close before this function's BE, so its size
        // includes theirs.
        for (const I3wFunction &inner : fn.nested)
            Function(out, inner);
        I3wExpr last = i3w_expr_num(fn.last);
        Close(out, at, &last);
    }

    void Lines(I3wBytes &out, const I3wLines &block)
    {
        size_t at = Open(out, 5, {i3w_f(block.file)});
        for (const I3wLine &line : block.lines) {
            // A line has no name of its own, but its ATN and ASN need a shared index, so an empty
            // name is written to get one.
            uint32_t idx = Name(out, "");
            i3w_at(out, 'N', idx, 0, 7, {(uint32_t)line.line, (uint32_t)line.column});
            i3w_as_expr(out, 'N', idx, i3w_expr_num(line.address));
        }
        // In a block with lines, the name written last is now that of its last line, so these
        // records carry its index; the nested blocks below would move it on.
        for (const I3wSequence &seq : block.sequences)
            i3w_sequence(out, nextName > 32 ? nextName - 1 : 32, seq);
        for (const I3wLines &inner : block.nested)
            Lines(out, inner);
        Close(out, at);
    }

    void Module(I3wBytes &out, const I3wModule &mod)
    {
        // An assembler module writes only its labels, sections and raw bytes; types, variables,
        // functions and lines set on it are ignored.
        if (mod.assembler) {
            size_t at = Open(out, 10, {i3w_f(mod.name)});
            for (const I3wVar &label : mod.labels)
                Var(out, label);
            for (const I3wAsmSection &sec : mod.sections) {
                I3wExpr start = i3w_expr_num(sec.start);
                size_t s = Open(out, 11, {i3w_f(sec.name), i3w_f(sec.kind), i3w_f(sec.section)}, &start);
                // The closing number here is the section's size, where a function's BE holds its
                // last address.
                I3wExpr size = i3w_expr_num(sec.size);
                Close(out, s, &size);
            }
            Close(out, at);
            i3w_bytes(out, mod.raw);
            return;
        }
        if (mod.typesBlock) {
            size_t at = Open(out, 1, {i3w_f(mod.name)});
            for (const I3wType &type : mod.types) {
                uint32_t idx = Name(out, type.name);
                i3w_ty(out, type.index, idx, type.letter, type.fields);
            }
            Close(out, at);
        }
        if (mod.codeBlock) {
            size_t at = Open(out, 3, {i3w_f(mod.name)});
            for (const I3wVar &var : mod.vars)
                Var(out, var);
            for (const I3wFunction &fn : mod.functions)
                Function(out, fn);
            Close(out, at);
        }
        for (const I3wLines &block : mod.lines)
            Lines(out, block);
        i3w_bytes(out, mod.raw);
    }
};

}  // namespace

I3wBytes i3w_write(const I3wProgram &p)
{
    // The parts are built apart because the offset table in front needs their sizes first.
    // Indices: 0 extension, 2 sections, 3 public names, 4 debug blocks, 5 load data, 6 trailer, 7
    // module end; part 1 gets only raw bytes.
    I3wBytes part[8];
    Emitter em;
    em.blockSizes = p.blockSizes;

    if (p.caseMode) {
        uint32_t idx = em.Name(part[0], "");
        i3w_at(part[0], 'N', idx, 0, 39, {(uint32_t)p.caseMode});
    }
    for (const I3wSection &s : p.sections) {
        i3w_st(part[2], s.index, s.type, s.name, s.type == "AS" ? s.space : -1);
        i3w_as_num(part[2], 'S', s.index, s.size);
        i3w_as_num(part[2], 'L', s.index, s.base);
    }
    uint32_t nextPublic = 32;
    for (const I3wPublic &pub : p.publics) {
        uint32_t idx = nextPublic++;
        i3w_name(part[3], NI, idx, pub.name);
        i3w_at(part[3], 'I', idx, pub.type, pub.attr, pub.args);
        // Attributes 8 and 19 have an address and put it in an ASI; another attribute, such as 16,
        // must carry its value in args.
        if (pub.attr == 8 || pub.attr == 19)
            i3w_as_expr(part[3], 'I', idx, i3w_expr_num(pub.value));
    }
    for (const I3wModule &mod : p.modules)
        em.Module(part[4], mod);
    for (const I3wLoad &load : p.loads) {
        i3w_sb(part[5], load.section);
        i3w_as_expr(part[5], 'P', load.section, i3w_expr_num(load.address));
        // A repeat of 0 writes no RE. Otherwise RE stands once, ahead of the first LD, however
        // many LD records follow.
        if (load.repeat)
            i3w_re(part[5], i3w_expr_num(load.repeat));
        // 126 is 42 words of three bytes, so with 24-bit units no word is split; 300 bytes give
        // 126, 126 and 48. Empty bytes write no LD.
        for (size_t at = 0; at < load.bytes.size(); at += 126) {
            size_t n = load.bytes.size() - at < 126 ? load.bytes.size() - at : 126;
            i3w_ld(part[5], I3wBytes(load.bytes.begin() + (long)at, load.bytes.begin() + (long)(at + n)));
        }
    }
    if (p.hasEntry)
        i3w_asg(part[6], i3w_expr_num(p.entry));
    i3w_me(part[7]);
    // Raw bytes must be added before the offsets are computed. In part 7 they land after the ME
    // byte.
    for (int i = 0; i < 8; i++)
        i3w_bytes(part[i], p.raw[i]);

    I3wBytes head;
    i3w_mb(head, p.processor, p.module);
    i3w_ad(head, p.bitsPerUnit, p.unitsPerAddress, p.byteOrder);
    // Eight ASW records of eight bytes each follow.
    uint32_t start[8];
    uint32_t at = (uint32_t)head.size() + 8 * 8;
    for (int i = 0; i < 8; i++) {
        start[i] = at;
        at += (uint32_t)part[i].size();
    }
    // An empty part shares the offset of the part after it; the trailer is
    // absent (0) without an entry point.
    for (int i = 0; i < 8; i++) {
        uint32_t off = start[i];
        // Only the table entry becomes 0; bytes the part holds are still written below and still
        // shift the parts behind it.
        if ((i == 6 && !p.hasEntry) || p.omitPart[i])
            off = 0;
        i3w_asw(head, (uint32_t)i, off);
    }
    I3wBytes file = head;
    for (int i = 0; i < 8; i++)
        i3w_bytes(file, part[i]);
    return file;
}

bool i3w_save(const std::string &path, const I3wBytes &bytes)
{
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and because buffered
    // data may fail only at this point. A failed save can leave a partial file behind.
    return fclose(fp) == 0 && ok;
}

// The tests compare this program's bytes at fixed offsets, so a change of name length or order
// here moves them.
I3wProgram i3w_least_program()
{
    I3wProgram p;
    p.processor = "DSP56300";
    p.module = "demo";
    p.sections = {{1, ".code", "AS", 1, 0x100, 0x200}, {2, ".data", "AS", 2, 0x10, 0x10}};
    I3wModule m;
    m.name = "demo.c";
    m.types = {i3w_type_struct(0x100, "point", 2, {{"x", 0x10, 0}, {"y", 0x10, 1}}),
               i3w_type_function(0x101, 0x10, 0)};
    m.vars = {{I3W_GLOBAL, "g_pt", 0x100, 2, 0x10}};
    I3wFunction main;
    main.name = "main";
    main.type = 0x101;
    main.start = 0x100;
    main.last = 0x105;
    m.functions = {main};
    m.lines = {{"demo.c", {{3, 0, 0x100}, {4, 0, 0x102}, {5, 0, 0x104}}, {}}};
    p.modules = {m};
    I3wBytes code;
    // Six three-byte words fill addresses 0x100 to 0x105, which matches the last address given to
    // main.
    for (int w = 0; w < 6; w++) {
        code.push_back(0x0C);
        code.push_back(0x00);
        code.push_back((uint8_t)w);
    }
    p.loads = {{1, 0x100, code}, {2, 0x10, {0, 0, 1, 0, 0, 2}}};
    p.hasEntry = true;
    p.entry = 0x100;
    return p;
}
