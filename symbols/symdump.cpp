// The symbol-table dump: the whole symbol-table set of a process record in a
// fixed text layout (header, the windows of the cached arrays, the module,
// function, line, symbol and aux arrays, and both code range trees), the
// diagnostic listing of the list command's letter S.
//
// The symbol pass marks what each aux entry holds (type record, symbol
// reference, end-of-scope reference, array bound, bit-field width) so that
// the aux pass can print every entry for what it is. In these tables an aux
// word that refers to a symbol holds the symbol's index, so a reference is
// known by its place in the layout (the entry after the type record of a
// struct, union, enum or typedef) rather than by its value. Indices found in
// the tables are checked against their arrays before anything is read
// through them, and no text is cut whatever its length.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "value/se.h"
#include "support/avl.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "target/target.h"

namespace {

// What an aux entry holds, as the symbol pass finds out.
enum : unsigned char {
    // Zero on purpose: the marker array comes from calloc, so an entry nobody has marked reads as
    // MK_NONE without further setup.
    MK_NONE = 0,
    MK_TYPE = 1,      // type information record
    MK_SYMREF = 2,    // symbol reference
    MK_ENDREF = 3,    // end-of-scope symbol reference
    MK_BOUND = 4,     // array bound
    MK_WIDTH = 5,     // bit-field width
};

// Indexed by the six-bit basic type of a type record. Six bits reach 63, so TypeRecord and AuxLine
// compare with btMax before they index it.
const char *const kBtName[btMax] = {
    "Nil",       "Adr",         "Char",        "UChar",     "Short",         "UShort",           "Int",
    "UInt",      "Long",        "ULong",       "Float",     "Double",        "Struct",           "Union",
    "Enum",      "Typedef",     "Huge",        "HwFpDouble", "Bit",          "Fract",            "LongFract",
    "ShortFract", "PackedBytes", "UPackedBytes", "PackedHalfWords", "UPackedHalfWords", "Nht", "LongLong",
    "ULongLong", "LongDouble",  "Class",       "FastFloat", "FastDouble",    "Accum",
};

// Slot 19 has no name.
const char *const kCpuName[59] = {
    "Nil",     "8086",    "80186",   "80286",  "68000",  "68010",    "68020",    "v30",      "z80",
    "v60",     "29000",   "80386",   "68008",  "v25",    "v25p",     "v33",      "96002",    "68030",
    "34010",   nullptr,   "80166",   "R2000",  "R3000",  "R4000",    "R6000",    "LR33000",  "R3081",
    "8051",    "HC08",    "I251",    "ATMizer", "LR33020", "LR33050", "LR33300", "LR33310", "R3041",
    "R3051",   "R3052",   "R3071",   "DSP56K", "CW4001", "CW4010",   "XA",       "XAxtra",   "TriCore",
    "SMC88",   "68040",   "ATMizerII", "68060", "CW4003", "PPC",     "SC",       "TR4101",   "TR4102",
    "CW4002",  "J2_CPU",  "J2_PCP",  "STARCORE", "Parthus",
};

const char *const kCallType[] = {"AllFar", "AllNear", "Mixed"};

const char *const kSymType[16] = {
    "Nil",    "GSep", "Separate", "Param", "Local", "Label",   "Proc",     "Block",
    "End",    "Member", "Typedef", "File", "GGRel", "Forward", "GroupRel", "EMember",
};

const char *const kSymClass[15] = {
    "Nil",       "Text",    "Data", "Bss",        "Register", "Abs",   "Undefined", "ZrnLocal",
    "Bits",      "ZrnSystem", "RegImage", "Info", "UserStruct", "Stack", "Max",
};

// Indexed by a two-bit field, so the four names cover each possible value and no range check is
// needed.
const char *const kTq[4] = {"Nil", "Ptr", "Proc", "Array"};

// Fields picks the index, and SymbolLine picks the number format from it: 0 to 4 print in hex, 5
// to 9 as signed decimal. A new name has to go on the right side of that split.
const char *const kValueName[10] = {"addr", "offset", "byte-offset", "bit-offset", "new-addr",
                                    "valu", "size",   "ord",         "size",       "reg-ix"};
// Also indexed by Fields. Both 0 and 3 print as "iaux", but only 0 makes SymbolLine describe the
// type at that aux entry, so the two must stay apart.
const char *const kSecondName[6] = {"iaux", "isymMac", "isymStart", "iaux", "old-reg", "orig-isym"};

// One naming scheme for pointer qualifiers. The tables differ in length, so the count travels with
// the names for the check in PqName.
struct PqScheme {
    int count;
    const char *const *names;
};
const char *const kPq0[] = {" ( ??? )", " ( ??? )"};
const char *const kPq1[] = {" (Far-Linear)", " (Near-Linear)", " (Far-Paged)", " (Near-Paged)"};
const char *const kPq2[] = {"(xdat)", " (pdat)", " (code)", " (idat)"};
const char *const kPq3[] = {" (Normal)", " (Near)", " (Far)"};
const char *const kPq4[] = {" (P:)", " (X:)", " (Y:)", " (L:)"};
const char *const kPq5[] = {" (M:)", " (IO:)", " (BITM:)", " (BITIO:)"};
const char *const kPq6[] = {" (0?)",  " (Short:)",  " (BIT:)", " (NearCODE:)", " (NearData:)",
                            " (5?)",  " (6?)",      " (7?)",   " (XAFar:)",    " (9?)",
                            " (10?)", " (FarCODE:)", " (FarDATA:)"};
const char *const kPq7[] = {" (_far code)", " (_far data)", " (_near code)", " (_near data)"};
const char *const kPq8[] = {" ", " (code)", " (near)", " (far)", " (huge)"};
const char *const kPq9[] = {" ", " (data)", " (code)"};
// Takes the count from the array itself, so adding a name to a table needs no second edit. It
// works on true arrays only, not on pointers.
#define PQ(a) {(int)(sizeof a / sizeof a[0]), a}
// The position is the scheme number in the process record; DumpAll checks it against 0 to 9 before
// it indexes here.
const PqScheme kPqSchemes[10] = {PQ(kPq0), PQ(kPq1), PQ(kPq2), PQ(kPq3), PQ(kPq4),
                                 PQ(kPq5), PQ(kPq6), PQ(kPq7), PQ(kPq8), PQ(kPq9)};
#undef PQ

// State of the dump in progress.
struct Dump {
    PRR *prr;
    // Null sends the text to command output instead of a file; see dmp_out.
    FILE *out;
    // Nonzero adds the type description to symbol lines.
    int extended;
    int depth;                // nesting of symbol lines
    unsigned char *marker;    // one per aux entry; null when not allocated
    SymRecord *syms;
    // Symbols that may be read: the smaller of the header's count and the cache size.
    long nsym;
    SymAuxEntry *aux;
    long naux;                // entries inside the aux array
    const PqScheme *pq;
};

// Shared by the helpers below instead of being passed around, so only one dump can be in progress
// at a time. DumpAll resets it; dump_range_trees borrows just the output stream.
Dump vdmp;

#define OUT(...) dmp_out(vdmp.out, __VA_ARGS__)

// Blanks that fill a name up to 15 columns. The result points at the tail of one static string:
// "main" skips 4 of the 15 blanks and gets 11. Longer names get no padding and push the rest of
// the line to the right.
const char *Pad(const char *name)
{
    static const char blanks[] = "               ";
    size_t n = strlen(name);
    return n >= 15 ? "" : blanks + n;
}

// Keeps null names away from %s and strlen.
const char *NameOr(const char *name)
{
    return name ? name : "";
}

// (pointer - base) / element size; 0 for a pointer below the base.
template <typename T>
long IndexOf(const T *p, const void *base)
{
    // The result 0 therefore stands both for the first element and for no usable pointer.
    if (!p || !base || (const void *)p < base)
        return 0;
    // The subtraction counts elements, not bytes, so p has to point into the array that starts at
    // base.
    return (long)(p - (const T *)base);
}

// The gate before aux entries are read through an index found in a table. With no aux array, naux
// is 0 and no index passes.
bool InAux(long i)
{
    return vdmp.aux && i >= 0 && i < vdmp.naux;
}

// Index 0 counts as no symbol here, so with nsym 10 the accepted references are 1 to 9.
bool InSyms(uint32_t i)
{
    return vdmp.syms && i != 0 && (long)i < vdmp.nsym;
}

// Drops an index outside the array silently, which lets callers mark a + 1 without checking it. A
// later mark replaces an earlier one.
void Mark(long i, unsigned char what)
{
    if (vdmp.marker && InAux(i))
        vdmp.marker[i] = what;
}

// Falls back to MK_NONE when the marker array could not be allocated, so both passes still run,
// only with less known about each entry.
unsigned char MarkerOf(long i)
{
    return vdmp.marker && InAux(i) ? vdmp.marker[i] : (unsigned char)MK_NONE;
}

// The two-bit qualifier can exceed a short table: scheme 3 has three names, so qualifier 3 prints
// "pq?".
const char *PqName(int pq)
{
    return pq < vdmp.pq->count ? vdmp.pq->names[pq] : "pq?";
}

// The buffer is used only for numbers without a name, such as 16 and 17, which Fields does handle.
// The result may point into it, so it must live until the text is printed.
const char *SymTypeName(int st, char *buf, size_t size)
{
    if (st >= 0 && st < 16)
        return kSymType[st];
    snprintf(buf, size, "%d", st);
    return buf;
}

// Same contract as SymTypeName: the caller's buffer backs the result when the class has no name.
const char *SymClassName(int sc, char *buf, size_t size)
{
    if (sc >= 0 && sc < 15)
        return kSymClass[sc];
    snprintf(buf, size, "%d", sc);
    return buf;
}

// The basic type sits in the top six bits of the first word: 0x30000000 >> 26 is 12, "Struct" in
// kBtName.
int BtOf(const SymAuxEntry *e)
{
    return (int)(e->w[0] >> 26);
}

// The range test relies on struct, union, enum and typedef having adjacent numbers.
bool IsTagBt(int bt)
{
    return bt >= btStruct && bt <= btTypedef;
}

// The six type qualifiers of a record, each with its pointer qualifier.
void Qualifiers(const SymAuxEntry *e, int *tq, int *pq)
{
    // Each level takes two bits, moving down by two per level: tq[0] is bits 10-9 and tq[4] bits
    // 2-1, while pq[0] is bits 24-23 and pq[4] bits 16-15. For example, 0x18000200 has basic type
    // 6 (Int) and tq[0] = 1, a pointer to Int.
    for (int k = 0; k < 5; k++) {
        tq[k] = (int)((e->w[0] >> (9 - 2 * k)) & 3);
        pq[k] = (int)((e->w[0] >> (23 - 2 * k)) & 3);
    }
    // The sixth type qualifier lies in the second word, at bits 31-30, whereas its pointer
    // qualifier is still in the first, at bits 14-13.
    tq[5] = (int)((e->w[1] >> 30) & 3);
    pq[5] = (int)((e->w[0] >> 13) & 3);
}

void PrintQualifiers(const SymAuxEntry *e)
{
    int tq[6], pq[6];
    Qualifiers(e, tq, pq);
    // Levels with qualifier 0 are skipped rather than ending the loop, so a gap does not hide
    // later levels. A pointer at the second level is printed without its pointer-qualifier name.
    for (int k = 0; k < 6; k++)
        if (tq[k])
            OUT(", tq%s%s", kTq[tq[k]], k == 1 && tq[k] == tqPtr ? "" : PqName(pq[k]));
}

// Counts the array qualifiers of a record. AuxLine expects that many bound entries after it, so a
// two-dimensional array yields 2.
int ArrayLevels(const SymAuxEntry *e)
{
    int tq[6], pq[6];
    Qualifiers(e, tq, pq);
    int n = 0;
    for (int k = 0; k < 6; k++)
        n += tq[k] == tqArray;
    return n;
}

// A type record in a symbol line; true when the description goes on with
// the entry after it.
bool TypeRecord(long i, bool marked)
{
    // Reads without a check; Describe has already tested i with InAux.
    const SymAuxEntry *e = &vdmp.aux[i];
    int bt = BtOf(e);
    if (bt >= btMax) {
        OUT(" Wrong TIR!");
        return false;
    }
    if (e->w[0] & (UINT32_C(1) << 25))
        OUT(", _circ");
    PrintQualifiers(e);
    if (e->w[0] & (UINT32_C(1) << 11))
        OUT(" const");
    OUT(" %s", kBtName[bt]);
    // An unmarked entry is printed as a record on trust only, so the walk does not go on from it
    // even if its bits look like a struct.
    return marked && IsTagBt(bt);
}

// The type description that starts at aux entry i (extended mode).
void Describe(long i)
{
    // The low entries are basic types that symbols refer to directly, so they are marked before
    // the walk may land on one. Repeating this on each call changes nothing.
    for (long r = 1; r < AUX_array_nr_basic_types; r++)
        Mark(r, MK_TYPE);
    bool afterTag = false;
    // Every turn moves to the next entry, so the walk ends with the array.
    for (;;) {
        if (!InAux(i)) {
            OUT(" (INVALID TYPE)");
            return;
        }
        unsigned char m = MarkerOf(i);
        // Only an unmarked entry is reinterpreted; a mark left by the symbol pass wins over the
        // position. If entry 50 is a struct record and entry 51 holds 7, the line shows Struct
        // followed by the name of symbol 7.
        if (m == MK_NONE && afterTag)
            m = MK_SYMREF;  // the tag symbol of the record before
        uint32_t w = vdmp.aux[i].w[0];
        switch (m) {
        case MK_SYMREF:
            if (InSyms(w))
                OUT(" \"%s\" (isym %d)", NameOr(vdmp.syms[w].name), (int)w);
            else
                OUT(" (INVALID TYPE)");
            return;
        case MK_ENDREF:
            if (w == 0)
                OUT(" (INVALID TYPE)");
            else
                OUT(" isymMac %d", (int)w);
            // The type record of a procedure follows its end-of-scope entry, so the walk goes on
            // there, even after an invalid reference.
            i++;
            afterTag = false;
            continue;
        case MK_BOUND:
            // The entry holds only the upper bound; the lower one is printed as a fixed 0.
            OUT(" [%ld..%ld]", 0L, (long)w);
            return;
        case MK_WIDTH:
            OUT(" [%-8ld]", (long)w);
            return;
        default:
            if (!TypeRecord(i, m == MK_TYPE))
                return;
            // Reached only after a marked struct, union, enum or typedef record, whose tag symbol
            // is expected next.
            i++;
            afterTag = true;
            continue;
        }
    }
}

// The value name and the second field of a symbol line, by symbol type.
void Fields(int st, int sc, int *value, int *second)
{
    // The results are indexes into kValueName and kSecondName, and each case sets both, since
    // SymbolLine passes them in uninitialised.
    switch (st) {
    case stParam:
    case stLocal:
        *value = 1, *second = 0;
        break;
    case stLabel:
        *value = 0, *second = 3;
        break;
    case stProc:
    // Type 17 has no name in kSymType but is laid out like a procedure, here and in MarkAux.
    case 17:
        *value = 0, *second = 0;
        break;
    // A block or end symbol carries an address only in the text class; in other classes its value
    // is shown as a size.
    case stBlock:
        *value = sc == lkText ? 0 : 6, *second = 1;
        break;
    case stFile:
        *value = 0, *second = 1;
        break;
    case stEnd:
        *value = sc == lkText ? 0 : 8, *second = 2;
        break;
    case stMember:
        *value = sc == lkBits ? 3 : 2, *second = 0;
        break;
    case stTypedef:
        *value = 6, *second = 0;
        break;
    case stForward:
        *value = 4, *second = 5;
        break;
    case stEMember:
        *value = 7, *second = 3;
        break;
    case 16:
        *value = 5, *second = 4;
        break;
    case stGSep:
    case stSeparate:
    case stGGRel:
    case stGroupRel:
        *value = 0, *second = 0;
        break;
    default:
        *value = 5, *second = 0;
        break;
    }
    // Must come after the switch: a register class overrides the value name of whichever symbol
    // type was chosen, so a parameter in a register shows "reg-ix" in place of "offset".
    if (sc == lkRegister)
        *value = 9;
}

// What the symbol's aux entry holds, for the aux pass.
void MarkAux(int st, int sc, long a)
{
    // Files, blocks, ends and forwards are left out because their second field is a symbol index,
    // not an aux index; marking it would mislabel an unrelated entry.
    switch (st) {
    case stParam:
    case stLocal:
    case stTypedef:
    case stEMember:
        Mark(a, MK_TYPE);
        break;
    case stProc:
    case 17:
        // A procedure may refer straight to a basic type. Otherwise its first entry is the
        // end-of-scope reference and the type record comes after it.
        if (a < AUX_array_nr_basic_types) {
            Mark(a, MK_TYPE);
        } else {
            Mark(a, MK_ENDREF);
            Mark(a + 1, MK_TYPE);
        }
        break;
    case stMember:
        // For a bit-field member the entry after the type record is the width, which could not be
        // told from a type record by its value.
        Mark(a, MK_TYPE);
        if (sc == lkBits)
            Mark(a + 1, MK_WIDTH);
        break;
    case stGSep:
    case stSeparate:
    case stGGRel:
    case stGroupRel:
        Mark(a, MK_TYPE);
        // The tag symbol follows the type record of an aggregate.
        if (a >= AUX_array_nr_basic_types && InAux(a) && IsTagBt(BtOf(&vdmp.aux[a])))
            Mark(a + 1, MK_SYMREF);
        break;
    default:
        break;
    }
}

void LifetimeLines(const SymRecord *s, int st)
{
    if (!sym_symbol_has_lifetime_info(s))
        return;
    // Lifetimes are listed for these four kinds only; for another kind a message takes the place
    // of the list.
    if (st != stGSep && st != stSeparate && st != stParam && st != stLocal) {
        char buf[16];
        if (st >= 15)
            OUT("No lifetime info can be associated with a symbol: %d\n", st);
        else
            OUT("No lifetime info can be associated with a symbol: %s\n", SymTypeName(st, buf, sizeof buf));
        return;
    }
    // Follows the nesting of the symbol lines, three columns per level, but stops at 39, which is
    // reached at depth 5.
    int indent = vdmp.depth * 3 + 24;
    if (indent > 39)
        indent = 39;
    for (const SymLifetime *lt = sym_get_lifetime_info_list(s); lt; lt = lt->next) {
        OUT("%*s", indent, "");
        unsigned long first = lt->adrFirst, last = lt->adrLast;
        // The class decides how the location reads: an address shown through SbFAdr, a register
        // number in decimal, or an offset in hex.
        int sc = SymClassFLifetime(lt);
        switch (sc) {
        case lkData:
            OUT("from %-8lX, to %-8lX, %s, %s: %s\n", first, last, "Data", "addr", SbFAdr(lt->location));
            break;
        case lkRegister:
            OUT("from %-8lX, to %-8lX, %s, %s: %ld\n", first, last, "Register", "reg-ix", (long)lt->location);
            break;
        case lkAbs:
        case lkUserStruct:
            OUT("from %-8lX, to %-8lX, %s, %s: %lX\n", first, last, kSymClass[sc], "offset",
                (unsigned long)lt->location);
            break;
        default:
            OUT("ERROR: illegal storage class (0x%lx) in lifetime record\n", (unsigned long)sc);
            break;
        }
    }
}

void SymbolLine(long i)
{
    const SymRecord *s = &vdmp.syms[i];
    int st = SymTypeFTw(s->type), sc = SymClassFTw(s->type);
    // Done before printing, so an End lines up with the symbol that opened its scope. The test
    // keeps unmatched End symbols from driving the depth below zero.
    if (st == stEnd && vdmp.depth > 0)
        vdmp.depth--;
    const char *name = NameOr(s->name);
    char tbuf[16], cbuf[16];
    OUT("%3ld. ", i);
    for (int k = 0; k < vdmp.depth; k++)
        OUT(" | ");
    OUT("\"%s\",%s st%s/sc%s, ", name, Pad(name), SymTypeName(st, tbuf, sizeof tbuf),
        SymClassName(sc, cbuf, sizeof cbuf));
    OUT("e=%s, c=%s ", (s->type & SYM_TW_E_BIT) ? "1" : "0", (s->type & SYM_TW_C_BIT) ? "1" : "0");
    int value, second;
    Fields(st, sc, &value, &second);
    // Must run before Describe below, which depends on these marks to tell an end-of-scope
    // reference or a width from a type record.
    MarkAux(st, sc, (long)s->aux);
    // With lifetime records there is no single value to show, so a note replaces it and
    // LifetimeLines lists the ranges below. Decimal values go through int32_t, so 0xFFFFFFFC shows
    // as -4.
    if (sym_symbol_has_lifetime_info(s))
        OUT("Lifetime, ");
    else if (value <= 4)
        OUT("%s 0x%lX, ", kValueName[value], (unsigned long)s->value);
    else
        OUT("%s %ld, ", kValueName[value], (long)(int32_t)s->value);
    if (second == 1 || second == 2 || second == 5)
        OUT("%s %d", kSecondName[second], (int)s->aux);
    else
        OUT("%s %lu", kSecondName[second], (unsigned long)s->aux);
    if (second == 0 && vdmp.extended)
        Describe((long)s->aux);
    OUT("\n");
    LifetimeLines(s, st);
    // Raised after the line is out, so only the symbols that follow are nested: a Proc at depth 0
    // has its locals at 1, and its End returns to 0.
    if (st == stProc || st == stBlock || st == stFile)
        vdmp.depth++;
}

// Calls have to come in ascending order, because a type record marks the entries after it and
// those marks must be set before their own lines are printed.
void AuxLine(long i)
{
    const SymAuxEntry *e = &vdmp.aux[i];
    unsigned char m = MarkerOf(i);
    if (m == MK_SYMREF || m == MK_ENDREF)
        OUT("%3ld.  %08X  ", i, (unsigned)e->w[0]);
    else
        OUT("%3ld.  %08lX  ", i, (unsigned long)e->w[0]);
    // These entries print as type records whatever the symbol pass marked. The local m is set too,
    // since Mark does not change it and does nothing without a marker array.
    if (i >= 1 && i <= 24) {
        Mark(i, MK_TYPE);
        m = MK_TYPE;
    }
    switch (m) {
    case MK_SYMREF:
        if (InSyms(e->w[0]))
            OUT("isymRef %d\n", (int)e->w[0]);
        else
            OUT("(INVALID TYPE)\n");
        return;
    case MK_ENDREF:
        if (e->w[0] == 0)
            OUT("(INVALID TYPE)\n");
        else
            OUT("isymMac %d\n", (int)e->w[0]);
        return;
    case MK_BOUND:
        OUT("dnLow = %ld , dnMac = %ld\n", 0L, (long)e->w[0]);
        return;
    case MK_WIDTH:
        OUT("width = %-8ld\n", (long)e->w[0]);
        return;
    default:
        break;
    }
    int bt = BtOf(e);
    if (bt >= btMax) {
        OUT("Wrong TIR!!!\n");
        return;
    }
    OUT("bt%-8s", kBtName[bt]);
    if (e->w[0] & (UINT32_C(1) << 25))
        OUT(", _circ");
    PrintQualifiers(e);
    if (e->w[0] & (UINT32_C(1) << 11))
        OUT(", forced constant");
    OUT("\n");
    // An unmarked entry was only printed as if it were a record; letting it mark its neighbours
    // would spread that assumption.
    if (m != MK_TYPE)
        return;
    // What follows the record in the layout: the tag symbol, then one bound
    // per array level.
    long j = i + 1;
    // For a marked struct record at entry 60 with two array levels, 61 becomes the tag symbol and
    // 62 and 63 become bounds. Marks past the end of the array are dropped by Mark.
    if (IsTagBt(bt))
        Mark(j++, MK_SYMREF);
    for (int k = ArrayLevels(e); k > 0; k--)
        Mark(j++, MK_BOUND);
}

void Header(PRR *prr)
{
    const PrSymHeader &h = prr->hdr;
    // Prefers the symbol file name, then the program name, then an empty string.
    const char *file = prr->sbSymFile ? prr->sbSymFile : NameOr(prr->sbProgram);
    OUT("Quorvex debug info tables built from IEEE695 file %s\n\n", file);
    OUT("H E A D E R :  (most important fields only)\n");
    OUT("entrypoint    : 0x%lX\n", (unsigned long)h.entrypoint);
    // Covers numbers out of range as well as the table slot that is null.
    const char *cpu = h.icpuTarget >= 0 && h.icpuTarget < 59 && kCpuName[h.icpuTarget] ? kCpuName[h.icpuTarget]
                                                                                       : "Invalid!";
    OUT("icpuTarget    : %hd  [icpu%s]\n", h.icpuTarget, cpu);
    OUT("iCallType     : %hd  [%s]\n", h.iCallType,
        h.iCallType >= 0 && h.iCallType <= 2 ? kCallType[h.iCallType] : "???");
    OUT("ipdMax        : %ld\n", (long)h.ipdMax);
    OUT("ifdMax        : %ld\n", (long)h.ifdMax);
    OUT("ilineMax      : %ld\n", (long)h.ilineMax);
    OUT("iauxMax       : %ld\n", (long)h.iauxMax);
    OUT("isymMax       : %ld\n", (long)h.isymMax);
    OUT("isymGl        : %ld\n", (long)h.isymGl);
    OUT("isymGlMax     : %ld\n", (long)h.isymGlMax);
    // The cached window of each array, printed beside the header's totals because the passes below
    // are limited by the cache sizes as well.
    OUT("isymLo = %4ld, pSymLimit = %4ld, isymCacheMax = %4ld\n", (long)prr->sym.lo, (long)prr->sym.lim,
        (long)prr->sym.cacheMax);
    OUT("ipdLo  = %4ld, ipdLim  = %4ld, ipdCacheMax  = %4ld\n", (long)prr->pd.lo, (long)prr->pd.lim,
        (long)prr->pd.cacheMax);
    OUT("iauxLo = %4ld, iauxLim = %4ld, iauxCacheMax = %4ld\n", (long)prr->aux.lo, (long)prr->aux.lim,
        (long)prr->aux.cacheMax);
    OUT("ilineLo= %4ld, pLineInfoLimit= %4ld, ilineCacheMax= %4ld\n", (long)prr->line.lo, (long)prr->line.lim,
        (long)prr->line.cacheMax);
}

void Modules(PRR *prr)
{
    // Bounded by the header's count and by the number of modules allocated. The heading is printed
    // with the first entry, so an empty array leaves no heading; the other array passes do the
    // same.
    for (int i = 0; prr->rgfd && i < prr->hdr.ifdMax && i < prr->cfdAlloc; i++) {
        if (i == 0)
            OUT("\nF I L E   A R R A Y :\n");
        const SymModule &m = prr->rgfd[i];
        const char *file = NameOr(m.sbFile);
        OUT("%3d. \"%s\",%s addr 0x%lX-0x%lX, ", i, file, Pad(file), (unsigned long)m.adrStart,
            (unsigned long)m.adrEnd);
        // A missing symbol or procedure pointer shows as 0 here, through IndexOf.
        OUT("ilines %d-%d, sym %d, proc %d\n", (int)m.ilineFirst, (int)m.ilineLim,
            (int)IndexOf(m.psymFile, prr->sym.base), (int)IndexOf(m.ppdFirst, prr->pd.base));
    }
}

void FrameInfo(const SymFrameInfo *fi)
{
    OUT("         %s, %s, %s\n", (fi->flags & SYMFI_REENTRANT) ? "re-entrant" : "not re-entrant",
        (fi->flags & SYMFI_INTERRUPT) ? "interrupt" : "no interrupt",
        (fi->flags & SYMFI_RET_SW_STACK) ? "ret on sw stack" : "ret on hw stack");
    OUT("         adrVFP %ld, frame size %d, pushmask %ld \n", (long)fi->adrVFP, (int)fi->cbFrame,
        (long)fi->pushMask);
    OUT("         stackdelta records:   addess    offset      type\n");
    for (const SymStackDelta *d = fi->psd; d; d = d->next)
        OUT("                             %08lx  %08x  %08x\n", (unsigned long)d->adr, (unsigned)d->offset,
            (unsigned)d->kind);
}

void Functions(PRR *prr)
{
    const SymProcedure *pds = (const SymProcedure *)prr->pd.base;
    for (int i = 0; pds && i < prr->hdr.ipdMax && i < prr->pd.cacheMax; i++) {
        if (i == 0)
            OUT("\nP R O C E D U R E   A R R A Y :\n");
        const SymProcedure &pd = pds[i];
        // A procedure without a symbol is still listed, with an empty name.
        const char *name = pd.psym ? NameOr(pd.psym->name) : "";
        OUT("%3d. initial %3ld new %3ld \"%s\",%s addr 0x%lX, iline %d, iline_limit %d, sym %d\n", i,
            (long)pd.initial, (long)pd.inew, name, Pad(name), (unsigned long)pd.adr, (int)pd.ilineFirst,
            (int)pd.ilineLim, (int)IndexOf(pd.psym, prr->sym.base));
        if (pd.pfi)
            FrameInfo(pd.pfi);
    }
}

void Lines(PRR *prr)
{
    const SymLineEntry *lines = (const SymLineEntry *)prr->line.base;
    // Line entries count from 1 and ilineMax is included, unlike the other arrays: with ilineMax 3
    // and enough cache, entries 1, 2 and 3 are printed.
    for (int i = 1; lines && i <= prr->hdr.ilineMax && i < prr->line.cacheMax; i++) {
        if (i == 1)
            OUT("\nL I N E   A R R A Y :\n");
        OUT("%3d. line %ld  delta addr = 0x%lX\n", i, (long)lines[i].line, (unsigned long)lines[i].offset);
    }
}

// Callback for the tree walks in dump_range_trees, which pass the process record as the context.
int RangeNode(void *value, void *context)
{
    const SymRangeNode *n = (const SymRangeNode *)value;
    PRR *prr = (PRR *)context;
    // A node without info marks the end of a range and has only an address to show.
    if (!n->info) {
        OUT("0x%08lx END\n", (unsigned long)n->adr);
        return 1;
    }
    const SymModule *m = n->info->module;
    // The index is the module's distance from the start of rgfd; with no module or no array it
    // falls back to 0.
    int ifd = m && prr->rgfd && m >= prr->rgfd ? (int)(m - prr->rgfd) : 0;
    if (n->info->name)
        OUT("0x%08lx, ifd = %3d, \"%s\"\n", (unsigned long)n->adr, ifd, n->info->name);
    else
        OUT("0x%08lx, ifd = %3d, (null)\n", (unsigned long)n->adr, ifd);
    return 1;
}

void DumpAll(PRR *prr, FILE *out)
{
    int scheme = prr->pq.scheme;
    // Checked before anything is printed, since the scheme indexes the ten entries of kPqSchemes.
    if (scheme < 0 || scheme > 9)
        Death("InitPqualArray: illegal pointer qualifier scheme: %d\n", scheme);
    // Clears what an earlier dump left behind, above all the nesting depth, which unbalanced
    // scopes can leave above zero.
    vdmp = Dump{};
    vdmp.prr = prr;
    vdmp.out = out;
    // Only the presence of the variable counts; setting it to an empty value also turns the type
    // descriptions off.
    vdmp.extended = getenv("DMPNOTEXTENDED") == nullptr;
    vdmp.pq = &kPqSchemes[scheme];
    vdmp.syms = (SymRecord *)prr->sym.base;
    vdmp.nsym = prr->hdr.isymMax < prr->sym.cacheMax ? prr->hdr.isymMax : prr->sym.cacheMax;
    vdmp.aux = (SymAuxEntry *)prr->aux.base;
    // Zero without an array, so InAux rejects each index and no marker array is requested.
    vdmp.naux = vdmp.aux ? prr->aux.cacheMax : 0;

    Header(prr);
    Modules(prr);
    Functions(prr);
    Lines(prr);
    // Owns the marker array and frees it when DumpAll is left; vdmp.marker only borrows it.
    struct Markers {
        unsigned char *p;
        ~Markers() { free(p); }
    } markers{vdmp.naux > 0 ? (unsigned char *)calloc((size_t)vdmp.naux, 1) : nullptr};
    // Not fatal: the dump goes on with a null marker array, and entries then print mostly as type
    // records.
    if (vdmp.naux > 0 && !markers.p)
        XPrintfStderr("Dump_all: Can't alloc mem for dumping auxiliary array");
    vdmp.marker = markers.p;
    // Has to finish before the aux pass, which reads the marks these lines leave.
    for (long i = 0; vdmp.syms && i < vdmp.nsym; i++) {
        if (i == 0)
            OUT("\nS Y M B O L   A R R A Y :\n");
        SymbolLine(i);
    }
    // The listing stops at the header's count, although type descriptions may follow references up
    // to the full cache size.
    long nauxShown = prr->hdr.iauxMax < vdmp.naux ? prr->hdr.iauxMax : vdmp.naux;
    for (long i = 0; i < nauxShown; i++) {
        if (i == 0)
            OUT("\nA U X I L I A R Y   A R R A Y :\n");
        AuxLine(i);
    }
    OUT("\nCode range trees:\n");
    dump_range_trees(prr, out);
    // Drops the borrowed pointer before the array is freed at the end of this function, so vdmp
    // does not keep a dangling one.
    vdmp.marker = nullptr;
}

}  // namespace

// Formats into a stack buffer first and goes to the heap only when the text turns out longer,
// using the length that vsnprintf reports.
void dmp_out(FILE *stream, const char *fmt, ...)
{
    char small[512];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0)
        return;
    char *text = small;
    char *big = nullptr;
    // The length excludes the terminator, so 511 characters still fit in the 512-byte buffer and
    // 512 do not.
    if ((size_t)n >= sizeof small) {
        big = (char *)malloc((size_t)n + 1);
        if (big) {
            // The first vsnprintf used up the argument list, so it has to be started afresh for
            // the second pass.
            va_start(ap, fmt);
            vsnprintf(big, (size_t)n + 1, fmt, ap);
            va_end(ap);
            text = big;
        } else {
            n = (int)sizeof small - 1;  // without memory the text is cut, not lost
        }
    }
    if (stream) {
        fwrite(text, 1, (size_t)n, stream);
    } else {
        // Command output takes at most 4095 characters a call.
        for (int at = 0; at < n; at += 4000) {
            // A text of 9000 characters goes out as 4000, 4000 and 1000. The precision in the
            // format stops each piece, as there is no terminator between them.
            int len = n - at < 4000 ? n - at : 4000;
            Xprintf("%.*s", len, text + at);
        }
    }
    free(big);
}

void dmp_list_all_Dozuv_Odo_symbol_tables(PRR *prr)
{
    if (!prr || !prr->sbProgram) {
        dmp_out(nullptr, "No symbols present.\n");
        return;
    }
    // A null stream selects command output.
    DumpAll(prr, nullptr);
}

void Dozuv_Odo_dump_all(PRR *) {}

void dump_range_trees(PRR *prr, FILE *stream)
{
    // DumpAll calls this in the middle of its own dump, and it can also be called by itself, so
    // the current stream is put back at the end. Without a process record only the headings are
    // printed.
    FILE *saved = vdmp.out;
    vdmp.out = stream;
    OUT("\n###### BB3 at end of pass2:\n\n");
    if (prr)
        avl_contexed_sequential_walk(prr->avtBb3Ranges, RangeNode, prr);
    OUT("\n###### BB10 at end of pass2:\n\n");
    if (prr)
        avl_contexed_sequential_walk(prr->avtBb10Ranges, RangeNode, prr);
    OUT("\n");
    vdmp.out = saved;
}
