// IEEE-695 loader attribute records: static and global variables, labels,
// named constants, the multi-record attributes 62 (procedure), 63
// (variable: parameter, lifetime) and 64 (module: stack deltas, stack
// location), and the attributes that are only reported. A sequence opens
// with a heading record (kind and item count); each of its value records
// brings its value as the expression of the ASN the reader joins to it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "loader/ieeeblk.h"
#include "loader/ieeeconv.h"
#include "record/strstore.h"
#include "loader/symarr.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbld.h"
#include "cpu/reg.h"
#include "target/target.h"

namespace {

// Lifetime items 1 to 4 and the stack-delta address and offset, kept
// between the records of a sequence.
uint32_t ltItem[5];
ADRT sdAddress;
int32_t sdOffset;

// a in the memory space named by the low 4 bits of arg.
uint32_t SpaceValue(uint32_t a, int32_t arg)
{
    // Only the low 4 bits of arg name a space. Callers pass the whole attribute argument, whose
    // higher bits carry flags such as 0x1000, so they must be masked off here.
    int space = BasicMemSpaceFMemSpace((int)(arg & 0xF));
    if (space < 1 || space > get_RMEM_max())
        UError("Illegal memory space number \"%lx\" in ieee file", (unsigned long)(((uint32_t)arg & ~0xFu) | (uint32_t)(space & 0xF)));
    // The offset is cut to the bus width of the space and the space number goes in from bit 27 up.
    // With space 2 and an offset of 0x1234 that fits the bus, the result is 0x10001234.
    return (a & get_ADDRESS_BUS_MASK(space)) | (uint32_t)space << 27;
}

// Symbol record of a global (external area) or of the next local.
SymRecord *Place(int global)
{
    return global ? ieee_next_external() : ieee_next_symbol();
}

// Must run in the counting pass exactly once for each record that Place hands out in the filling
// pass, since the symbol arrays are allocated from these totals. A global counts in both isymMax
// and ieee_ext_count.
void Count(int global)
{
    v->hdr.isymMax++;
    if (global)
        ieee_ext_count++;
}

// The name with a leading "?" as "_".
void LabelName(char *out, size_t size)
{
    snprintf(out, size, "%s", ieee.name);
    if (out[0] == '?')
        out[0] = '_';
}

}  // namespace

// Clears the whole record first, so callers set the E and C bits and aux only after this call.
// Returns the length of the stored name, or 0 when the pool gave none.
int ieeeconv_fill_symbol(SymRecord *sym, const char *name, int st, int sc, uint32_t value, int demangle)
{
    *sym = SymRecord{};
    sym->name = ieeeconv_pool_name(name, demangle);
    sym->type = TwFSymTypeClass(st, sc);
    sym->value = value;
    return sym->name ? (int)strlen(sym->name) : 0;
}

void ieeeconv_static_or_global(int pass, int kase)
{
    bool global = kase == 39;
    if (pass == 2) {
        Count(global);
        return;
    }
    SymRecord *s = Place(global);
    uint32_t value = SpaceValue(ieeeconv_const_expr(), ieee.at_arg1);
    int st = global ? SYM_ST_GLOBAL : SYM_ST_STATIC;
    int sc = SYM_SC_DATA;
    // Type 15 turns only a local into a text label; a global of that type stays global data.
    if (!global && ieee.at_type == 15) {
        st = SYM_ST_LABEL;
        sc = SYM_SC_TEXT;
    }
    ieeeconv_fill_symbol(s, ieee.name, st, sc, value, ieee_demangle);
    if (global)
        s->type |= SYM_TW_E_BIT;
    if (ieee.at_arg1 & 0x1000)
        s->type |= SYM_TW_C_BIT;
    // Comes last because the call is handed s, whose type and value are complete by now.
    s->aux = (uint32_t)ieeeconv_type_aux(ieee.at_type, s, 0);
}

void ieeeconv_atn19_label(int pass, int32_t global)
{
    if (pass == 2) {
        Count(global != 0);
        return;
    }
    SymRecord *s = Place(global != 0);
    char name[sizeof ieee.name];
    LabelName(name, sizeof name);
    // The value is stored raw here and gets its memory space on the next line. Demangling is off
    // whatever ieee_demangle says.
    ieeeconv_fill_symbol(s, name, SYM_ST_LABEL, SYM_SC_CONSTANT, ieeeconv_const_expr(), 0);
    s->value = SpaceValue(s->value, ieee.at_arg1);
    if (global)
        s->type |= SYM_TW_E_BIT;
    s->aux = 0;
}

void ieeeconv_atn16_constant(int pass, int32_t global)
{
    if (pass == 2) {
        Count(global != 0);
        return;
    }
    SymRecord *s;
    if (global) {
        s = ieee_next_external();
    } else {
        s = ieee_next_symbol();
    }
    char name[sizeof ieee.name];
    LabelName(name, sizeof name);
    // The value comes from the record's own third argument, not from a joined expression, and gets
    // no memory space.
    ieeeconv_fill_symbol(s, name, SYM_ST_LABEL, SYM_SC_CONSTANT, (uint32_t)ieee.at_arg3, 0);
    if (global)
        s->type |= SYM_TW_E_BIT;
    s->aux = 0;
}

// The heading (counter 0) stores the item count and moves the counter to 1; the next record
// supplies the value and resets both. A heading with count 0 leaves the counter at 1, and the
// following call then resets without reading a value.
void ieeeconv_atn62(int pass, int32_t *counter, int32_t *count)
{
    if (pass != 3 || ieee.at_arg1 != 71)
        return;
    if (*counter == 0)
        *count = ieee.at_arg2;
    if (*counter > *count) {
        *counter = *count = 0;
        return;
    }
    if (*counter == 0) {
        *counter = 1;
    } else if (*counter == 1) {
        uint32_t a = ieeeconv_const_expr();
        SymProcedure *pd = v->ppdCur;
        // The space in the bits from 27 up selects the mask, which then strips those bits, so
        // adrVFP holds a plain offset. Without a current procedure the value is dropped but the
        // sequence still ends.
        if (pd && pd->pfi)
            pd->pfi->adrVFP = a & get_ADDRESS_BUS_MASK((int)(a >> 27));
        *counter = *count = 0;
    } else {
        *counter = *count = 0;
    }
}

void ieeeconv_atn63(int pass, int32_t *counter, int32_t *count)
{
    if (pass != 3)
        return;
    SymRecord *s = v->psymCur;
    switch (ieee.at_arg1) {
    case 59:
        // Replaces only the symbol type in bits 26 to 31; storage class and flags below stay as
        // they were.
        if (s)
            s->type = (s->type & ~(UINT32_C(0x3F) << 26)) | (uint32_t)SYM_ST_PARAM << 26;
        *counter = *count = 0;
        return;
    case 70:
        if (*counter == 0) {
            *count = ieee.at_arg2;
            // With no current symbol the items are still counted, so that the counter stays in
            // step with the records.
            if (s)
                symbld_InitLifetimeToSym(v, s);
        }
        if (*counter > *count) {
            *counter = *count = 0;
            return;
        }
        if (*counter >= 1 && *counter <= 4)
            ltItem[*counter] = ieeeconv_const_expr();
        // With a count of 4, the heading moves the counter to 1, items 1 to 4 follow, and the
        // fourth finds counter equal to count and hands all four over.
        if (*counter == *count) {
            *counter = *count = 0;
            if (s)
                symbld_LifetimeToSym(v, s, ieeeconv_code_address(ltItem[1]), (int)ltItem[2], ltItem[3],
                                     (int)ltItem[4]);
        } else {
            (*counter)++;
        }
        return;
    default:
        Xprintf("Warning: Undefined ATN63 record: %ld\n", (long)ieee.at_arg1);
        return;
    }
}

// Each sequence has a fixed length here, so the counter alone tracks the position and the
// announced count is ignored.
void ieeeconv_atn64(int pass, int32_t *counter, int32_t *count)
{
    if (pass != 3)
        return;
    (void)count;
    switch (ieee.at_arg1) {
    case 50:
        if (*counter == 0) {
            *counter = 1;
        } else if (*counter == 1 || *counter == 2) {
            // The values of attribute 50 are evaluated and discarded; the counter just steps
            // through three of them.
            ieeeconv_const_expr();
            (*counter)++;
        } else if (*counter == 3) {
            ieeeconv_const_expr();
            *counter = 0;
        } else {
            *counter = 0;
        }
        return;
    case 51:
        if (*counter == 0) {
            *counter = 1;
        } else if (*counter == 1) {
            sdAddress = ieeeconv_code_address(ieeeconv_const_expr());
            *counter = 2;
        } else if (*counter == 2) {
            // Sign-extends the low 16 bits: 0xFFF8 becomes -8.
            sdOffset = (int16_t)(ieeeconv_const_expr() & 0xFFFF);
            *counter = 3;
        } else if (*counter == 3) {
            int flag = ieeeconv_const_expr() != 0;
            symbld_StackDeltaToPDR(v, sdAddress, sdOffset, flag);
            *counter = 0;
        } else {
            *counter = 0;
        }
        return;
    case 52:
        if (*counter == 0) {
            *counter = 1;
        } else if (*counter == 1) {
            v->iregStack = regIndexFObjFileIndex((int)ieeeconv_const_expr());
            *counter = 2;
        } else if (*counter == 2) {
            v->stackSpace = BasicMemSpaceFMemSpace((int)(ieeeconv_const_expr() & 0xF));
            *counter = 0;
        } else {
            *counter = 0;
        }
        return;
    default:
        Xprintf("Warning: Undefined ATN64 record\n");
        return;
    }
}

// Silent unless filling, so that a record met in both passes is reported once. A case number
// absent from the table is shown as its decimal digits.
void ieeeconv_warn_atn_ignored(int filling, int kase, const char *part)
{
    if (!filling)
        return;
    static const struct {
        int kase;
        const char *name;
    } kNames[] = {
        {5, "ATN38"},  {33, "ATN1"},  {34, "ATN2"},  {35, "ATN3"},  {36, "ATN4"},  {37, "ATN5"},
        {38, "ATN7"},  {39, "ATN8"},  {40, "ATN9"},  {41, "ATN10"}, {42, "ATN11"}, {43, "ATN12"},
        {44, "ATN16"}, {45, "ATN19"}, {46, "ATN62"}, {47, "ATN63"}, {48, "ATN64"}, {49, "ATN65"},
    };
    char buf[16];
    snprintf(buf, sizeof buf, "%d", kase);
    const char *name = buf;
    for (const auto &n : kNames)
        if (n.kase == kase)
            name = n.name;
    Xprintf("(%04lX) ", ieee_cur_offset);
    ieeeconv_warn_ignored(name, part);
}
