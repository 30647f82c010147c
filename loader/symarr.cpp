// Symbol-table arrays and module chain: preparing the arrays around the two
// passes, dividing the debug part into modules, ordering the filling pass
// by address, and the work done when a debug block ends.
#include "loader/symarr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "record/process.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "loader/ieeeblk.h"
#include "loader/ieeeconv.h"
#include "record/strstore.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbld.h"

namespace {

const uint32_t PTR_ROW = UINT32_C(1) << 31;

// {IEEE code, basic type, flags} of rows 0 to 55.
const struct {
    uint8_t code, bt;
    uint32_t flags;
} kBasicRows[AUX_array_nr_basic_types] = {
    {1, 0, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {5, 5, 0},
    {16, 6, 0}, {17, 7, 0}, {6, 8, 0}, {7, 9, 0},
    {8, 27, 0}, {9, 28, 0}, {10, 10, 0}, {11, 11, 0}, {12, 29, 0},
    {15, 1, 0},
    {26, 19, 0}, {27, 20, 0}, {28, 21, 0},
    {58, 22, 0}, {59, 23, 0}, {60, 24, 0}, {61, 25, 0},
    {62, 31, 0}, {63, 32, 0}, {64, 33, 0},
    {18, 7, 0}, {19, 2, 0}, {20, 8, 0}, {21, 4, 0}, {22, 5, 0}, {23, 4, 0}, {24, 4, 0},
    {32, 0, PTR_ROW}, {33, 0, PTR_ROW}, {34, 2, PTR_ROW}, {35, 3, PTR_ROW}, {36, 4, PTR_ROW}, {37, 5, PTR_ROW},
    {48, 6, PTR_ROW}, {49, 7, PTR_ROW}, {38, 8, PTR_ROW}, {39, 9, PTR_ROW},
    {40, 27, PTR_ROW}, {41, 28, PTR_ROW}, {42, 10, PTR_ROW}, {43, 11, PTR_ROW}, {44, 29, PTR_ROW},
    {47, 1, PTR_ROW},
    {50, 7, PTR_ROW}, {51, 2, PTR_ROW}, {52, 8, PTR_ROW}, {53, 4, PTR_ROW}, {54, 5, PTR_ROW},
    {55, 4, PTR_ROW}, {56, 4, PTR_ROW},
    {0, 0, 0},
};

// A module of the chain.
struct ChainNode {
    uint32_t first;    // file offset of its first record
    uint32_t lowest;   // lowest code address
    uint32_t end;      // file offset where its records end
    int32_t seq;       // number in file order
};

std::vector<ChainNode> chain;     // file order until sorted
size_t chainNext;                 // next node of the sorted chain
std::map<uint32_t, int> offsets;  // boundaries: 1 first record of a counted module

// Counts at the start of the module (counting pass).
struct Snapshot {
    int32_t isym, iaux, ifd, ipd, iline;
} snap;
uint32_t moduleFirst;     // offset of the module's first record
int sameKindBb3, sameKindBb10;
uint32_t lastBlockEnd;    // offset after the last BB3, BB5 or BB10 end
int32_t seqCounter;
int32_t extCursor;        // next index of the external area (filling pass)
int32_t moduleSym = -1;   // index of the open module's symbol

// The chain and the offsets map grow only through these two: memory
// exhaustion ends the load, not the program.
void ChainAppend(const ChainNode &n)
{
    try {
        chain.push_back(n);
    } catch (const std::bad_alloc &) {
        UError("Out of memory (module chain)");
    }
}

// Enters offset with mark; an offset already there keeps its mark unless
// replace is set.
void MarkOffset(uint32_t offset, int mark, bool replace)
{
    try {
        if (replace)
            offsets[offset] = mark;
        else
            offsets.emplace(offset, mark);
    } catch (const std::bad_alloc &) {
        UError("Out of memory (inserting an item)\n");
    }
}

SymRecord *fnStack[IEEE_FN_STACK_MAX];
int fnDepth;

PRR *Pr()
{
    return v;
}

SymRecord *Symbols()
{
    return (SymRecord *)Pr()->sym.base;
}

const char *Pool(const char *text)
{
    if (!text)
        return nullptr;
    return symbld_allocate_string_to_PRR(Pr(), text);
}

void ClearSymbol(SymRecord *s, int st, int sc)
{
    *s = SymRecord{};
    s->type = TwFSymTypeClass(st, sc);
}

// Offset of the next record to read.
uint32_t NextOffset()
{
    return (uint32_t)ieee_tell();
}

void SetModuleRange(SymModule *m)
{
    if (!m)
        return;
    if (ieee_high_adr == 0) {
        m->adrStart = m->adrEnd = 0xFFFFFFFFu;
    } else {
        m->adrStart = ieee_low_adr;
        m->adrEnd = ieee_high_adr + 1;
    }
    ieeeconv_link_module_ranges(m);
}

void SeekNextModule()
{
    if (chainNext >= chain.size())
        UError("Module sorting: no module to seek for");
    const ChainNode &n = chain[chainNext++];
    n_read_before_current_range += n_read_in_current_range;
    n_read_in_current_range = 0;
    current_lower_limit = n.first;
    current_upper_limit = n.end;
    ieee_module_seq = n.seq;
    if (ieee_seek((long)n.first) < 0)
        ieee_symtab_inconsistent();
    ieee_seek_flag = 1;
}

void TakeSnapshot()
{
    PrSymHeader &h = Pr()->hdr;
    snap = {h.isymMax, h.iauxMax, h.ifdMax, h.ipdMax, h.ilineMax};
}

void RestoreSnapshot()
{
    PrSymHeader &h = Pr()->hdr;
    h.isymMax = snap.isym;
    h.iauxMax = snap.iaux;
    h.ifdMax = snap.ifd;
    h.ipdMax = snap.ipd;
    h.ilineMax = snap.iline;
}

// The function after the current one, or null past the array.
SymProcedure *FunctionAfterCurrent()
{
    PRR *p = Pr();
    SymProcedure *base = (SymProcedure *)p->pd.base;
    if (!base)
        return nullptr;
    int32_t i = p->ppdCur ? (int32_t)(p->ppdCur - base) + 1 : 0;
    return i >= 0 && i < p->pd.cacheMax ? base + i : nullptr;
}

// Opens a module: the outside-a-module step of gen_module_start.
int OpenModule(int kase, int pass)
{
    if (pass == 2) {
        TakeSnapshot();
        moduleFirst = (uint32_t)ieee.offset;
        ieee_low_adr = 0xFFFFFFFFu;
        ieee_high_adr = 0;
        sameKindBb3 = sameKindBb10 = 0;
        ieee_in_module = 1;
        return 0;
    }
    if (!ieee_seek_flag) {
        SeekNextModule();
        return 1;
    }
    ieee_seek_flag = 0;
    if (kase == IEEE_CASE_BB2)
        UError("BB2 in gen_module_start() (fatal)");
    ieee_bb3_range = 0;
    SymRecord *ms = ieee_next_symbol();
    ClearSymbol(ms, SYM_ST_FILE, SYM_SC_TEXT);
    ms->type |= SYM_TW_E_BIT;
    ieee_fn_push(ms);
    moduleSym = ieee_symbol_index(ms);
    ieee_low_adr = 0xFFFFFFFFu;
    ieee_high_adr = 0;
    SymModule *m = ieee_next_module();
    *m = SymModule{};
    m->psymFile = ms;
    m->sbName = Pool(ms->name);
    SymProcedure *pd = FunctionAfterCurrent();
    m->ppdFirst = pd;
    if (pd)
        *pd = SymProcedure{};
    snprintf(ieee_source_name, sizeof ieee_source_name, "%s", ieee.name);
    if (kase == IEEE_CASE_BB1) {
        for (int32_t k = 0; ieee_tinf && k <= ieee_type_count; k++)
            if (ieee_tinf[k].global == 0) {
                ieee_tinf[k].type = 0;
                ieee_tinf[k].letter = 0;
            }
    } else if (kase == IEEE_CASE_BB10) {
        ms->name = strstore_add_to_PRR(ieee.name);
        m->sbName = Pool(ms->name);
    }
    ieee_in_module = 1;
    return 0;
}

}  // namespace

IeeeBasicType ieee_basic_types[AUX_array_nr_basic_types];
uint8_t ieee_basic_map[256];
TypeTableEntry *ieee_tinf;
int32_t ieee_type_count;
int32_t ieee_ext_count;
int ieee_in_module;
int ieee_last_module_block;
uint32_t ieee_low_adr, ieee_high_adr;
int ieee_bb3_range;
int32_t ieee_module_seq;
int ieee_module_section_flag;
int ieee_seek_flag;
int32_t ieee_line_count;
int32_t ieee_aux_cursor;
char ieee_source_name[4096];
int ieee_fwd_state;
int ieee_fwd_running;
int32_t ieee_fwd_resume = -1;

void ieee_count_type(int32_t z)
{
    if (z > IEEE_TYPE_COUNT_MAX)
        ieee_symtab_inconsistent();
    if (z > ieee_type_count)
        ieee_type_count = z;
}

void ieee_symtab_inconsistent(void)
{
    UError("Symbol file %s is not formatted correctly\n", v && v->sbSymFile ? v->sbSymFile : "");
}

void ieee_fn_push(SymRecord *sym)
{
    if (fnDepth >= IEEE_FN_STACK_MAX)
        UError("(%04lX) Function nesting too deep or recursive (more than %d open functions)", ieee_cur_offset,
               (int)IEEE_FN_STACK_MAX);
    fnStack[fnDepth++] = sym;
}

SymRecord *ieee_fn_pop(void)
{
    return fnDepth > 0 ? fnStack[--fnDepth] : nullptr;
}

int ieee_fn_depth(void)
{
    return fnDepth;
}

int32_t ieee_symbol_index(const SymRecord *sym)
{
    return sym ? (int32_t)(sym - Symbols()) : -1;
}

SymRecord *ieee_next_symbol(void)
{
    PRR *p = Pr();
    SymRecord *base = Symbols();
    int32_t i = p->psymCur ? (int32_t)(p->psymCur - base) + 1 : 0;
    // Local symbols stay below the external area at the top of the array.
    int32_t limit = p->hdr.isymGl > 0 ? p->hdr.isymGl : p->sym.cacheMax;
    if (!base || i < 0 || i >= limit || i >= p->sym.cacheMax)
        ieee_symtab_inconsistent();
    p->psymCur = base + i;
    return p->psymCur;
}

SymRecord *ieee_next_external(void)
{
    PRR *p = Pr();
    SymRecord *base = Symbols();
    if (!base || extCursor < p->hdr.isymGl || extCursor >= p->hdr.isymGlMax || extCursor >= p->sym.cacheMax)
        ieee_symtab_inconsistent();
    return base + extCursor++;
}

SymModule *ieee_next_module(void)
{
    PRR *p = Pr();
    int32_t i = p->pfdCur && p->rgfd ? (int32_t)(p->pfdCur - p->rgfd) + 1 : 0;
    if (!p->rgfd || i < 0 || i >= p->cfdAlloc)
        ieee_symtab_inconsistent();
    p->pfdCur = p->rgfd + i;
    return p->pfdCur;
}

SymAuxEntry *ieee_aux_at(int32_t index)
{
    PRR *p = Pr();
    if (!p->aux.base || index < 0 || index >= p->aux.cacheMax)
        return nullptr;
    return (SymAuxEntry *)p->aux.base + index;
}

void ieee_sym_reset(void)
{
    std::vector<ChainNode>().swap(chain);
    chainNext = 0;
    offsets.clear();
    free(ieee_tinf);
    ieee_tinf = nullptr;
    ieee_type_count = 0;
    ieee_ext_count = 0;
    ieee_in_module = 0;
    ieee_last_module_block = 0;
    ieee_low_adr = 0xFFFFFFFFu;
    ieee_high_adr = 0;
    ieee_bb3_range = 0;
    ieee_module_seq = 0;
    ieee_module_section_flag = 0;
    ieee_seek_flag = 0;
    ieee_line_count = 0;
    ieee_aux_cursor = 0;
    ieee_source_name[0] = 0;
    ieee_fwd_state = 0;
    ieee_fwd_running = 0;
    ieee_fwd_resume = -1;
    sameKindBb3 = sameKindBb10 = 0;
    lastBlockEnd = 0;
    seqCounter = 0;
    extCursor = 0;
    moduleSym = -1;
    fnDepth = 0;
}

int InitSymArrays(int pass, const char *name, ADRT start, ADRT end)
{
    PRR *p = Pr();
    PrSymHeader &h = p->hdr;
    h.ifdMax = 1;
    h.ipdMax = 0;
    h.ilineMax = 0;
    ieee_last_module_block = 0;
    ieee_in_module = 0;
    ieee_seek_flag = 0;
    fnDepth = 0;
    if (pass == 2) {
        memset(ieee_basic_map, 0, sizeof ieee_basic_map);
        for (int r = 0; r < AUX_array_nr_basic_types; r++) {
            ieee_basic_types[r] = {0, kBasicRows[r].code, kBasicRows[r].bt, kBasicRows[r].flags};
            ieee_basic_map[kBasicRows[r].code] = (uint8_t)r;
        }
        for (int r = 0; r < AUX_array_nr_basic_types; r++) {
            if (ieee_basic_types[r].flags & PTR_ROW)
                continue;
            for (int q = r + 1; q < AUX_array_nr_basic_types; q++) {
                const IeeeBasicType &c = ieee_basic_types[q];
                if (c.bt == ieee_basic_types[r].bt && (c.flags & PTR_ROW) && !(c.flags & (UINT32_C(1) << 30))) {
                    ieee_basic_types[r].partner = q;
                    break;
                }
            }
        }
        h.isymMax = 3;
        h.iauxMax = AUX_array_nr_basic_types;
        std::vector<ChainNode>().swap(chain);
        chainNext = 0;
        offsets.clear();
        ieee_type_count = 0;
        ieee_ext_count = 0;
        seqCounter = 0;
        lastBlockEnd = (uint32_t)ieee_part_offset[IEEE_PART_DEBUG];
        return pass;
    }

    // Filling pass. The records after the last module end get a node of
    // their own. Where a counted module starts there (its records never
    // closed a BB3, BB5 or BB10 block), that module's own node reads them,
    // and the node is moved to the end of the debug part.
    uint32_t debugOff = (uint32_t)ieee_part_offset[IEEE_PART_DEBUG];
    uint32_t imageOff = (uint32_t)ieee_part_offset[IEEE_PART_IMAGE];
    uint32_t tail = lastBlockEnd;
    auto known = offsets.find(tail);
    if (known != offsets.end() && known->second == 1)
        tail = imageOff;
    ChainAppend({tail, 0xFFFFFFFFu, 0, seqCounter});
    MarkOffset(tail, 0, false);
    MarkOffset(imageOff, 0, false);
    MarkOffset(debugOff, 1, false);
    std::stable_sort(chain.begin(), chain.end(),
                     [](const ChainNode &a, const ChainNode &b) { return a.lowest < b.lowest; });
    chainNext = 0;

    current_lower_limit = debugOff;
    auto above = offsets.upper_bound(debugOff);
    current_upper_limit = above != offsets.end() ? above->first : debugOff;
    n_read_before_current_range = n_read_in_current_range = 0;

    debug_size_read_in_pass2 = 0;
    for (auto it = offsets.begin(); it != offsets.end(); ++it) {
        if (it->second != 1)
            continue;
        auto next = std::next(it);
        if (next == offsets.end())
            Xprintf("Warning: no limiter for counting value %ld\n", (long)it->first);
        else
            debug_size_read_in_pass2 += next->first - it->first;
    }
    for (ChainNode &n : chain) {
        auto it = offsets.find(n.first);
        if (it == offsets.end())
            Death("This CAN'T happen (inconsistency between modseq_list and tree)");
        if (it->second == 1) {
            auto next = std::next(it);
            if (next == offsets.end()) {
                Xprintf("Warning: missing end of module\n");
                n.end = imageOff;
            } else {
                n.end = next->first;
            }
        } else {
            n.end = n.first;
        }
    }
    offsets.clear();

    p->loadStats[PR_STAT_EXTERNALS] = (uint32_t)ieee_ext_count;
    p->loadStats[PR_STAT_LOCALS] = (uint32_t)(h.isymMax - ieee_ext_count);
    free(ieee_tinf);
    if (ieee_type_count < 0 || ieee_type_count > IEEE_TYPE_COUNT_MAX)
        ieee_symtab_inconsistent();
    ieee_tinf = (TypeTableEntry *)calloc((size_t)ieee_type_count + 1, sizeof *ieee_tinf);
    if (!ieee_tinf)
        Death("Cannot allocate IEEE type table");

    h.isymGlMax = h.isymMax;
    h.isymGl = h.isymGlMax - ieee_ext_count;
    extCursor = h.isymGl;

    SymRecord *sym = Symbols();
    SymAuxEntry *aux = (SymAuxEntry *)p->aux.base;
    if (!sym || p->sym.cacheMax < 3 || h.isymGl < 3 || !aux || p->aux.cacheMax < AUX_array_nr_basic_types ||
        !p->rgfd || p->cfdAlloc < 1)
        ieee_symtab_inconsistent();
    sym[0] = SymRecord{};
    ClearSymbol(&sym[1], SYM_ST_FILE, SYM_SC_TEXT);
    sym[1].name = strstore_add_to_PRR(name);
    sym[1].value = start;
    sym[1].aux = 3;
    ClearSymbol(&sym[2], SYM_ST_END, SYM_SC_TEXT);
    sym[2].value = end;
    sym[2].aux = 1;

    SymModule *m0 = &p->rgfd[0];
    *m0 = SymModule{};
    m0->adrStart = start;
    m0->adrEnd = end;
    m0->sbName = Pool(sym[1].name);
    m0->psymFile = &sym[1];
    m0->ilineFirst = 0;
    m0->ilineInfo = 0;
    m0->ppdFirst = nullptr;

    aux[0].w[0] &= ~(UINT32_C(0x3F) << 26 | UINT32_C(3) << 9);
    for (int r = 0; r < AUX_array_nr_basic_types; r++) {
        const IeeeBasicType &row = ieee_basic_types[r];
        uint32_t w = aux[r].w[0];
        w &= ~(UINT32_C(0x3F) << 26 | UINT32_C(1) << 10 | UINT32_C(1) << 9 | UINT32_C(1) << 8 | UINT32_C(1) << 7);
        w |= (uint32_t)(row.bt & 0x3F) << 26;
        if (row.flags & PTR_ROW)
            w |= UINT32_C(1) << 9;
        if (row.flags & (UINT32_C(1) << 30))
            w |= UINT32_C(1) << 7;
        aux[r].w[0] = w;
    }

    p->pfdCur = m0;
    p->ppdCur = nullptr;
    p->psymCur = &sym[2];
    ieee_aux_cursor = AUX_array_nr_basic_types - 1;
    ieee_line_count = 0;
    ieee_low_adr = 0xFFFFFFFFu;
    ieee_high_adr = 0;
    ieee_bb3_range = 0;
    moduleSym = -1;
    return pass;
}

int gen_module_start(int kase, int pass)
{
    int moved = 0;
    if (!ieee_in_module) {
        moved = OpenModule(kase, pass);
    } else {
        bool restart = false;
        switch (kase) {
        case IEEE_CASE_BB1:
            if (ieee_last_module_block == IEEE_CASE_BB1 && pass == 2)
                Xprintf("Warning: incomplete debug module encountered\n");
            restart = true;
            break;
        case IEEE_CASE_BB2:
            UError(pass == 2 ? "Unexpected BB2 in gen_module_start()" : "BB2 inside module (fatal)");
        case IEEE_CASE_BB3:
            restart = ieee_last_module_block != IEEE_CASE_BB1;
            break;
        case IEEE_CASE_BB10:
            restart = !(ieee_block_at(1) == IEEE_CASE_BB10 || ieee_last_module_block != IEEE_CASE_BB10);
            break;
        default:
            break;
        }
        if (restart) {
            moved = end_module(pass);
            if (!moved)
                moved = OpenModule(kase, pass);
        }
    }
    ieee_last_module_block = kase;
    return moved;
}

// A module closed in the filling pass takes the next of the module records the
// counting pass reserved; a damaged file whose passes disagree has no record
// left for it.
static void CountFilledModule(PRR *p)
{
    if (p->hdr.ifdMax >= p->cfdAlloc)
        ieee_symtab_inconsistent();
    p->hdr.ifdMax++;
}

int end_module(int pass)
{
    PRR *p = Pr();
    if (!ieee_in_module) {
        if (pass == 2)
            Xprintf("Warning: incomplete symbolic debug info\n");
        return 0;
    }
    ieee_in_module = 0;
    if (pass == 2) {
        if (sameKindBb3 && sameKindBb10) {
            RestoreSnapshot();
            MarkOffset(moduleFirst, 0, false);
        } else {
            p->hdr.ifdMax++;
            p->hdr.isymMax += 2;
            ChainAppend({moduleFirst, ieee_low_adr, 0, seqCounter});
            seqCounter++;
            MarkOffset(moduleFirst, 1, true);
        }
        return 0;
    }
    SymRecord *endSym = ieee_next_symbol();
    ClearSymbol(endSym, SYM_ST_END, SYM_SC_TEXT);
    endSym->value = ieee_high_adr + 1;
    SymRecord *ms = moduleSym >= 0 ? Symbols() + moduleSym : nullptr;
    // Close what the module left open, down to its own symbol.
    while (ms && fnDepth > 0 && ieee_fn_pop() != ms) {
    }
    if (ms) {
        endSym->aux = (uint32_t)moduleSym;
        ms->aux = (uint32_t)(ieee_symbol_index(endSym) + 1);
        ms->value = ieee_low_adr;
    }
    SymModule *m = p->pfdCur;
    if (!ieee_bb3_range) {
        CountFilledModule(p);
        SetModuleRange(m);
    }
    if (m && !m->sbName && ms) {
        ms->name = strstore_add_to_PRR(ieee_source_name);
        m->sbName = Pool(ms->name);
    }
    moduleSym = -1;
    if (!ieee_seek_flag) {
        SeekNextModule();
        return 1;
    }
    ieee_seek_flag = 0;
    return 0;
}

void end_block(int pass)
{
    PRR *p = Pr();
    int kase = ieee_block_at(0);
    int outer = ieee_block_at(1);
    switch (kase) {
    case IEEE_CASE_BB1:
    case IEEE_CASE_BB2:
        if (pass == 3 && ieee_fwd_state != 0 && !ieee_fwd_running) {
            ieee_fwd_running = 1;
            SymRecord *resume = ieee_next_symbol();
            *resume = SymRecord{};
            resume->value = NextOffset();
            ieee_fwd_resume = ieee_symbol_index(resume);
        }
        break;
    case IEEE_CASE_BB3:
    case IEEE_CASE_BB5:
    case IEEE_CASE_BB10:
        if (pass == 2) {
            lastBlockEnd = NextOffset();
            if (kase == IEEE_CASE_BB3 && outer == IEEE_CASE_BB3)
                sameKindBb3 = 1;
            if (kase == IEEE_CASE_BB10 && outer == IEEE_CASE_BB10)
                sameKindBb10 = 1;
        } else if (kase == IEEE_CASE_BB3) {
            ieee_bb3_range = 1;
            CountFilledModule(p);
            SetModuleRange(p->pfdCur);
        } else if (kase == IEEE_CASE_BB5) {
            if (outer != IEEE_CASE_BB5 && ieee_high_adr != 0 && p->pfdCur)
                p->pfdCur->ilineInfo = ieee_line_count;
        }
        break;
    case IEEE_CASE_BB4:
    case IEEE_CASE_BB6: {
        if (pass == 2) {
            p->hdr.isymMax++;
            break;
        }
        ADRT last = (ieeeconv_const_expr() & 0xFFFFFFu) | UINT32_C(0x8000000);
        SymRecord *start = ieee_fn_pop();
        SymRecord *endSym = ieee_next_symbol();
        ClearSymbol(endSym, SYM_ST_END, SYM_SC_TEXT);
        endSym->value = last;
        if (last > ieee_high_adr)
            ieee_high_adr = last;
        if (!start)
            break;
        endSym->aux = (uint32_t)ieee_symbol_index(start);
        uint32_t after = (uint32_t)(ieee_symbol_index(endSym) + 1);
        if (SymTypeFTw(start->type) == SYM_ST_PROC) {
            SymAuxEntry *link = ieee_aux_at((int32_t)start->aux);
            if (link)
                link->w[0] = after;
            // The function ending is the one this symbol opened, also when a
            // nested function came after it.
            SymProcedure *base = (SymProcedure *)p->pd.base;
            for (SymProcedure *pd = p->ppdCur; base && pd && pd >= base; pd--)
                if (pd->psym == start) {
                    pd->adrEnd = last + 1;
                    break;
                }
        } else {
            start->aux = after;
        }
        break;
    }
    case IEEE_CASE_BB11:
        if (ieee_high_adr == 0 && !ieee_bb3_range && ieee_module_section_flag == 1) {
            uint32_t top = ieee_low_adr + ieeeconv_const_expr() - 1;
            if (top > ieee_high_adr)
                ieee_high_adr = top;
        }
        break;
    default:
        break;
    }
    ieee_block_pop();
}
