// IEEE-695 loader types: TY records into aux entries, the lookup of an
// IEEE type index, derived types (pointer, function, array levels), bit
// fields, forward references resolved by reading their TY records again,
// the frame information of function types, and demangling of names.
//
// Qualifier levels: level 0 is the constructor applied first to the basic
// type, as the expression types read them (expr/ty.h): a new qualifier goes
// into the first free level, so a pointer to an array of int has level 0
// array and level 1 pointer.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "record/process.h"
#include "value/ty.h"
#include "loader/demangle.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "loader/ieeeblk.h"
#include "loader/ieeeconv.h"
#include "record/strstore.h"
#include "loader/symarr.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbld.h"
#include "cpu/frame.h"
#include "target/target.h"

namespace {

// A TY letter from the file as the warning shows it: any number may stand
// there, and isprint is defined only for byte values.
int PrintableLetter(int letter)
{
    return letter >= 0 && letter <= 255 && isprint(letter) ? letter : '?';
}

// These codes fit the two-bit qualifier fields of a type entry. TQ_NIL marks a free level, which
// is what the code adding qualifiers searches for.
enum { TQ_NIL = 0, TQ_PTR = 1, TQ_PROC = 2, TQ_ARRAY = 3 };
// The basic type sits in the top six bits of an entry's first word. The codes from BT_STRUCT to
// BT_TYPEDEF are followed by one more entry holding a symbol index, and ieeeconv_derive_type tests
// that range, so the four must stay contiguous.
enum { BT_INT = 6, BT_UINT = 7, BT_STRUCT = 12, BT_UNION = 13, BT_ENUM = 14, BT_TYPEDEF = 15 };
enum { SC_BITS = 8, ST_EMEMBER = 15 };
// Bounds the steps of one type lookup, so that type entries referring to each other in a circle
// cannot loop for ever.
enum { LOOKUP_LIMIT = 32000 };

// One unresolved use of a type.
struct ForwardRef {
    long offset;      // of the TY record that made it
    int32_t z;        // type-table index being defined
    int32_t ctx;      // symbol index of the TY's first new symbol
    int32_t member;   // symbol index of the member, -1 none
};
// A reference starts in list 1 if the TY it needs has not been read yet, otherwise in list 2. Each
// failed retry moves it on: 1 to 2, 2 to 3, 3 back to 2.
std::vector<ForwardRef> lists[4];   // 1 to 3 by resolution state
// Length of list 3 when state 3 began. If list 2 has the same length when that round ends, the
// round resolved nothing.
size_t rememberedLen;
bool pendingSet;                    // the node whose TY is being read again
ForwardRef pending;
// The list that pending was taken from, which decides where it goes if it stays unresolved.
int pendingList;

// Keeps a forward reference at the head or the end of a list: memory
// exhaustion ends the load.
void KeepRef(std::vector<ForwardRef> &l, const ForwardRef &n, bool atHead)
{
    try {
        l.insert(atHead ? l.begin() : l.end(), n);
    } catch (const std::bad_alloc &) {
        UError("Out of memory (storing forward reference info)");
    }
}

// Frame-information records of the load in progress, newest first (the
// lookup by key), and every record the loader made with the process record
// whose functions use it: the loader owns them until that record's tables
// are freed.
SymFrameInfo *frames;
std::vector<std::pair<PRR *, SymFrameInfo *>> owned;

void WarnAt(void)
{
    Xprintf("(%04lX) ", ieee_cur_offset);
}

// Gives a checked pointer into the aux table. ieeeconv_aux_next may move that table, so fetch the
// pointer again after adding an entry and keep indexes across calls.
SymAuxEntry *Aux(int32_t i)
{
    SymAuxEntry *e = ieee_aux_at(i);
    if (!e)
        ieee_symtab_inconsistent();
    return e;
}

// For example, a first word of 0x30000000 gives 12, BT_STRUCT.
int Bt(const SymAuxEntry *t)
{
    return (int)(t->w[0] >> 26);
}

// Starts a type entry with every qualifier level free. The words that belong to it must be added
// with NewEntry directly afterwards, because readers find them by position.
int32_t NewTir(int bt)
{
    int32_t i = ieeeconv_aux_next();
    SymAuxEntry *t = Aux(i);
    t->w[0] = (uint32_t)(bt & 0x3F) << 26;
    t->w[1] = 0;
    return i;
}

// Adds a plain word behind a type entry: a symbol index, an array bound or a bit width, depending
// on what precedes it.
int32_t NewEntry(uint32_t w0)
{
    int32_t i = ieeeconv_aux_next();
    Aux(i)->w[0] = w0;
    Aux(i)->w[1] = 0;
    return i;
}

// A new symbol: the record after the current one, cleared and filled.
SymRecord *NewSymbol(const char *name, int st, int sc, uint32_t value)
{
    SymRecord *s = ieee_next_symbol();
    ieeeconv_fill_symbol(s, name, st, sc, value, 0);
    return s;
}

// Names come from the file, so one of 257 bytes or more, or one with an unprintable byte, is shown
// as "?". A null symbol or name gives an empty string.
const char *Printable(const SymRecord *s)
{
    const char *n = s && s->name ? s->name : "";
    size_t len = strlen(n);
    if (len >= 257)
        return "?";
    for (size_t i = 0; i < len; i++)
        if (!isprint((unsigned char)n[i]))
            return "?";
    return n;
}

// Turns a symbol index back into a pointer, or null if it is out of range. Code that adds symbols
// in between holds the index and comes back here.
SymRecord *SymAt(int32_t i)
{
    SymRecord *base = (SymRecord *)v->sym.base;
    return base && i >= 0 && i < v->sym.cacheMax ? base + i : nullptr;
}

// Type-table slots count from 1: IEEE type index 256 is z = 1, so z = index - 255. Slot 0 is
// refused like any other number outside the range.
TypeTableEntry *Entry(int32_t z)
{
    if (!ieee_tinf || z < 1 || z > ieee_type_count) {
        WarnAt();
        UError("Bad tinf[] index value: %d should be 0<n<%d\n", (int)z, (int)ieee_type_count + 1);
    }
    return &ieee_tinf[z];
}

// Reads the TY fields in order.
struct Fields {
    // Passed by value, so a callee advances its own copy. Reading past the end yields 0 or an
    // empty name, which callers cannot tell from a field that really holds that.
    const uint8_t *p, *end;
    int32_t num() { return p < end ? ieee_number_at(&p) : 0; }
    const char *str() { return p < end ? ieee_name_at(&p) : ""; }
    bool more() const { return p < end; }
};

// The mask keeps the map index within 0 to 255. The result serves both as an aux index and as an
// index into ieee_basic_types.
int BasicOf(int code)
{
    return ieee_basic_map[code & 0xFF];
}

// Counting pass of one TY.
void CountType(int letter, Fields f)
{
    // Reserves the symbols and aux entries that FillType will later create for the same letter, so
    // a change to one switch needs the matching change in the other. Aux counts may fall short,
    // since ieeeconv_aux_next grows its table.
    PrSymHeader &h = v->hdr;
    switch (letter) {
    case 'B': case 'C': case 'I': case 'H': case 'L': case 'M': case 'F': case 'J': case 'V':
        h.isymMax++;
        break;
    case 'T': {
        int32_t t = f.num();
        h.isymMax++;
        // Only a user type makes FillType copy a description and append the typedef's symbol
        // index; a basic type is referred to directly.
        if (t >= 256)
            h.iauxMax += 4;
        break;
    }
    case 'O':
    case 'P': {
        int32_t t = f.num();
        // A basic type with a partner already has its pointer type, so FillType creates neither a
        // symbol nor an aux entry for it.
        if (t >= 0 && t < 256 && ieee_basic_types[BasicOf(t)].partner)
            break;
        h.isymMax++;
        // Room for the pointer's type entry, a structure's symbol index if the target has one, and
        // the index of the typedef symbol.
        h.iauxMax += 3;
        break;
    }
    case 'Z':
        h.isymMax++;
        h.iauxMax += 4;
        break;
    case 'X':
    case 'x':
        h.iauxMax += 2;
        break;
    case 'G':
    case 'S':
    case 'U': {
        f.num();
        // One symbol opens the block and one ends it; the two aux entries are the type entry and
        // the block's symbol index.
        h.isymMax += 2;
        h.iauxMax += 2;
        int32_t bpu = ieee_bits_per_unit > 0 ? ieee_bits_per_unit : 24;
        while (f.more()) {
            f.str();
            f.num();
            int32_t off = f.num();
            h.isymMax++;
            if (letter == 'G') {
                int32_t bits = f.num();
                // A member that does not start and end on a unit boundary is a bit field and needs
                // a type entry plus its width. With 24 bits per unit, offset 30 and width 5
                // counts; offset 48 and width 24 does not.
                if (off % bpu || bits % bpu)
                    h.iauxMax += 2;
            }
        }
        break;
    }
    case 'N': {
        // Block, typedef and end symbols. A first pair with an empty name adds no symbol, because
        // its value goes into the typedef instead.
        h.isymMax += 3;
        h.iauxMax += 2;
        bool first = true;
        while (f.more()) {
            const char *n = f.str();
            f.num();
            if (!(first && !n[0]))
                h.isymMax++;
            first = false;
        }
        break;
    }
    case 'g':
        h.iauxMax += 2;
        break;
    case 'n': {
        int32_t kind = f.num();
        // The warning is given in this counting pass only; FillType handles the same kinds
        // silently, so it appears once per TY.
        if (kind == 1 || kind == 2) {
            WarnAt();
            Xprintf("Warning: TY qualifier \"const\" or \"volatile\" ignored\n");
        } else if (kind == 3) {
            h.isymMax++;
            h.iauxMax += 2;
        }
        break;
    }
    default:
        WarnAt();
        Xprintf("Warning: unknown TY mnemonic '%c'\n", PrintableLetter(letter));
        break;
    }
}

// Structures and unions.
void StructType(int letter, int32_t z, Fields f)
{
    TypeTableEntry *e = Entry(z);
    int32_t size = f.num();
    SymRecord *block = NewSymbol(ieee.name, SYM_ST_BLOCK, 0, (uint32_t)size);
    int32_t blockIdx = ieee_symbol_index(block);
    ieee_fn_push(block);
    // When a TY is read again its type entry is kept, because types derived in the meantime may
    // hold its index. Only the members are gone through again.
    if (!(ieee_fwd_state != 0 && e->type != 0)) {
        int32_t t = NewTir(letter == 'U' ? BT_UNION : BT_STRUCT);
        NewEntry((uint32_t)blockIdx);
        // Fetches the slot again after the new entries instead of relying on the earlier pointer.
        e = Entry(z);
        e->type = t;
    }
    int32_t bpu = ieee_bits_per_unit > 0 ? ieee_bits_per_unit : 24;
    while (f.more()) {
        char name[4096];
        // Copies the name before the next fields are read; anything beyond 4095 bytes is cut off.
        snprintf(name, sizeof name, "%s", f.str());
        int32_t ti = f.num();
        int32_t off = f.num();
        SymRecord *m = ieee_next_symbol();
        int32_t ref = ieeeconv_type_ref(ti);
        // On a second reading the member's record still holds what the first reading left there,
        // so a bit field can be recognised by its class and type.
        bool bitField = SymClassFTw(m->type) == SC_BITS && SymTypeFTw(m->type) == SYM_ST_MEMBER;
        if (!(ieee_fwd_state != 0 && letter == 'G' && bitField)) {
            ieeeconv_fill_symbol(m, name, SYM_ST_MEMBER, 0, (uint32_t)off, 0);
            bitField = false;
        }
        // A member made a bit field when the TY was first read keeps its own
        // description when the TY is read again.
        if (ieeeconv_check_forward(z, ref, m, ti, block) && !bitField)
            m->aux = (uint32_t)ieeeconv_type_aux(ti, m, 0);
        // Only G members carry a fourth field, the width in bits. It must be read even for a
        // member already set up as a bit field, or the next name would be read from the wrong
        // place.
        if (letter == 'G') {
            int32_t bits = f.num();
            if (off % bpu == 0 && bits % bpu == 0) {
                // A member on whole units gets its bit offset converted to addressable units:
                // offset 48 with 24-bit units becomes 2.
                int mau = MauSizeFMemSpace(2);
                m->value = (uint32_t)(off / (mau > 0 ? mau : 24));
            } else if (!bitField) {
                // The bit field is unsigned only if the member's resolved type is; an unresolved
                // member type, with aux 0, counts as int.
                int bt = BT_INT;
                if (m->aux) {
                    int b = Bt(Aux((int32_t)m->aux));
                    if (b == BT_UINT)
                        bt = BT_UINT;
                }
                // The storage class is the four-bit field at bit 22; it is cleared first because
                // the old class would otherwise mix with SC_BITS.
                m->type = (m->type & ~(UINT32_C(0xF) << 22)) | (uint32_t)SC_BITS << 22;
                m->aux = (uint32_t)NewTir(bt);
                NewEntry((uint32_t)bits);
            }
        }
        // Adding members may have moved the symbol table, so the block pointer is renewed from its
        // index before the next member uses it as context.
        block = SymAt(blockIdx);
    }
    SymRecord *end = NewSymbol(nullptr, SYM_ST_END, 0, 0);
    ieee_fn_pop();
    // Block and end refer to each other: end holds the block's index, and the block holds the
    // index just past end. A block at 10 with members 11 and 12 has its end at 13 and stores 14.
    end->aux = (uint32_t)blockIdx;
    SymAt(blockIdx)->aux = (uint32_t)(ieee_symbol_index(end) + 1);
}

void EnumType(int32_t z, Fields f)
{
    // An enumeration refers to no other type, so it can be completed in one reading and makes no
    // forward reference. Without target information its size is taken as 3.
    uint32_t cbInt = vcpuTarget ? (uint32_t)vcpuTarget->cbInt : 3;
    SymRecord *block = NewSymbol(ieee.name, SYM_ST_BLOCK, 0, cbInt);
    int32_t blockIdx = ieee_symbol_index(block);
    ieee_fn_push(block);
    SymRecord *td = NewSymbol(ieee.name, SYM_ST_TYPEDEF, 0, cbInt);
    int32_t tdIdx = ieee_symbol_index(td);
    // The type entry is followed by the typedef's index, and the typedef and every enumerator
    // point back to the type entry.
    int32_t u = NewTir(BT_ENUM);
    NewEntry((uint32_t)tdIdx);
    Entry(z)->type = u;
    SymAt(tdIdx)->aux = (uint32_t)u;
    bool first = true;
    while (f.more()) {
        char name[4096];
        snprintf(name, sizeof name, "%s", f.str());
        int32_t value = f.num();
        if (first && !name[0]) {
            // The nameless first pair replaces the value that the typedef was given from cbInt.
            SymAt(tdIdx)->value = (uint32_t)value;
        } else {
            SymRecord *m = NewSymbol(name, ST_EMEMBER, SYM_SC_DATA, (uint32_t)value);
            m->aux = (uint32_t)u;
        }
        first = false;
    }
    SymRecord *end = NewSymbol(nullptr, SYM_ST_END, 0, 0);
    ieee_fn_pop();
    end->aux = (uint32_t)blockIdx;
    SymAt(blockIdx)->aux = (uint32_t)(ieee_symbol_index(end) + 1);
}

// Aux index of a user type for deriving: its description, followed through
// T and g entries.
int32_t Described(int32_t t, SymRecord *s)
{
    // Returns 0 while the type is unresolved, without reporting it, so callers test with
    // ieeeconv_check_forward first or check the result.
    return ieeeconv_type_aux(t, s, 0);
}

void FillType(int letter, int32_t z, Fields f)
{
    TypeTableEntry *e = Entry(z);
    if (ieee_block_at(0) == IEEE_CASE_BB1 && e->global)
        Xprintf("Warning: BB1/BB2 conflict in parse_type() for T%x (PASS2)\n", (unsigned)ieee.ty_index);
    if (ieee_block_at(0) == IEEE_CASE_BB2)
        e->global = 1;
    // Must be set before the fields are handled. A letter of 0 tells ieeeconv_check_forward that a
    // TY has not been read yet, and ieeeconv_type_aux follows links only through T and g.
    e->letter = (int16_t)letter;
    switch (letter) {
    case 'B': case 'C': case 'I': case 'H': case 'L': case 'M': case 'F': case 'J': case 'V': {
        static const char kLetters[] = "BCIHLMFJV";
        static const int kCodes[] = {2, 3, 4, 5, 6, 7, 10, 15, 1};
        // The two tables run in parallel: F is at position 6 and so gets code 10. A letter added
        // to the case must be added to both.
        int code = kCodes[strchr(kLetters, letter) - kLetters];
        int32_t aux = BasicOf(code);
        SymRecord *s = NewSymbol(ieee.name, SYM_ST_TYPEDEF, 0, 0);
        s->aux = (uint32_t)aux;
        Entry(z)->type = aux;
        break;
    }
    case 'T': {
        int32_t t = f.num();
        int32_t ref = ieeeconv_type_ref(t);
        // For a user type this stores a negative link rather than an aux index: type 300 is slot
        // 45 and gives -45. Lookups follow the link, so the slot needs no update once the target
        // is known.
        Entry(z)->type = ref;
        if (ref >= 0) {
            SymRecord *s = NewSymbol(ieee.name, SYM_ST_TYPEDEF, 0, 0);
            s->aux = (uint32_t)ref;
            break;
        }
        SymRecord *s = NewSymbol(ieee.name, SYM_ST_TYPEDEF, 0, 0);
        if (ieeeconv_check_forward(z, ref, nullptr, t, s)) {
            int32_t a = Described(t, s);
            int32_t sIdx = ieee_symbol_index(s);
            // With no qualifiers and pq -1 this is a plain copy. The typedef's symbol index is
            // then appended to the copy, leaving the original description unchanged.
            int32_t copy = ieeeconv_derive_type(a, 0, 0, -1, 0);
            NewEntry((uint32_t)sIdx);
            SymAt(sIdx)->aux = (uint32_t)copy;
        }
        break;
    }
    case 'O':
    case 'P': {
        int32_t t = f.num();
        int32_t ref = ieeeconv_type_ref(t);
        if (ref >= 0 && t < 256 && ieee_basic_types[ref].partner) {
            Entry(z)->type = ieee_basic_types[ref].partner;
            break;
        }
        SymRecord *s = NewSymbol(ieee.name, SYM_ST_TYPEDEF, 0, 0);
        if (ieeeconv_check_forward(z, ref, nullptr, t, s)) {
            int32_t sIdx = ieee_symbol_index(s);
            int32_t a = Described(t, s);
            int32_t n = ieeeconv_derive_type(a, TQ_PTR, 0, pqFPtr(letter == 'P'), 0);
            NewEntry((uint32_t)sIdx);
            SymAt(sIdx)->aux = (uint32_t)n;
            // Set only on success. Until then the slot's type stays 0, which lookups take as
            // unresolved, so users of this pointer type wait as well.
            Entry(z)->type = n;
        }
        break;
    }
    case 'Z': {
        int32_t t = f.num();
        int32_t high = f.num();
        int32_t ref = ieeeconv_type_ref(t);
        SymRecord *s = NewSymbol(nullptr, SYM_ST_TYPEDEF, 0, 0);
        if (ieeeconv_check_forward(z, ref, nullptr, t, s)) {
            int32_t sIdx = ieee_symbol_index(s);
            int32_t a = Described(t, s);
            int32_t n = ieeeconv_derive_type(a, TQ_ARRAY, 0, -1, 0);
            // The new bound must come directly after the derived entry, which already carries the
            // bounds of inner array levels; bounds are therefore stored in level order.
            NewEntry((uint32_t)high);
            SymAt(sIdx)->aux = (uint32_t)n;
            Entry(z)->type = n;
        }
        break;
    }
    case 'X':
    case 'x': {
        int32_t attrs = f.num();
        int32_t frameType = 0, pushMask = 0;
        // Only x has the frame type and push mask between the attributes and the return type.
        if (letter == 'x') {
            frameType = f.num();
            pushMask = f.num();
        }
        int32_t ret = f.num();
        int32_t ref = ieeeconv_type_ref(ret);
        // If the return type is still open, this leaves a negative value under an X or x letter.
        // Lookups do not follow such a link and report the function type as unresolved.
        Entry(z)->type = ref;
        if (!ieeeconv_check_forward(z, ref, nullptr, ret, v->psymCur))
            break;
        // A return type of 0 is treated as code 1, the code that letter V uses.
        int32_t a = ret == 0 ? BasicOf(1) : Described(ret, nullptr);
        int32_t n = ieeeconv_derive_type(a, TQ_PROC, 0, pqFProc(), 0);
        Entry(z)->type = n;
        // The slot number is the key under which ieeeconv_frame_info finds this record again.
        SymFrameInfo *fi = ieeeconv_new_frame_info((uint32_t)z);
        if (letter == 'x') {
            if (attrs & 8) {
                fi->flags |= SYMFI_REENTRANT;
                SetUserStackUsed(1);
            }
            if (attrs & 0x80)
                fi->flags |= SYMFI_INTERRUPT;
            if (frameType & 1)
                fi->flags |= SYMFI_RET_SW_STACK;
            fi->pushMask = (uint32_t)pushMask;
            fi->cbFrame = -1;
        } else {
            fi->cbFrame = 0;
        }
        break;
    }
    case 'G':
    case 'S':
    case 'U':
        StructType(letter, z, f);
        break;
    case 'N':
        EnumType(z, f);
        break;
    case 'g': {
        int32_t sgn = f.num();
        int32_t width = f.num();
        // The width follows the type entry, as for a bit field in a G structure. A lookup passing
        // through this slot also gives the symbol the bit-field class.
        int32_t t = NewTir(sgn ? BT_INT : BT_UINT);
        NewEntry((uint32_t)width);
        Entry(z)->type = t;
        break;
    }
    case 'n': {
        int32_t kind = f.num();
        int32_t t = f.num();
        if (kind == 1 || kind == 2) {
            if (t >= 0 && t < 256) {
                Entry(z)->type = BasicOf(t);
            } else if (t >= 256) {
                // The letter is copied along with the type, so that a negative link from a T type
                // can still be followed from this slot.
                TypeTableEntry q = *Entry(t - 255);
                Entry(z)->type = q.type;
                Entry(z)->letter = q.letter;
            }
            break;
        }
        if (kind != 3)
            break;
        int32_t number = f.num();
        // The low four bits select the memory space and bit 0x1000 marks a circular buffer: 0x1002
        // gives qualifier 2 with circular set.
        int q = number & 0xF;
        if (v->pq.scheme && v->pq.pqLim > v->pq.pqLow && (q < v->pq.pqLow || q >= v->pq.pqLim)) {
            WarnAt();
            Xprintf("Warning: invalid TY memory-space/pointer qualifier (%d)\n", q);
            q = v->pq.pqLow;
        }
        SymRecord *s = NewSymbol(ieee.name, SYM_ST_TYPEDEF, 0, 0);
        int32_t sIdx = ieee_symbol_index(s);
        int32_t a = t < 256 ? BasicOf(t) : Described(t, s);
        // This qualifier does not go through the forward-reference lists; a base type without a
        // description ends the load here.
        if (a == 0) {
            WarnAt();
            UError("Cannot dereference type information of \"%s\"", Printable(s));
        }
        int32_t n = ieeeconv_derive_type(a, 0, 0, pqFMemQual(q), (number & 0x1000) != 0);
        NewEntry((uint32_t)sIdx);
        SymAt(sIdx)->aux = (uint32_t)n;
        Entry(z)->type = n;
        break;
    }
    default:
        WarnAt();
        Xprintf("Warning: unknown TY mnemonic '%c'\n", PrintableLetter(letter));
        break;
    }
}

void FreeLists(void)
{
    // Swapping with an empty vector gives the memory back, which clear() alone need not do.
    for (auto &l : lists)
        std::vector<ForwardRef>().swap(l);
    pendingSet = false;
    rememberedLen = 0;
}

}  // namespace

int32_t ieeeconv_aux_next(void)
{
    // Hands out the entry after the cursor and moves the cursor to it. Growing reallocates the
    // table, so aux pointers taken before this call may be stale.
    PRR *p = v;
    int32_t i = ieee_aux_cursor + 1;
    if (i < 0)
        ieee_symtab_inconsistent();
    if (i >= p->aux.cacheMax) {
        // More entries than the counting pass reserved: grow, never overrun.
        int32_t n = p->aux.cacheMax > 0 ? p->aux.cacheMax : 64;
        while (n <= i) {
            // Tested before doubling, because doubling a larger n would overflow int32_t.
            if (n > INT32_MAX / 2)
                ieee_symtab_inconsistent();
            n *= 2;
        }
        void *grown = realloc(p->aux.base, (size_t)n * sizeof(SymAuxEntry));
        if (!grown)
            UError("Cannot allocate memory for symbol table\n");
        // realloc leaves the added part undefined, so only the new entries are cleared.
        memset((SymAuxEntry *)grown + p->aux.cacheMax, 0, (size_t)(n - p->aux.cacheMax) * sizeof(SymAuxEntry));
        p->aux.base = grown;
        p->aux.cacheMax = p->aux.lim = n;
    }
    ieee_aux_cursor = i;
    // Keeps the header's count one past the highest entry used, even where the counting pass
    // reserved fewer.
    if (i >= p->hdr.iauxMax)
        p->hdr.iauxMax = i + 1;
    return i;
}

void ieeeconv_types_reset(void)
{
    FreeLists();
    // Empties only the lookup list. The records stay in owned until FreeIeeeExtRecords runs for
    // their process record.
    frames = nullptr;
    ieee_fwd_state = 0;
    ieee_fwd_running = 0;
    ieee_fwd_resume = -1;
}

int32_t ieeeconv_type_ref(int32_t index)
{
    // The sign of the result tells the two kinds apart: a basic type gives its aux index, zero or
    // more, and a user type gives -z. Index 300 gives -45.
    if (index >= 0 && index < 256)
        return BasicOf(index);
    int32_t z = index - 255;
    // The known type count is a limit only in action 3; in other actions the fixed maximum alone
    // applies.
    if (index < 0 || z > IEEE_TYPE_COUNT_MAX || (vIeeeAction == 3 && z > ieee_type_count)) {
        UError("(%04lX) Illegal IEEE type index %ld", ieee_cur_offset, (long)index);
    }
    return -z;
}

int32_t ieeeconv_type_aux(int32_t t, SymRecord *sym, int report)
{
    // Accepts an IEEE index or a negative link from a slot, so a slot's type can be passed in
    // directly.
    int32_t ref = t >= 0 ? ieeeconv_type_ref(t) : t;
    if (ref >= 0)
        return ref;
    int32_t result = 0;
    int steps = 0;
    for (;;) {
        if (++steps > LOOKUP_LIMIT) {
            // A cyclic chain is bad input: the load ends, not the program.
            WarnAt();
            UError("Type dereference nesting too deep or recursive for \"%s\"", Printable(sym));
        }
        TypeTableEntry *e = Entry(-ref);
        // The class is set while walking, so a symbol reaching a g type through several T links
        // still becomes a bit field.
        if (e->letter == 'g' && sym)
            sym->type = (sym->type & ~(UINT32_C(0xF) << 22)) | (uint32_t)SC_BITS << 22;
        // Zero ends the walk too, and means that the slot has no description yet.
        if (e->type >= 0) {
            result = e->type;
            break;
        }
        if (e->letter != 'g' && e->letter != 'T')
            break;
        ref = e->type;
    }
    // Without report, the caller gets 0 and can treat the type as a forward reference.
    if (result == 0 && report) {
        WarnAt();
        UError("Cannot dereference type information of \"%s\"", Printable(sym));
    }
    return result;
}

int TqFAux(const SymAuxEntry *tir, int level)
{
    if (level < 0 || level > 5)
        Death("Tq out of bounds");
    // Levels 0 to 4 are bit pairs at shifts 9, 7, 5, 3 and 1 of the first word; level 5 is in the
    // top two bits of the second word.
    if (level == 5)
        return (int)((tir->w[1] >> 30) & 3);
    return (int)((tir->w[0] >> (9 - 2 * level)) & 3);
}

int CountTqFAux(const SymAuxEntry *tir, int tq)
{
    int n = 0;
    for (int l = 0; l < 6; l++)
        n += TqFAux(tir, l) == tq;
    return n;
}

void ieeeconv_add_tq(SymAuxEntry *tir, int tq)
{
    for (int l = 0; l < 5; l++)
        if (TqFAux(tir, l) == 0) {
            tir->w[0] |= (uint32_t)(tq & 3) << (9 - 2 * l);
            return;
        }
    // With levels 0 to 4 taken, a function qualifier overwrites level 5, while a pointer or array
    // is stored there only if it is free; otherwise the entry stays as it is.
    if (TqFAux(tir, 5) == 0 || tq == TQ_PROC)
        tir->w[1] = (tir->w[1] & ~(UINT32_C(3) << 30)) | (uint32_t)(tq & 3) << 30;
}

void ieeeconv_add_pq(SymAuxEntry *tir, int pq)
{
    // The qualifier goes to the first free type level, the one the next ieeeconv_add_tq fills. Its
    // bit pair is at shift 23 for level 0, down to 13 for level 5, and is merged with what is
    // there.
    for (int l = 0; l < 6; l++)
        if (TqFAux(tir, l) == 0) {
            int shift = 23 - 2 * l;
            int old = (int)((tir->w[0] >> shift) & 3);
            int merged = pqFPqPq(old, pq) & 3;
            tir->w[0] = (tir->w[0] & ~(UINT32_C(3) << shift)) | (uint32_t)merged << shift;
            return;
        }
}

int32_t ieeeconv_derive_type(int32_t aux, int q1, int q2, int pq, int circular)
{
    // Works on a copy, since adding entries may move the table and the source type must stay
    // unchanged for its other users.
    SymAuxEntry tir = *Aux(aux);
    std::vector<uint32_t> follow;
    int32_t at = aux + 1;
    int bt = Bt(&tir);
    // Collects the words behind the source entry in their fixed order: first the symbol index,
    // then one bound per array level. An array of structures has two such words.
    if (bt >= BT_STRUCT && bt <= BT_TYPEDEF)
        follow.push_back(Aux(at++)->w[0]);
    int arrays = CountTqFAux(&tir, TQ_ARRAY);
    for (int i = 0; i < arrays; i++)
        follow.push_back(Aux(at++)->w[0]);
    // Must come before the type qualifiers: once a level is filled, ieeeconv_add_pq would attach
    // the memory qualifier to the level after it.
    if (pq != -1)
        ieeeconv_add_pq(&tir, pq);
    if (q1)
        ieeeconv_add_tq(&tir, q1);
    if (q2)
        ieeeconv_add_tq(&tir, q2);
    if (circular)
        tir.w[0] |= UINT32_C(1) << 25;
    int32_t n = ieeeconv_aux_next();
    *Aux(n) = tir;
    // The words must follow the new entry without a gap. A caller adding an array level or typedef
    // index appends it after this returns.
    for (uint32_t w : follow)
        NewEntry(w);
    return n;
}

void ieeeconv_function_type(int32_t typeIndex)
{
    // A type that already has a function level is copied as it is; otherwise one is added, with
    // basic code 16 standing in for a missing or unresolved type. The result is not returned: it
    // lies at the aux cursor.
    int32_t a = typeIndex > 0 ? ieeeconv_type_aux(typeIndex, nullptr, 0) : 0;
    if (a > 0 && CountTqFAux(Aux(a), TQ_PROC) > 0)
        ieeeconv_derive_type(a, 0, 0, -1, 0);
    else
        ieeeconv_derive_type(a > 0 ? a : BasicOf(16), TQ_PROC, 0, pqFProc(), 0);
}

SymFrameInfo *ieeeconv_frame_info(uint32_t key)
{
    // New records go to the front, so if a key occurs twice the latest record is found.
    for (SymFrameInfo *f = frames; f; f = f->next)
        if (f->key == key)
            return f;
    return nullptr;
}

SymFrameInfo *ieeeconv_new_frame_info(uint32_t key)
{
    SymFrameInfo *f = (SymFrameInfo *)calloc(1, sizeof *f);
    if (!f)
        SysDeath("Out of memory (parse_type)");
    f->key = key;
    f->cbFrame = -1;
    try {
        // Ownership is recorded before the record enters the lookup list, so on failure it can be
        // freed with neither list pointing to it.
        owned.emplace_back(v, f);
    } catch (const std::bad_alloc &) {
        free(f);
        UError("Out of memory (parse_type)");
    }
    f->next = frames;
    frames = f;
    return f;
}

// Called while the tables of the current record are freed (v is that
// record): its frame records go with them.
int FreeIeeeExtRecords(int x)
{
    for (size_t i = 0; i < owned.size();) {
        if (owned[i].first == v) {
            SymFrameInfo *f = owned[i].second;
            // Takes the record out of the lookup list before freeing it, so that
            // ieeeconv_frame_info cannot reach freed memory.
            for (SymFrameInfo **pp = &frames; *pp; pp = &(*pp)->next)
                if (*pp == f) {
                    *pp = f->next;
                    break;
                }
            // A record the function type made counts its first function as
            // one beyond the first, so the functions' releases never free
            // its stack deltas: they go with the record here.
            while (f->psd) {
                SymStackDelta *next = f->psd->next;
                free(f->psd);
                f->psd = next;
            }
            free(f);
            // The last pair fills the gap, so i is not advanced and the moved pair is examined
            // next.
            owned[i] = owned.back();
            owned.pop_back();
        } else {
            i++;
        }
    }
    return x;
}

int ieeeconv_check_forward(int32_t z, int32_t ref, SymRecord *member, int32_t index, SymRecord *ctx)
{
    int32_t m = member ? ieee_symbol_index(member) : -1;
    // Returns 1 if the type can be used now. In the first reading an unusable type is put on a
    // list and 0 tells the caller to leave its symbol or slot incomplete.
    if (!ieee_fwd_running) {
        if (ref >= 0 || ieeeconv_type_aux(index, nullptr, 0) > 0)
            return 1;
        TypeTableEntry *target = Entry(-ref);
        // Symbols are stored as indexes, with -1 for none, because pointers would not survive a
        // move of the table.
        ForwardRef n{ieee_cur_offset, z, ctx ? ieee_symbol_index(ctx) : -1, m};
        KeepRef(lists[target->letter == 0 ? 1 : 2], n, true);
        ieee_fwd_state = 1;
        return 0;
    }
    bool usable = ref >= 0 || ieeeconv_type_aux(index, nullptr, 0) > 0;
    int state = ieee_fwd_state >= 1 && ieee_fwd_state <= 3 ? ieee_fwd_state : 1;
    int nextList = state == 1 ? 2 : state == 2 ? 3 : 2;
    ForwardRef node;
    bool found = false;
    // The reference that caused this second reading is no longer in a list, so it is looked for
    // here first. Others from the same TY are found in the current list, so one reading can settle
    // several members.
    if (pendingSet && pending.z == z && pending.member == m) {
        node = pending;
        pendingSet = false;
        found = true;
    } else {
        auto &l = lists[state];
        for (size_t i = 0; i < l.size(); i++)
            if (l[i].z == z && l[i].member == m) {
                node = l[i];
                l.erase(l.begin() + (long)i);
                found = true;
                break;
            }
    }
    // The node has already been taken out, so returning here drops it as resolved.
    if (usable)
        return 1;
    if (found)
        KeepRef(lists[nextList], node, false);
    return 0;
}

// Chooses the list to work on next and returns 0 when resolution is over. States 2 and 3 alternate
// for as long as each round makes progress.
int ieeeconv_next_resolution_state(void)
{
    switch (ieee_fwd_state) {
    case 1:
        if (!lists[1].empty())
            return 1;
        return lists[2].empty() ? 0 : 2;
    case 2:
        if (!lists[2].empty())
            return 2;
        if (!lists[3].empty()) {
            // List 2 is empty at this point, so after state 3 its length is exactly what that
            // round failed to resolve.
            rememberedLen = lists[3].size();
            return 3;
        }
        return 0;
    case 3:
        if (!lists[3].empty())
            return 3;
        if (lists[2].empty())
            return 0;
        // With 4 references at the start of state 3, a list 2 of 3 entries means progress and
        // another round. A list of 4 ends the work, and slots still without a description get aux
        // index 1.
        if (lists[2].size() != rememberedLen)
            return 2;
        // Nothing resolved in a whole round: give up on what is left.
        for (const ForwardRef &n : lists[2])
            if (ieee_tinf && n.z >= 1 && n.z <= ieee_type_count && ieee_tinf[n.z].type <= 0)
                ieee_tinf[n.z].type = 1;
        lists[2].clear();
        return 0;
    default:
        return 0;
    }
}

void ieeeconv_resolve_step(void)
{
    if (pendingSet) {
        // Its TY was read again without deciding it: count it as unresolved.
        int state = pendingList;
        pendingSet = false;
        KeepRef(lists[state == 1 ? 2 : state == 2 ? 3 : 2], pending, false);
    }
    int state = ieeeconv_next_resolution_state();
    ieee_fwd_state = state;
    if (state != 0) {
        auto &l = lists[state];
        if (l.empty())
            Death("Unres_fwd: no unresolved forward references left");
        // Takes the oldest entry and seeks to its TY record, so that the normal reading code
        // parses it again. ieeeconv_check_forward then decides its fate.
        pending = l.front();
        l.erase(l.begin());
        pendingSet = true;
        pendingList = state;
        if (ieee_seek(pending.offset) < 0)
            ieee_symtab_inconsistent();
        SymRecord *ctx = SymAt(pending.ctx);
        SymRecord *base = (SymRecord *)v->sym.base;
        // New symbols are placed after the current one, so stepping back to just before the TY's
        // first symbol makes the second reading reuse the same records instead of adding more.
        v->psymCur = ctx && ctx > base ? ctx - 1 : nullptr;
        return;
    }
    // Resolution is finished: this symbol's value holds the file position at which normal reading
    // continues.
    SymRecord *resume = SymAt(ieee_fwd_resume);
    if (!resume)
        ieee_symtab_inconsistent();
    if (ieee_seek((long)resume->value) < 0)
        ieee_symtab_inconsistent();
    SymRecord *base = (SymRecord *)v->sym.base;
    // As above, one step back, so that the next symbol created takes the place of the resume
    // symbol.
    v->psymCur = resume > base ? resume - 1 : nullptr;
    ieee_fwd_running = 0;
    ieee_fwd_resume = -1;
}

void parse_type(int pass)
{
    int32_t t = ieee.ty_index;
    int32_t z = t - 255;
    Fields f{ieee.ty_begin, ieee.ty_end};
    int letter = f.num();
    // Pass 2 only counts; any other pass fills the tables. The fields are read from the start each
    // time, so both see the same record.
    if (pass == 2) {
        if (z < 1 || z > IEEE_TYPE_COUNT_MAX) {
            UError("(%04lX) Illegal IEEE type index %ld", ieee_cur_offset, (long)t);
        }
        ieee_count_type(z);
        CountType(letter, f);
        return;
    }
    FillType(letter, z, f);
}

void ieeeconv_finish_types(int report)
{
    for (int l = 1; l <= 3; l++)
        for (const ForwardRef &n : lists[l]) {
            if (!report)
                continue;
            // A member's own name is preferred; otherwise the first symbol of the TY is named. The
            // symbol table must therefore still exist when this runs.
            SymRecord *s = n.member >= 0 ? SymAt(n.member) : SymAt(n.ctx);
            Xprintf("Warning: unresolved type for \"%s\"\n", Printable(s));
        }
    if (pendingSet && report) {
        SymRecord *s = pending.member >= 0 ? SymAt(pending.member) : SymAt(pending.ctx);
        Xprintf("Warning: unresolved type for \"%s\"\n", Printable(s));
    }
    FreeLists();
}

void ieeeconv_end_types(void)
{
    // The type table can go first because the warnings that follow use only symbol indexes.
    // Clearing the pointer makes a later Entry call report an error.
    free(ieee_tinf);
    ieee_tinf = nullptr;
    ieeeconv_finish_types(1);
    ieee_fwd_state = 0;
    ieee_fwd_running = 0;
    symbld_build_adr2label_hashtable(0);
}

namespace {

// A readable name that asks for more than this is not believed: the first
// call's size can come from a compressed identifier's announced length,
// which the file alone sets.
const unsigned kDemangledMax = 1u << 20;

// Even an unchanged name is duplicated, so the caller of ieeeconv_demangle can free every result
// the same way.
char *DemangleCopy(const char *text)
{
    char *copy = strdup(text);
    if (!copy)
        Death("Out of memory while demangling an identifier");
    return copy;
}

}  // namespace

char *ieeeconv_demangle(const char *name)
{
    if (!name)
        name = "";
    char small[128];
    int error = 0, overflow = 0;
    unsigned required = 0;
    // Tries a small stack buffer first. On overflow, required gives the size for a second attempt
    // on the heap: 300 leads to one allocation of 300 bytes.
    decode_identifier(name, small, sizeof small, &error, &overflow, &required);
    if (overflow) {
        if (required > kDemangledMax)
            return DemangleCopy(name);
        char *big = (char *)malloc(required);
        if (!big)
            Death("Out of memory while demangling an identifier");
        decode_identifier(name, big, required, &error, &overflow, &required);
        // If the second attempt fails as well, the caller gets a copy of the original name instead
        // of partial text.
        if (error || overflow) {
            free(big);
            return DemangleCopy(name);
        }
        return big;
    }
    return DemangleCopy(error ? name : small);
}

void ieeeconv_strip_blanks(char *text)
{
    if (!text)
        return;
    // Compacts in place: the write position cannot pass the read position, so no unread character
    // is overwritten. "unsigned int" becomes "unsignedint".
    char *w = text;
    for (const char *r = text; *r; r++)
        if (*r != ' ' && *r != '\t' && *r != '\n')
            *w++ = *r;
    *w = 0;
}
