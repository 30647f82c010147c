// IEEE-695 loader debug blocks: the record handler for everything the
// driver does not take itself, the module (BB3), function (BB4, BB6),
// line-number (BB5) and assembler-module (BB10, BB11) blocks, the line
// entries, and the ordering of a module's functions by address.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "record/process.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "loader/ieeeblk.h"
#include "loader/ieeeconv.h"
#include "record/strstore.h"
#include "loader/symarr.h"
#include "support/avl.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbld.h"
#include "target/target.h"

namespace {

enum { C_BE = 50, C_BB20 = 51, C_ASG = 59, C_ME = 60, C_ATN7 = 38 };

std::map<int, int> kinds;                  // case numbers met in the filling pass
// The address-to-file map of the outermost BB5 block, kept as the pairs in
// the order met and ordered when the block ends (the first pair of an
// address counts, as in a map).
std::vector<std::pair<ADRT, const char *>> adrToFile;
int32_t seqCounter, seqCount;              // ATN 62-64 sequence state

void WarnAt(void)
{
    Xprintf("(%04lX) ", ieee_cur_offset);
}

// The maps grow only through these: memory exhaustion ends the load.
void KindInsert(int kase)
{
    try {
        kinds.emplace(kase, 1);
    } catch (const std::bad_alloc &) {
        UError("Out of memory (inserting an item)\n");
    }
}

void FileInsert(ADRT a, const char *file)
{
    try {
        adrToFile.emplace_back(a, file);
    } catch (const std::bad_alloc &) {
        UError("Out of memory (inserting an item)\n");
    }
}

// The function lookup by address of the lines of one BB5 block. Nothing it
// reads changes while the block is read, and its answer depends only on
// where the address lies among the boundaries of the two range trees and
// the start addresses of the module's functions: an address between the
// same boundaries as the last one gets the same answer.
struct LineLookup {
    bool valid;
    ADRT lo[2], hi[2];         // the range-tree intervals [lo, hi) (hi 0: no end)
    uint32_t offLo, offHi;     // the offsets [offLo, offHi) between function starts
    bool offOpen;              // no function starts above
    uint32_t space;            // memory-space bits of the addresses (27 up)
    uint32_t mask;             // and the offset mask of that space
    SymProcedure *f;
} lineLookup;

// The interval of the range tree's boundaries that holds a.
void TreeInterval(AVT *tree, ADRT a, ADRT *lo, ADRT *hi)
{
    SymRangeNode key{a, nullptr};
    auto *n = (SymRangeNode *)avl_find_largest_less_or_equal(tree, &key, sym_compare_section_addresses);
    auto *next = n ? (SymRangeNode *)avl_find_least_greater(tree, n, sym_compare_section_addresses)
                   : (SymRangeNode *)avl_least(tree);
    *lo = n ? n->adr : 0;
    *hi = next ? next->adr : 0;
}

bool InInterval(ADRT a, ADRT lo, ADRT hi)
{
    return a >= lo && (hi == 0 || a < hi);
}

SymProcedure *LineFunction(ADRT a)
{
    LineLookup &c = lineLookup;
    PRR *p = v;
    if (c.valid && a >> 27 == c.space && InInterval(a, c.lo[0], c.hi[0]) && InInterval(a, c.lo[1], c.hi[1])) {
        uint32_t off = a & c.mask;
        if (off >= c.offLo && (c.offOpen || off < c.offHi))
            return c.f;
    }
    uint32_t off = OffsetFAdrt(a);
    c.space = a >> 27;
    c.mask = AdrtMaskFMemSpace(MemSpaceFAdrt(a));
    c.f = sym_search_function_by_address(p, a);
    TreeInterval(p->avtBb10Ranges, a, &c.lo[0], &c.hi[0]);
    TreeInterval(p->avtBb3Ranges, a, &c.lo[1], &c.hi[1]);
    c.offLo = 0;
    c.offHi = 0;
    c.offOpen = true;
    SymModule *m = sym_search_module_by_address(p, a);
    SymProcedure *first = nullptr, *lim = nullptr;
    if (m && m != &p->fdScratch)
        sym_get_function_range_of_module(p, m, &first, &lim);
    for (SymProcedure *pd = first; pd && pd < lim; pd++) {
        uint32_t s = OffsetFAdrt(pd->adr);
        if (s <= off && s > c.offLo)
            c.offLo = s;
        else if (s > off && (c.offOpen || s < c.offHi)) {
            c.offHi = s;
            c.offOpen = false;
        }
    }
    c.valid = true;
    return c.f;
}

SymProcedure *Functions(void)
{
    return (SymProcedure *)v->pd.base;
}

// "<name> [seq]" in the unified-string pool.
const char *DisplayName(void)
{
    char buf[4200];
    snprintf(buf, sizeof buf, "%s [%ld]", ieee.name[0] ? ieee.name : "<nameless>", (long)ieee_module_seq);
    return ieeeconv_unify_string(v, buf);
}

void AddRange(AVT **names, AVT **ranges, const char *name, ADRT low, ADRT high)
{
    SymRangeInfo *info = ieeeconv_find_or_add_name(names, name);
    *ranges = ieeeconv_insert_code_range(*ranges, low, high, info, 1);
}

// A line number (ATN 7); file is the enclosing BB5's pooled name or null.
void LineNumber(int pass, const char *file)
{
    if (pass == 2) {
        v->hdr.ilineMax++;
        return;
    }
    SymLineEntry *lines = (SymLineEntry *)v->line.base;
    int32_t n = ieee_line_count + 1;
    if (!lines || n < 1 || n >= v->line.cacheMax)
        ieee_symtab_inconsistent();
    ieee_line_count = n;
    // The tables' readers bound line indices by the count: keep it current.
    v->hdr.ilineMax = n;
    SymLineEntry *e = &lines[n];
    *e = SymLineEntry{};
    e->line = ieee.at_arg1;
    ADRT a = ieeeconv_code_address(ieeeconv_const_expr());
    if (file)
        FileInsert(a, file);
    // The function the lookups by address will find there, so that every
    // line is found again where it was written.
    SymProcedure *f = file ? LineFunction(a) : sym_search_function_by_address(v, a);
    if (!f) {
        Xprintf("Warning: line record without function: ignored\n");
        return;
    }
    e->offset = a - f->adr;
    if (f->ilineFirst == 0)
        f->ilineFirst = n;
    f->ilineLim = n + 1;
}

// BB11: push it, keep its kind, lower the module's start for code.
ADRT SectionStart(void)
{
    ieee_block_push(IEEE_CASE_BB11);
    ieee_module_section_flag = ieee.bb_arg1;
    ADRT a = ieeeconv_code_address(ieeeconv_const_expr());
    if (ieee_module_section_flag == 1 && !ieee_bb3_range && ieee_high_adr == 0 && a < ieee_low_adr)
        ieee_low_adr = a;
    return a;
}

// Reads the next record inside a block: 1 read, 0 reader error.
int Next(void)
{
    return ieeeconv_next_record() == 0;
}

// The function blocks: BB4 reads nested BB4 and BB6 itself, BB6 only BB6.
int FunctionBlock(int pass, int kase, ADRT *start, ADRT *end)
{
    *start = ieeeconv_code_address(ieeeconv_const_expr());
    ieeeconv_begin_function(pass, kase);
    for (;;) {
        if (!Next())
            return 0;
        int c = ieee_sep_case;
        ADRT s, e;
        if ((c == IEEE_CASE_BB4 && kase == IEEE_CASE_BB4) || c == IEEE_CASE_BB6) {
            if (!FunctionBlock(pass, c, &s, &e))
                return 0;
            continue;
        }
        switch (c) {
        case 33:
        case 34:
        case 40:
        case 41:
            ieeeconv_local_symbol(pass);
            break;
        case 35:
            ieeeconv_static_or_global(pass, c);
            break;
        case 46:
        case 47:
        case 48:
            ieeeconv_sequence(pass, c);
            break;
        case C_BE: {
            uint32_t last = ieeeconv_const_expr();
            *end = ieeeconv_code_address(last + 1);
            if (pass == 2) {
                v->hdr.isymMax++;
                ieee_block_pop();
            } else {
                end_block(pass);
            }
            return 1;
        }
        default:
            if (!ieeeconv_debug_record(pass))
                return 0;
            break;
        }
    }
}

}  // namespace

ADRT ieeeconv_code_address(uint32_t value)
{
    return (value & 0xFFFFFFu) | UINT32_C(0x8000000);
}

void ieeeconv_blocks_reset(void)
{
    kinds.clear();
    std::vector<std::pair<ADRT, const char *>>().swap(adrToFile);
    lineLookup.valid = false;
    seqCounter = seqCount = 0;
}

void ieeeconv_sequence(int pass, int kase)
{
    if (kase == 46)
        ieeeconv_atn62(pass, &seqCounter, &seqCount);
    else if (kase == 47)
        ieeeconv_atn63(pass, &seqCounter, &seqCount);
    else
        ieeeconv_atn64(pass, &seqCounter, &seqCount);
}

const char *ieeeconv_pool_name(const char *name, int demangle)
{
    if (!name || !name[0])
        return nullptr;
    if (!demangle)
        return strstore_add_to_PRR(name);
    char *d = ieeeconv_demangle(name);
    ieeeconv_strip_blanks(d);
    const char *s = d[0] ? strstore_add_to_PRR(d) : nullptr;
    free(d);
    return s;
}

int ieeeconv_debug_record(int pass)
{
    int c = ieee_sep_case;
    if (pass == 2) {
        kinds.clear();
    } else {
        auto it = kinds.find(c);
        if (it != kinds.end()) {
            it->second++;
        } else {
            KindInsert(c);
            Xprintf("Warning: Unexpected record: %d\n", c);
        }
    }
    if ((c >= 1 && c <= 4) || (c >= 6 && c <= 23) || (c >= 52 && c <= 58) || c == 61 || c == 62) {
        if (pass == 3) {
            WarnAt();
            Xprintf("Warning: illegal record code %d in %s part\n", c, ieee_part_name(ieee_cur_part));
        }
        return 1;
    }
    switch (c) {
    case 5:
        if (ieee.at_arg1 != 1) {
            Xprintf("not an absolute program\n");
            return 0;
        }
        return 1;
    case IEEE_CASE_BB1:
    case IEEE_CASE_BB3:
        if (!gen_module_start(c, pass))
            ieee_block_push(c);
        return 1;
    case IEEE_CASE_BB2:
        ieee_block_push(c);
        return 1;
    case IEEE_CASE_BB4:
    case IEEE_CASE_BB6:
        ieeeconv_begin_function(pass, c);
        return 1;
    case IEEE_CASE_BB5:
        return ieeeconv_bb5_lines(pass, 0) >= 0;
    case IEEE_CASE_BB10:
        if (!gen_module_start(c, pass)) {
            ieee_block_push(c);
            if (!ieeeconv_bb10_asm_module(1, pass))
                return 0;
            end_block(pass);
        }
        return 1;
    case IEEE_CASE_BB11:
        SectionStart();
        return 1;
    case IEEE_CASE_TY:
        parse_type(pass);
        return 1;
    case 33:
    case 34:
    case 40:
    case 41:
        ieeeconv_local_symbol(pass);
        return 1;
    case 35:
    case 39:
        ieeeconv_static_or_global(pass, c);
        return 1;
    case 36:
    case 37:
    case 42:
    case 43:
        ieeeconv_warn_atn_ignored(pass == 3, c, nullptr);
        return 1;
    case C_ATN7:
        LineNumber(pass, nullptr);
        return 1;
    case 44:
        ieeeconv_atn16_constant(pass, ieee.at_arg2);
        return 1;
    case 45:
        ieeeconv_atn19_label(pass, ieee.at_arg2);
        return 1;
    case 46:
    case 47:
    case 48:
        ieeeconv_sequence(pass, c);
        return 1;
    case 49:
        return 1;
    case C_BE:
        end_block(pass);
        return 1;
    case C_BB20:
        ieee_block_push(c);
        // A library is refused: the load ends, not the program.
        UError("Cannot load library file");
    case C_ASG:
        v->hdr.entrypoint = ieeeconv_code_address(ieeeconv_const_expr());
        return 1;
    case C_ME:
        if (pass == 3)
            ieeeconv_end_types();
        return 1;
    default:
        return 1;
    }
}

void ieeeconv_begin_function(int pass, int kase)
{
    ieee_block_push(kase);
    bool isFunction = ieee.name[0] != 0 || kase == IEEE_CASE_BB4;
    if (isFunction)
        v->hdr.ipdMax++;
    ADRT a = ieeeconv_code_address(ieeeconv_const_expr());
    if (pass == 2) {
        v->hdr.isymMax++;
        if (isFunction) {
            v->hdr.iauxMax += 3;
            if (a < ieee_low_adr)
                ieee_low_adr = a;
        }
        return;
    }
    SymRecord *sym = ieee_next_symbol();
    ieee_fn_push(sym);
    *sym = SymRecord{};
    sym->name = ieeeconv_pool_name(ieee.name, ieee_demangle);
    if (isFunction) {
        sym->type = TwFSymTypeClass(SYM_ST_PROC, SYM_SC_TEXT);
        if (kase == IEEE_CASE_BB4)
            sym->type |= SYM_TW_E_BIT;
    } else {
        sym->type = TwFSymTypeClass(SYM_ST_BLOCK, SYM_SC_TEXT);
        sym->aux = 0;
    }
    sym->value = a;
    if (a < ieee_low_adr)
        ieee_low_adr = a;
    if (!isFunction)
        return;

    SymProcedure *base = Functions();
    int32_t i = v->ppdCur && base ? (int32_t)(v->ppdCur - base) + 1 : 0;
    if (!base || i >= v->pd.cacheMax)
        ieee_symtab_inconsistent();
    SymProcedure *pd = &base[i];
    v->ppdCur = pd;
    *pd = SymProcedure{};
    pd->psym = sym;
    pd->adr = a;
    pd->adrEnd = 0xFFFFFFFFu;
    int32_t link = ieeeconv_aux_next();
    sym->aux = (uint32_t)link;
    ieee_aux_at(link)->w[0] = 0;
    ieeeconv_function_type(ieee.bb_arg2);

    uint32_t key = (uint32_t)(ieee.bb_arg2 - 255);
    SymFrameInfo *fi = ieeeconv_frame_info(key);
    if (fi)
        fi->cRef++;
    else
        fi = ieeeconv_new_frame_info(key);
    pd->pfi = fi;
    fi->cbFrame = (int16_t)(ieee.bb_arg1 & 0xFFFF);
}

int ieeeconv_bb4_function(int pass, ADRT *start, ADRT *end)
{
    return FunctionBlock(pass, IEEE_CASE_BB4, start, end);
}

int ieeeconv_bb6_function(int pass, ADRT *start, ADRT *end)
{
    return FunctionBlock(pass, IEEE_CASE_BB6, start, end);
}

int ieeeconv_bb3_module(int pass, int level)
{
    const char *name = DisplayName();
    ieee_block_push(IEEE_CASE_BB3);
    SymProcedure *firstBefore = v->ppdCur;
    for (;;) {
        if (!Next())
            return 0;
        int c = ieee_sep_case;
        ADRT s = 0, e = 0;
        switch (c) {
        case IEEE_CASE_BB3:
            if (!ieeeconv_bb3_module(pass, level + 1))
                return 0;
            break;
        case IEEE_CASE_BB4:
        case IEEE_CASE_BB6:
            if (!FunctionBlock(pass, c, &s, &e))
                return 0;
            if (pass == 2)
                AddRange(&v->avtBb3Names, &v->avtBb3Ranges, name, s, e);
            break;
        case 33:
        case 34:
        case 40:
        case 41:
            ieeeconv_local_symbol(pass);
            break;
        case 35:
        case 39:
            ieeeconv_static_or_global(pass, c);
            break;
        case 46:
        case 47:
        case 48:
            ieeeconv_sequence(pass, c);
            break;
        case C_BE:
            if (level == 1 && pass == 3) {
                SymProcedure *base = Functions();
                SymProcedure *first = firstBefore ? firstBefore + 1 : base;
                SymModule *m = v->pfdCur;
                if (!base || v->ppdCur == firstBefore || !v->ppdCur) {
                    if (m)
                        m->ppdFirst = nullptr;
                } else {
                    if (m)
                        m->ppdFirst = first;
                    ieeeconv_sort_functions(first, v->ppdCur);
                }
            }
            end_block(pass);
            return 1;
        default:
            if (!ieeeconv_debug_record(pass))
                return 0;
            break;
        }
    }
}

void ieeeconv_sort_functions(SymProcedure *first, SymProcedure *last)
{
    SymProcedure *base = Functions();
    if (!first || !last || last < first)
        return;
    for (SymProcedure *p = first; p <= last; p++)
        p->initial = (uint16_t)(p - base);
    auto masked = [](ADRT a) { return a & get_ADDRESS_BUS_MASK((int)(a >> 27)); };
    std::stable_sort(first, last + 1,
                     [&](const SymProcedure &a, const SymProcedure &b) { return masked(a.adr) < masked(b.adr); });
    // The record at the entry's initial position takes the entry's position.
    for (SymProcedure *p = first; p <= last; p++) {
        SymProcedure *q = base + p->initial;
        if (q >= first && q <= last)
            q->inew = (uint16_t)(p - base);
    }
}

int ieeeconv_bb5_lines(int pass, int outermost)
{
    lineLookup.valid = false;
    if (outermost)
        adrToFile.clear();
    const char *file = ieeeconv_unify_string(v, ieee.name);
    if (ieee_block_depth() + 1 >= IEEE_BLOCK_MAX) {
        WarnAt();
        Xprintf("BB5 block nesting too deep or recursive\n");
        return -1;
    }
    int outer = ieee_block_at(0);
    ieee_block_push(IEEE_CASE_BB5);
    SymModule *m = v->pfdCur;
    if (pass == 3 && outer != IEEE_CASE_BB5 && m) {
        if (m->psymFile)
            m->psymFile->name = strstore_add_to_PRR(ieee.name);
        m->sbName = symbld_allocate_string_to_PRR(v, ieee.name);
        m->ilineFirst = ieee_line_count + 1;
    }
    for (;;) {
        if (!Next())
            return -3;
        int c = ieee_sep_case;
        if (c == IEEE_CASE_BB5) {
            if (ieeeconv_bb5_lines(pass, 0) < 0)
                return -2;
        } else if (c == C_ATN7) {
            LineNumber(pass, file);
        } else if (c == 48) {
            lineLookup.valid = false;
            ieeeconv_sequence(pass, c);
        } else if (c == C_BE) {
            break;
        } else {
            Xprintf("Unknown record: %d (0x%x)\n", c, (unsigned)c);
        }
    }
    end_block(pass);
    if (pass == 3 && m) {
        m->BackgroundTree = insert_file_background_record(m->BackgroundTree, file);
        if (outermost) {
            m->sbFile = file;
            m->sbDefaultFile = file;
            // In address order, the first pair of each address.
            auto byAddress = [](const auto &x, const auto &y) { return x.first < y.first; };
            if (!std::is_sorted(adrToFile.begin(), adrToFile.end(), byAddress))
                std::stable_sort(adrToFile.begin(), adrToFile.end(), byAddress);
            const char *prev = nullptr;
            for (size_t i = 0; i < adrToFile.size(); i++) {
                const auto &af = adrToFile[i];
                if (i > 0 && adrToFile[i - 1].first == af.first)
                    continue;
                if (!prev || strcmp(prev, af.second) != 0)
                    m->SourceTree = insert_adr2src_file_record(m->SourceTree, af.first, af.second);
                prev = af.second;
            }
        }
    }
    if (outermost)
        adrToFile.clear();
    return 1;
}

int ieeeconv_bb10_asm_module(int outermost, int pass)
{
    const char *name = DisplayName();
    // Labels and constants first.
    bool labels = true;
    for (;;) {
        if (!Next())
            return 0;
        int c = ieee_sep_case;
        if (labels && (c == 44 || c == 45)) {
            if (c == 44)
                ieeeconv_atn16_constant(pass, ieee.at_arg2);
            else
                ieeeconv_atn19_label(pass, ieee.at_arg2);
            continue;
        }
        labels = false;
        if (c == IEEE_CASE_BB10) {
            ieee_block_push(c);
            if (!ieeeconv_bb10_asm_module(0, pass))
                return 0;
            continue;
        }
        if (c == IEEE_CASE_BB11) {
            ADRT s = SectionStart();
            int kind = ieee.bb_arg1;
            if (!Next())
                return 0;
            if (ieee_sep_case != C_BE) {
                WarnAt();
                Xprintf("Unknown record in BB11 block: %d (0x%x)\n", ieee_sep_case, (unsigned)ieee_sep_case);
                return 0;
            }
            uint32_t n = ieeeconv_const_expr();
            if (kind == 1 && pass == 2)
                AddRange(&v->avtBb10Names, &v->avtBb10Ranges, name, s, ieeeconv_code_address((s & 0xFFFFFFu) + n));
            end_block(pass);
            continue;
        }
        if (c == C_BE) {
            if (!outermost)
                end_block(pass);
            return 1;
        }
        if (!ieeeconv_debug_record(pass))
            return 0;
    }
}

void ieeeconv_sort_lines(void)
{
    SymProcedure *base = Functions();
    SymLineEntry *lines = (SymLineEntry *)v->line.base;
    if (!base || !lines || !v->ppdCur)
        return;
    for (SymProcedure *pd = base; pd <= v->ppdCur; pd++) {
        int32_t a = pd->ilineFirst, b = pd->ilineLim;
        if (a <= 0 || b <= a || b > v->line.cacheMax)
            continue;
        auto before = [](const SymLineEntry &x, const SymLineEntry &y) {
            if (x.offset != y.offset)
                return x.offset < y.offset;
            return (uint32_t)x.line < (uint32_t)y.line;
        };
        if (!std::is_sorted(lines + a, lines + b, before))
            std::stable_sort(lines + a, lines + b, before);
    }
}

void ieeeconv_link_module_ranges(SymModule *m)
{
    // The counting pass knows a range's owner by name only; the module that
    // holds the owner's first range becomes its module, so that an address
    // leads to its module through the trees.
    PRR *p = v;
    if (!p || !m || m->adrStart == 0xFFFFFFFFu)
        return;
    for (AVT *tree : {p->avtBb3Ranges, p->avtBb10Ranges}) {
        SymRangeNode key{m->adrStart, nullptr};
        SymRangeNode *n = (SymRangeNode *)avl_find_least_greater_or_equal(tree, &key, ieeeconv_compare_ranges);
        if (n && n->info && n->adr < m->adrEnd && !n->info->module)
            n->info->module = m;
    }
}

void ieeeconv_link_range_modules(void)
{
    PRR *p = v;
    for (int32_t i = 1; p->rgfd && i < p->hdr.ifdMax && i < p->cfdAlloc; i++)
        ieeeconv_link_module_ranges(&p->rgfd[i]);
}
