// Disassembler front end (see disfe.h). Every decoding first withdraws the
// breakpoints at the address so that target memory shows the program's own
// words; the words the decoder reads are kept for the line's hexadecimal
// column, so that a line costs one instrument read per instruction word.
#include "cpu/disfe.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "instrument/mem.h"
#include "record/process.h"
#include "support/output.h"
#include "target/dis563xx.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "cpu/hooks.h"

// Turns the instruction at a target address into text and tells calls and returns apart.
// PrintInstruction, FAtCall and CpuIsFunctionExitPoint go through Decode, whose decoder calls back
// into get_mau for words and repr_int for operands. The words land in the shared vcap, where
// PrintInstruction picks them up through Word, so they must be used before the next Decode clears
// them. The text then goes through SymbolizeMemOperands, which asks a hook and after it
// qpk_actosym for names. The module's own disassembler reaches qpk_actosym too, once
// initDisassembler has registered it.
int o_symbols = 0;
int o_mixedasm = 1;
int o_asmhex = 1;
int vcbInst;

namespace {

// The words read while an instruction is decoded.
struct WordCapture {
    // True only while Decode runs the decoder; get_mau calls at other times leave the captured
    // words alone.
    bool on;
    // Tells a captured word from one the decoder never asked for, as zero is itself a valid word.
    bool have[2];
    uint32_t word[2];
} vcap;

// Labels longer than their column are not shortened by the padding formats, hence the large
// reserve; Append cuts whatever still does not fit.
enum { CB_LINE = CB_INST_TEXT + 64 + 1024 };

// Clamped to 1..8 because callers start at byte 8 - WordLen() of an eight-byte value; a larger
// length would index before the array.
int WordLen()
{
    int wl = get_word_len_in_bytes();
    return wl < 1 ? 1 : wl > 8 ? 8 : wl;
}

void Withdraw(ADRT adr)
{
    // Without a process there is no breakpoint administration to consult, so nothing is withdrawn.
    if (v)
        cpu_hooks.withdraw_breakpoints_at_address(v->bpAdmin, address_tFADRT(adr));
}

// Decodes the instruction at adr into text; its length, 0 for an undefined
// opcode.
int Decode(ADRT adr, DiAddrT *d, char *text)
{
    // Must precede the decoder's first read, or a breakpoint's word would be decoded in place of
    // the program's.
    Withdraw(adr);
    *d = DiAddrTFADRT(adr);
    int mau = MauSizeFMemSpace((int)d->dnMemSpace);
    text[0] = '\0';
    // Forgets the previous instruction's words; otherwise Word could hand them out for this
    // address.
    vcap = WordCapture{};
    vcap.on = true;
    int n;
    try {
        n = disassemble_dsp563xx(text, CB_INST_TEXT, d, mau, get_mau, repr_int, 0);
    } catch (...) {
        // Capturing has to end on this path as well, or later get_mau calls would overwrite the
        // words.
        vcap.on = false;
        throw;
    }
    vcap.on = false;
    return n;
}

// Falls back to a fresh target read for a word that was not captured; with capturing off, that
// read is not recorded.
uint32_t Word(DiAddrT *d, int i)
{
    if (i < 2 && vcap.have[i])
        return vcap.word[i];
    return get_mau(d, i);
}

// Appends to a line buffer, cut at its end.
void Append(char *line, size_t size, size_t *len, const char *fmt, ...) QPK_PRINTF(4, 5);
// Keeps *len at size - 1 or below, so the text stays terminated and further calls on a full line
// do nothing. With size 10, *len 7 and a 5-character piece, two characters fit and *len becomes 9.
void Append(char *line, size_t size, size_t *len, const char *fmt, ...)
{
    if (*len >= size - 1)
        return;
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(line + *len, size - *len, fmt, ap);
    va_end(ap);
    if (n > 0)
        *len += (size_t)n < size - *len ? (size_t)n : size - 1 - *len;
}

// Lower case only, which is how repr_int writes its digits; an upper-case letter ends the number.
bool HexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The module's memory-space text at the start of buf; answers the end of it.
char *SpaceText(char *buf, int len, int space)
{
    const char *t = wrap_space_to_str(buf, space);
    // The text may come back in buf itself or elsewhere. Only the second case is copied, since
    // snprintf must not read from its own destination.
    if (t != buf)
        snprintf(buf, (size_t)len, "%s", t ? t : "");
    return buf + strlen(buf);
}

// Flipping the sign bit and subtracting it again spreads it upwards. For 7 bits, 0x7F becomes 0x3F
// - 0x40 = -1, while 5 becomes 0x45 - 0x40 = 5. Bits above the field are dropped first.
int32_t SignExtend(uint32_t value, int bits)
{
    uint32_t m = UINT32_C(1) << (bits - 1);
    value &= (m << 1) - 1;
    return (int32_t)((value ^ m) - m);
}

// Never answers null: no process and no label both give "", so callers need only test the first
// character.
const char *Label(int local, ADRT instr, ADRT a)
{
    const char *s = !v ? "" : local ? cpu_hooks.local_label_by_address(v, instr, a)
                                    : cpu_hooks.global_label_by_address(v, a);
    return s ? s : "";
}

// Second call-back given to wrap_InitDisasm; it hands its argument straight back.
void *Identity(void *x)
{
    return x;
}

}  // namespace

uint32_t get_mau(DiAddrT *instr, int index)
{
    ADRT a = AdrtAddOffset(ADRTFDiAddrT(*instr), index);
    DiMemValueT unit{};
    GetBlock(a, &unit, 1);
    uint32_t w = 0;
    // The value sits right-aligned with its most significant byte first: a three-byte word
    // occupies b[5] to b[7].
    for (int i = 8 - WordLen(); i < 8; i++)
        w = w << 8 | unit.dvValue.b[i];
    if (vcap.on && index >= 0 && index < 2) {
        vcap.have[index] = true;
        vcap.word[index] = w;
    }
    return w;
}

int repr_int(DiAddrT *instr, DiAddrT *operand, char *text, int len)
{
    if (!text || len <= 0)
        return 1;
    uint32_t space = operand->dnMemSpace;
    // Spaces 0 and 128 bypass the hook, so such operands are written as plain numbers.
    if (space != 0 && space != 128 && cpu_hooks.symbolic_asm_address(instr, operand, text, len))
        return 1;
    const DiUInt8T *b = operand->dvOffset.b;
    uint32_t low = (uint32_t)b[4] << 24 | (uint32_t)b[5] << 16 | (uint32_t)b[6] << 8 | b[7];
    // The sign is taken from the top byte, the magnitude from the low four. An offset of -16 has
    // low bytes 0xFFFFFFF0, which negate to 16 and come out as "$-10".
    bool negative = b[0] == 0xFF;
    int64_t n = (int32_t)low;
    if (negative)
        n = -n;
    // "$" from 10 on either side, the sign, lower-case hexadecimal digits:
    // written backwards, then cut to the buffer. The decoder calls this for
    // every number, so no printf.
    char buf[16];
    char *p = buf + sizeof buf;
    uint32_t u = (uint32_t)n;
    do {
        *--p = "0123456789abcdef"[u & 15];
        u >>= 4;
    } while (u != 0);
    if (negative)
        *--p = '-';
    // Both bounds are needed: a non-negative offset with bit 31 set is negative in n, yet its
    // digits come from u and still want the "$".
    if (n <= -10 || n >= 10)
        *--p = '$';
    size_t k = (size_t)(buf + sizeof buf - p);
    if (k > (size_t)len - 1)
        k = (size_t)len - 1;
    memcpy(text, p, k);
    text[k] = '\0';
    return 1;
}

// Edits the text in place, left to right. Each pass either stops or moves pos forward, so the loop
// ends even when a substituted name contains ":$" itself.
void SymbolizeMemOperands(char *text, int size, DiAddrT *instr)
{
    if (!text || size <= 0)
        return;
    size_t pos = 0;
    for (;;) {
        size_t length = strlen(text);
        if (pos >= length)
            return;
        char *colon = strstr(text + pos, ":$");
        if (!colon)
            return;
        // A colon at the very start has no space letter before it; stepping past it also keeps
        // colon - 1 inside the text.
        if (colon == text) {
            pos = 1;
            continue;
        }
        size_t at = (size_t)(colon - 1 - text);
        int space = 0;
        switch (text[at]) {
        case 'x': case 'X': space = 2; break;
        case 'y': case 'Y': space = 3; break;
        case 'l': case 'L': space = 4; break;
        }
        const char *digits = colon + 2;
        size_t nd = 0;
        while (HexDigit(digits[nd]))
            nd++;
        // Not a memory operand: the letter names no known space, or no digit follows the "$".
        if (!space || nd == 0) {
            pos = (size_t)(colon - text) + 2;
            continue;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < nd; i++)
            value = value << 4 | (uint32_t)(isdigit((unsigned char)digits[i]) ? digits[i] - '0' : digits[i] - 'a' + 10);
        ADRT a = AdrtFMemSpaceOffset(space, value);
        DiAddrT operand = DiAddrTFADRT(a);
        char sym[CB_SYM_OPERAND];
        sym[0] = '\0';
        int got = cpu_hooks.symbolic_asm_address(instr, &operand, sym, (int)sizeof sym);
        // The hook has first say; the fallback runs without prefix flags, and bit -1 says that no
        // single bit is meant.
        if (!got)
            got = qpk_actosym(sym, (int)sizeof sym, ADRTFDiAddrT(*instr), space, 0, 6, 0, a, -1);
        if (got && sym[0]) {
            // The symbol and the rest of the text, as far as the buffer holds.
            char tail[CB_INST_TEXT];
            // The rest is copied out first because a name longer than the operand would overwrite
            // it.
            snprintf(tail, sizeof tail, "%s", digits + nd);
            size_t room = (size_t)size - 1 - at;
            size_t ns = strlen(sym) < room ? strlen(sym) : room;
            memcpy(text + at, sym, ns);
            size_t nt = strlen(tail) < room - ns ? strlen(tail) : room - ns;
            memcpy(text + at + ns, tail, nt);
            text[at + ns + nt] = '\0';
        }
        // Three characters cover the letter, colon and dollar sign, so an operand left unchanged
        // is not found again.
        pos = at + 3;
    }
}

void PrintInstruction(const char *label, int fShowWords, ADRT adr)
{
    if (!label)
        label = "";
    DiAddrT d;
    char text[CB_INST_TEXT];
    int n = Decode(adr, &d, text);
    vcbInst = n;
    char line[CB_LINE];
    size_t len = 0;
    line[0] = '\0';
    if (fShowWords) {
        Append(line, sizeof line, &len, "%-11s", label);
        // Seven characters per word: with the 11 label columns, two words fill 25, and a one-word
        // instruction is padded to the same width below.
        for (int i = 0; i < n; i++)
            Append(line, sizeof line, &len, "%06X ", (unsigned)Word(&d, i));
        if (n == 1)
            Append(line, sizeof line, &len, "%s", "       ");
    } else {
        Append(line, sizeof line, &len, "%-25s", label);
    }
    if (n == 0) {
        Append(line, sizeof line, &len, "%s", "** Undefined Opcode **");
        vcbInst = 1;
    } else {
        SymbolizeMemOperands(text, (int)sizeof text, &d);
        Append(line, sizeof line, &len, "%s", text);
    }
    Xprintf("%s", line);
}

int FAtCall(ADRT adr, ADRT *ret)
{
    DiAddrT d;
    char text[CB_INST_TEXT];
    int n = Decode(adr, &d, text);
    vcbInst = n;
    if (n == 0)
        return 0;
    for (char *p = text; *p; p++)
        *p = (char)toupper((unsigned char)*p);
    // Accepts mnemonics beginning with JS or BS, such as JSR, BSR and JSCLR. JSET and BSET share
    // those letters but are no calls, so "SET" right after the first letter rules them out; JSSET
    // has "SSET" there and still counts.
    if ((text[0] == 'J' || text[0] == 'B') && strncmp(text + 1, "SET", 3) != 0 && text[1] == 'S') {
        if (ret)
            *ret = AdrtAddOffset(adr, n);
        return 1;
    }
    return 0;
}

// Tests the raw word without decoding, so vcbInst keeps its value. At most three bytes enter the
// word.
int FAtReturn(ADRT adr, ADRT *next)
{
    Withdraw(adr);
    DiMemValueT unit{};
    GetBlock(adr, &unit, 1);
    uint32_t word = 0;
    for (int i = 8 - WordLen(), k = 0; i < 8 && k < 3; i++, k++)
        word = word << 8 | unit.dvValue.b[i];
    if (is_return_instruction(word)) {
        if (next)
            *next = AdrtAddOffset(adr, 1);
        return 1;
    }
    return 0;
}

int CpuIsFunctionExitPoint(ADRT adr, uint32_t, uint32_t, ADRT *next)
{
    DiAddrT d;
    char text[CB_INST_TEXT];
    int n = Decode(adr, &d, text);
    if (n == 0) {
        vcbInst = 1;
        if (next)
            *next = AdrtAddOffset(adr, 1);
        return 0;
    }
    vcbInst = n;
    // Index 1 is the second word of a long instruction, or the first word of the next one when
    // this instruction has a single word.
    int r = is_return_instruction(get_mau(&d, 1)) != 0;
    if (next)
        *next = AdrtAddOffset(adr, n);
    return r;
}

int FRangeStep(ADRT, ADRT, int32_t *, ADRT *)
{
    return 0;
}

int NextInstrAddr(void)
{
    return 0;
}

// Offsets are computed in 64 bits so that going back below zero can be seen and clamped: with
// equal addresses at offset 5 and n 10, d becomes -5 and then 0. A gap above 100 units gives up
// the candidate and starts at the target itself.
ADRT AsmAdrFBackwardDisassembly(ADRT a, ADRT b, int n)
{
    int s = MemSpaceFAdrt(b);
    int64_t d = OffsetFAdrt(b);
    if (b > a) {
        WriteMsg("AsmAdrFBackwardDisassembly(): internal error\n");
        return (ADRT)(d - 1);
    }
    if (a == b && d > 0) {
        WriteMsg("Disassembly startaddress may be incorrect\n");
        d -= n;
    }
    if (a - b > 100) {
        d = OffsetFAdrt(a);
        s = MemSpaceFAdrt(a);
    }
    if (d < 0)
        d = 0;
    return AdrtFMemSpaceOffset(s, (uint32_t)d);
}

// Compares offsets only, not memory spaces. For n 10 the limit is (10 + 1) / 2 = 5, so a distance
// of 11 passes (11 / 2 = 5) and 12 does not.
int fAsmNextAdrNearEnough(ADRT a, ADRT b, int n)
{
    uint32_t oa = OffsetFAdrt(a), ob = OffsetFAdrt(b);
    if (ob < oa)
        return 0;
    return (ob - oa) / 2 <= (uint32_t)((n + 1) / 2) ? 1 : 0;
}

TdpFn initDisassembler(void)
{
    // Registers the wrapper that catches exceptions, not qpk_actosym itself.
    return wrap_InitDisasm(reinterpret_cast<TdpFn>(&qpk_actosym_registered), reinterpret_cast<TdpFn>(&Identity));
}

int SbSymFAdr(char *buf, int size, ADRT instr, ADRT adr, int flags, int tries)
{
    if (!buf || size <= 0)
        return 0;
    buf[0] = '\0';
    const char *prefix = flags & 4 ? "<" : flags & 8 ? ">" : "";
    if (o_symbols) {
        uint32_t off = OffsetFAdrt(adr);
        // The second condition stops the search at offset 0. With 3 tries, a label two units below
        // adr still serves and gives "label+2".
        for (int k = 0; k < tries && (uint32_t)k <= off; k++) {
            const char *label = Label(flags & 1, instr, AdrtAddOffset(adr, -k));
            if (!*label)
                continue;
            // A label at offset 0 is not used, and the address text of flag 2 is skipped as well;
            // the caller writes its own form.
            if (off == 0 || off == (uint32_t)k)
                return 0;
            if (k == 0) {
                snprintf(buf, (size_t)size, "%s%s", prefix, label);
                return 2;
            }
            snprintf(buf, (size_t)size, "%s%s%+d", prefix, label, k);
            return 3;
        }
    }
    if (flags & 2) {
        snprintf(buf, (size_t)size, "%s%s", prefix, SbFAdr(adr));
        return 1;
    }
    return 0;
}

// For the types with a width, a set top bit means hexadecimal and values up to 30 are decimal.
// Above that the bit pattern decides: with type 10, 100 (binary 1100100) has two runs of ones and
// is decimal, 64 has one and is hexadecimal.
int FShowDecimal(int type, uint32_t value)
{
    int w;
    switch (type) {
    case 13: case 14: case 19:
        return 1;
    case 20: case 21: case 22: case 23: case 25:
        return value <= 9;
    case 7: w = 5; break;
    case 8: w = 6; break;
    case 9: w = 8; break;
    case 10: w = 12; break;
    case 12: w = 24; break;
    default:
        return 0;
    }
    if (value & (UINT32_C(1) << (w - 1)))
        return 0;
    if (value <= 30)
        return 1;
    // A mask-like value (one run of ones) reads better in hexadecimal.
    int runs = 0;
    bool inRun = false;
    // Starts at bit 1, so bit 0 has no say: 33 (binary 100001) counts as a single run.
    for (int i = 1; i < w; i++) {
        bool one = value & (UINT32_C(1) << i);
        if (one && !inRun)
            runs++;
        inRun = one;
    }
    return runs > 1;
}

int qpk_actosym(char *buf, int len, ADRT instr, int space, int flags, int type, uint32_t, uint32_t value,
                int bit)
{
    if (!buf || len <= 0)
        return 0;
    buf[0] = '\0';
    TdpOperand operand{value, bit};
    int fAdr = 0;
    // Runs before the size check, and the value and bit it leaves in operand replace the arguments
    // below.
    if (!wrap_field_width(type, instr, &operand, &fAdr)) {
        snprintf(buf, (size_t)len, "%s", "?:");
        return 0;
    }
    if (len < CB_ACTOSYM_MIN) {
        fprintf(stderr, "qpk_actosym: string buffer is small (%d).\n", len);
        return 0;
    }
    value = operand.value;
    bit = operand.bit;
    ADRT ia = AdrtFMemSpaceOffset(1, OffsetFAdrt(instr));
    // Only an address operand is placed in its space; any other value goes on as the bare number.
    ADRT val = fAdr && space != 128 ? AdrtFMemSpaceOffset(space, value) : value;

    if (bit >= 0) {
        if (is_data_memory_space(space, bit)) {
            int field = 0;
            const char *name = GetSFRBitName(val, bit & 0xFF, &field);
            if (name) {
                int nl = (int)strlen(name);
                // The 3 leaves room for the dot and a two-digit bit number, with the strict
                // comparison keeping the terminator.
                if (field && nl + 3 < len)
                    snprintf(buf, (size_t)len, "%s.%d", name, bit);
                else if (!field && nl < len)
                    snprintf(buf, (size_t)len, "%s", name);
            }
        }
        // A bit operand ends here even if no name was found, leaving buf empty;
        // SymbolizeMemOperands therefore tests the text as well as the result.
        return 1;
    }

    if (space == 1) {
        if (cpu_hooks.code_address_text(buf, len, val))
            return 1;
        char *p = buf;
        if ((flags & 1) && !(flags & 0x60))
            p = SpaceText(buf, len, space);
        int room = len - (int)(p - buf);
        if (!SbSymFAdr(p, room, ia, val, 1, 3))
            snprintf(p, (size_t)room, "%s", SbFAdr(val));
        return 1;
    }

    if (const char *sfr = GetSFRName(val)) {
        char *p = space != 128 ? SpaceText(buf, len, space) : buf;
        snprintf(p, (size_t)(len - (p - buf)), "%s", sfr);
        return 1;
    }

    // These types are written as numbers before labels are tried. Type 15 is a signed 7-bit field:
    // 0x7F prints as "-1" and 0x3F as "+63".
    switch (type) {
    case 13:
    case 14:
        snprintf(buf, (size_t)len, "%ld", (long)value);
        return 1;
    case 15:
        snprintf(buf, (size_t)len, "%+ld", (long)SignExtend(value, 7));
        return 1;
    case 19:
        snprintf(buf, (size_t)len, "%+ld", (long)SignExtend(value, 24));
        return 1;
    }
    const char *prefix = "";
    if (flags & 4) {
        if (type == 12 && value < 256)
            prefix = ">";
        else if (type == 9)
            prefix = "<";
    }
    // The prefix travels as a flag because SbSymFAdr writes it before a label or address; the
    // number forms below add it themselves. Flag 2 is set only for addresses, so other values
    // without a label fall through to a number.
    int sf = 1 | (fAdr ? 2 : 0) | (*prefix == '<' ? 4 : *prefix == '>' ? 8 : 0);
    if (!SbSymFAdr(buf, len, ia, val, sf, 3)) {
        if (FShowDecimal(type, value))
            snprintf(buf, (size_t)len, "%s%ld", prefix, (long)value);
        else
            snprintf(buf, (size_t)len, "%s$%lX", prefix, (unsigned long)value);
    }
    return 1;
}

char *qpk_actosym_registered(char *buf, int len, ADRT instr, int space, int flags, int type, uint32_t unused,
                             uint32_t value, int bit)
{
    // Called from the module: nothing may unwind through its frames.
    try {
        qpk_actosym(buf, len, instr, space, flags, type, unused, value, bit);
    } catch (...) {
        // Drops a half-written text, so the module gets an empty string instead.
        if (buf && len > 0)
            buf[0] = '\0';
    }
    return buf;
}
