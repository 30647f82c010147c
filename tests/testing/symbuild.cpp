// Test-table builder: turns a description in source order into the arrays,
// trees and records the IEEE-695 loader would leave in a process record.
#include "tests/testing/symbuild.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "exec/process.h"
#include "value/se.h"
#include "loader/ieeeconv.h"
#include "support/avl.h"
#include "symbols/symbld.h"

namespace {

// Frame information outlives the build; released with the next tables.
std::vector<std::unique_ptr<SymFrameInfo>> vframes;

uint32_t Tw(int st, int sc, uint32_t flags)
{
    return TwFSymTypeClass(st, sc) | flags;
}

}  // namespace

// The sign of the handle tells the area: a local gets its index in locals (0, 1, 2 ...), a global
// gets -1, -2 and so on, so no handle can mean both. A null name is remembered through named, and
// build() then leaves the record's name pointer null, unlike an empty name, which gets a string.
int SymBuild::symbol(int st, int sc, const char *name, uint32_t value, uint32_t ty0, bool global, uint32_t flags)
{
    Sym s{st, sc, name ? name : "", name != nullptr, value, ty0, flags, global};
    if (global) {
        globals.push_back(s);
        return -(int)globals.size();
    }
    locals.push_back(s);
    return (int)locals.size() - 1;
}

// A module still open is closed first, so modules never nest. The File record goes on the open
// stack and stays there until end_module() pairs it with its End.
int SymBuild::module(const char *name, ADRT start, ADRT end, bool assembly, const char *file)
{
    if (curMod >= 0)
        end_module();
    Mod m{name, file ? file : name, start, end, 0, {}, {}};
    if (start != ADRT_NONE)
        m.ranges.push_back({start, end, assembly});
    m.fileSym = symbol(stFile, lkText, name, start, 0);
    open.push_back(m.fileSym);
    mods.push_back(m);
    curMod = (int)mods.size() - 1;
    return curMod;
}

// Needs an open module, since curMod indexes mods unchecked; srcfile() has the same need.
void SymBuild::range(ADRT start, ADRT end, bool assembly)
{
    mods[curMod].ranges.push_back({start, end, assembly});
}

void SymBuild::srcfile(ADRT adr, const char *file)
{
    mods[curMod].srcs.push_back({adr, file});
}

// Ends the function still open, so functions do not nest either. The handle is the position in
// declaration order; build() sorts the functions by address and keeps the way back in fnIndex.
int SymBuild::function(const char *name, ADRT start, ADRT end, int bt)
{
    if (curFn >= 0)
        end_function();
    Fn f;
    f.name = name;
    f.start = start;
    f.end = end;
    f.module = curMod;
    f.decl = (int)fns.size();
    f.procSym = symbol(stProc, lkText, name, start, (uint32_t)bt << 26 | 2u << 9);
    locals[f.procSym].fn = (int)fns.size();
    open.push_back(f.procSym);
    fns.push_back(f);
    curFn = (int)fns.size() - 1;
    return curFn;
}

// Acts on the open function, as line() and share_frame() do; none of them checks curFn.
void SymBuild::frame(uint32_t flags, int16_t cbFrame, uint32_t pushMask, uint32_t adrVFP)
{
    Fn &f = fns[curFn];
    f.hasFrame = true;
    f.flags = flags;
    f.cbFrame = cbFrame;
    f.pushMask = pushMask;
    f.adrVFP = adrVFP;
}

// Only the handle is noted here, and build() resolves it once all frames exist, so f may lie at a
// higher address. f needs a frame of its own by frame(): sharing is followed one step, not along a
// chain.
void SymBuild::share_frame(int f)
{
    fns[curFn].frameOf = f;
}

void SymBuild::line(int32_t line, uint32_t offset)
{
    fns[curFn].lines.push_back({line, offset});
}

int SymBuild::block(ADRT start, ADRT end)
{
    int h = symbol(stBlock, lkText, nullptr, start, 0);
    // The End record does not exist yet, so the address waits here under the Block's handle until
    // build() writes it.
    blockEnds[h] = end;
    open.push_back(h);
    return h;
}

// A block's end address is given when it opens; kept in the End record.
void SymBuild::end_block()
{
    // Takes whatever record is on top of the stack, so blocks must be closed innermost first and
    // the stack must not be empty.
    int o = open.back();
    open.pop_back();
    int e = symbol(stEnd, lkText, nullptr, 0, 0);
    locals[e].open = o;
}

// Does nothing when no function is open, which lets end_module() call it freely. Blocks left open
// are closed first, so that the Proc is on top when its End record is made; that End carries the
// function's end address.
void SymBuild::end_function()
{
    if (curFn < 0)
        return;
    while (!open.empty() && locals[open.back()].st != stProc)
        end_block();
    int o = open.back();
    open.pop_back();
    int e = symbol(stEnd, lkText, nullptr, fns[curFn].end, 0);
    locals[e].open = o;
    curFn = -1;
}

void SymBuild::end_module()
{
    if (curMod < 0)
        return;
    // The function must end first, or the top of the stack would be its Proc and not the module's
    // File record.
    end_function();
    int o = open.back();
    open.pop_back();
    int e = symbol(stEnd, lkText, nullptr, mods[curMod].end, 0);
    locals[e].open = o;
    curMod = -1;
}

// A negative frame offset is stored as its 32-bit pattern: -8 becomes 0xFFFFFFF8. The basic type
// sits in the top six bits of the type word, so bt 6 gives 0x18000000.
int SymBuild::param(const char *name, int32_t value, int sc, int bt)
{
    return symbol(stParam, sc, name, (uint32_t)value, (uint32_t)bt << 26);
}

int SymBuild::local(const char *name, int32_t value, int sc, int bt)
{
    return symbol(stLocal, sc, name, (uint32_t)value, (uint32_t)bt << 26);
}

int SymBuild::static_var(const char *name, ADRT adr, int bt)
{
    return symbol(stSeparate, lkData, name, adr, (uint32_t)bt << 26);
}

int SymBuild::global(const char *name, ADRT adr, int bt)
{
    return symbol(stGSep, lkData, name, adr, (uint32_t)bt << 26, true);
}

int SymBuild::label(const char *name, ADRT adr, bool global)
{
    return symbol(stLabel, lkText, name, adr, (uint32_t)btAdr << 26, global);
}

int SymBuild::typedef_sym(const char *name, int bt)
{
    return symbol(stTypedef, lkNil, name, 0, (uint32_t)bt << 26);
}

int SymBuild::bitfield(const char *name, uint32_t bitOffset, uint16_t width, int bt)
{
    int h = symbol(stMember, lkBits, name, bitOffset, (uint32_t)bt << 26);
    locals[(size_t)h].width = width;
    return h;
}

// The tag's Block has class lkNil and holds the size as its value. It is opened and closed right
// here, so it never enters the open stack. Each member is described as int.
int SymBuild::struct_tag(const char *name, uint32_t size, const std::vector<std::pair<std::string, uint32_t>> &members)
{
    int b = symbol(stBlock, lkNil, name, size, 0);
    for (auto &m : members)
        symbol(stMember, lkNil, m.first.c_str(), m.second, (uint32_t)btInt << 26);
    int e = symbol(stEnd, lkNil, nullptr, 0, 0);
    locals[e].open = b;
    return b;
}

int SymBuild::enum_type(const char *name, const std::vector<std::pair<std::string, int32_t>> &constants)
{
    int b = symbol(stBlock, lkNil, name, 1, 0);
    int t = symbol(stTypedef, lkNil, name, 0, (uint32_t)btEnum << 26);
    // The Typedef's handle is known only after symbol() returns, so its tag is set to itself
    // afterwards.
    locals[t].tag = t;
    for (auto &c : constants)
        symbol(stEMember, lkNil, c.first.c_str(), (uint32_t)c.second, (uint32_t)btInt << 26);
    int e = symbol(stEnd, lkNil, nullptr, 0, 0);
    locals[e].open = b;
    return b;
}

PRR *SymBuild::build(PRR *p)
{
    // Closes what the description left open. Once no module is current, records still on the stack
    // are dropped without an End, which also ends the loop.
    while (curMod >= 0 || !open.empty()) {
        if (curMod >= 0)
            end_module();
        else
            open.clear();
    }
    prr = p;
    v = p;
    PrFreeSymbolTables(p);
    // Procedures of the last build may point into vframes, so the tables go first. The store is
    // shared by all builders: a build for another record also ends the life of these frames.
    vframes.clear();
    // Records 0 to 2 come before the described symbols: 0 is left zero, 1 and 2 are the program's
    // File and End. With 5 locals and 2 globals nloc is 8 and nsym 10; handle 0 lands at record 3,
    // handle -1 at 8 and -2 at 9.
    const int32_t nloc = (int32_t)locals.size() + 3;
    const int32_t nsym = nloc + (int32_t)globals.size();
    auto ix = [&](int h) { return h >= 0 ? h + 3 : nloc + (-h - 1); };

    // Aux entries: the reserved basic-type rows, then one description per symbol.
    std::vector<SymAuxEntry> aux(AUX_array_nr_basic_types);
    for (int r = 0; r < AUX_array_nr_basic_types; r++)
        aux[r] = SymAuxEntry{{(uint32_t)(r < btMax ? r : 0) << 26, 0}};
    SymRecord *syms = (SymRecord *)calloc((size_t)nsym + 1, sizeof(SymRecord));
    syms[1] = SymRecord{nullptr, 0, Tw(stFile, lkText, 0), 3};
    syms[2] = SymRecord{nullptr, 0, Tw(stEnd, lkText, 0), 1};
    // Each opener links to the record just past its End. An End at locals[4] becomes record 7, so
    // its opener gets 8; the program's File at 1 links to 3 in the same way.
    std::vector<int32_t> endLink(locals.size(), 0);
    for (size_t i = 0; i < locals.size(); i++)
        if (locals[i].st == stEnd && locals[i].open >= 0)
            endLink[(size_t)locals[i].open] = (int32_t)i + 4;
    // File and Block keep the link in aux itself, and End keeps its opener's index. Other symbols
    // keep an index into the aux table, where the type word is followed by the tag's index for
    // struct to typedef types and then by the width for bit fields.
    auto fill = [&](const Sym &s, int32_t at, int32_t link) {
        SymRecord &r = syms[at];
        r.name = s.named ? symbld_allocate_string_to_PRR(p, s.name.c_str()) : nullptr;
        r.value = s.value;
        r.type = Tw(s.st, s.sc, s.flags);
        if (s.st == stFile || s.st == stBlock) {
            r.aux = (uint32_t)link;
        } else if (s.st == stEnd) {
            r.aux = (uint32_t)ix(s.open);
        } else {
            // A Proc needs both link and type, so the link takes an entry before the type word:
            // with 50 entries in aux, r.aux is 50, the link is at 50 and the type word at 51.
            if (s.st == stProc) {
                r.aux = (uint32_t)aux.size();
                aux.push_back(SymAuxEntry{{(uint32_t)link, 0}});
            } else
                r.aux = (uint32_t)aux.size();
            aux.push_back(SymAuxEntry{{s.ty0, 0}});
            unsigned bt = s.ty0 >> 26;
            if (bt >= btStruct && bt <= btTypedef)
                aux.push_back(SymAuxEntry{{s.tag >= 0 ? (uint32_t)ix(s.tag) : 0, 0}});
            if (s.sc == lkBits)
                aux.push_back(SymAuxEntry{{(uint32_t)s.width, 0}});
        }
    };
    for (size_t i = 0; i < locals.size(); i++)
        fill(locals[i], (int32_t)i + 3, endLink[i]);
    for (size_t i = 0; i < globals.size(); i++)
        fill(globals[i], nloc + (int32_t)i, 0);
    // Block End records carry the block's end address.
    for (size_t i = 0; i < locals.size(); i++) {
        const Sym &s = locals[i];
        // The lkText test leaves out the Blocks of struct and enum tags, whose End records keep
        // the value 0.
        if (s.st == stEnd && s.open >= 0 && locals[(size_t)s.open].st == stBlock && locals[(size_t)s.open].sc == lkText)
            syms[i + 3].value = blockEnds.count(s.open) ? blockEnds.at(s.open) : 0;
    }

    // Functions in address order within each module; lines by function.
    std::vector<int> order;
    // order[k] is the handle of the function at place k. Two functions of one module declared at
    // offsets 0x200 and 0x100 give order {1, 0}. Each function must belong to a module, because
    // the loops below read one entry of order per function.
    for (size_t m = 0; m < mods.size(); m++) {
        std::vector<int> of;
        for (size_t f = 0; f < fns.size(); f++)
            if (fns[f].module == (int)m)
                of.push_back((int)f);
        std::stable_sort(of.begin(), of.end(),
                         [&](int a, int b) { return OffsetFAdrt(fns[a].start) < OffsetFAdrt(fns[b].start); });
        order.insert(order.end(), of.begin(), of.end());
    }
    const int32_t npd = (int32_t)fns.size();
    SymProcedure *pds = (SymProcedure *)calloc((size_t)npd + 1, sizeof(SymProcedure));
    fnIndex.assign(fns.size(), 0);
    int32_t nline = 0;
    for (auto &f : fns)
        nline += (int32_t)f.lines.size();
    SymLineEntry *lines = (SymLineEntry *)calloc((size_t)nline + 1, sizeof(SymLineEntry));
    // Starting at 1 lets an ilineFirst of 0 mean a function without lines; ilineLim is one past
    // its last entry.
    int32_t li = 1;
    std::vector<SymFrameInfo *> fi(fns.size(), nullptr);
    for (int32_t k = 0; k < npd; k++) {
        Fn &f = fns[(size_t)order[(size_t)k]];
        fnIndex[(size_t)order[(size_t)k]] = k;
        SymProcedure &pd = pds[k];
        pd.adr = f.start;
        pd.adrEnd = f.end;
        pd.psym = &syms[ix(f.procSym)];
        // initial leads from the sorted place to the declared one, and inew, set in the next loop,
        // leads back. Both hold 16 bits.
        pd.initial = (uint16_t)f.decl;
        std::stable_sort(f.lines.begin(), f.lines.end(), [](const Line &a, const Line &b) { return a.offset < b.offset; });
        if (!f.lines.empty()) {
            pd.ilineFirst = li;
            for (auto &l : f.lines)
                lines[li++] = SymLineEntry{l.line, l.offset};
            pd.ilineLim = li;
        }
        if (f.hasFrame) {
            vframes.push_back(std::make_unique<SymFrameInfo>());
            SymFrameInfo *x = vframes.back().get();
            *x = SymFrameInfo{};
            x->flags = f.flags;
            x->cbFrame = f.cbFrame;
            x->pushMask = f.pushMask;
            x->adrVFP = f.adrVFP;
            // Each function that uses the frame adds one below, so the count ends as users less
            // one: 0 for the owner alone, 1 with one sharer.
            x->cRef = -1;
            fi[(size_t)order[(size_t)k]] = x;
        }
    }
    // A second pass, because a sharer can come before the frame's owner in address order. A shared
    // frame takes precedence over the function's own.
    for (int32_t k = 0; k < npd; k++) {
        int f = order[(size_t)k];
        SymFrameInfo *x = fns[(size_t)f].frameOf >= 0 ? fi[(size_t)fns[(size_t)f].frameOf] : fi[(size_t)f];
        if (x) {
            x->cRef++;
            pds[k].pfi = x;
        }
        pds[fns[(size_t)f].decl].inew = (uint16_t)k;
    }

    // Modules: 0 is the program, then one per description.
    const int32_t nfd = (int32_t)mods.size() + 1;
    // The range trees' records take pointers to elements of this array, so it is allocated at its
    // full size and must not move afterwards.
    free(p->rgfd);
    p->rgfd = (SymModule *)calloc((size_t)nfd, sizeof(SymModule));
    p->cfdAlloc = nfd;
    p->rgfd[0].adrStart = 0;
    p->rgfd[0].adrEnd = ADRT_NONE;
    p->rgfd[0].psymFile = &syms[1];
    for (size_t m = 0; m < mods.size(); m++) {
        Mod &d = mods[m];
        SymModule &md = p->rgfd[m + 1];
        md.adrStart = d.start;
        md.adrEnd = d.end;
        md.sbName = symbld_allocate_string_to_PRR(p, d.name.c_str());
        md.sbFile = symbld_allocate_string_to_PRR(p, d.file.c_str());
        md.psymFile = &syms[ix(d.fileSym)];
        // order groups functions by module, so a module's procedures and lines are contiguous: the
        // first match sets the start, and each later one with lines moves ilineLim on.
        for (int32_t k = 0; k < npd; k++)
            if (fns[(size_t)order[(size_t)k]].module == (int)m) {
                if (!md.ppdFirst)
                    md.ppdFirst = &pds[k];
                if (pds[k].ilineFirst) {
                    if (!md.ilineFirst)
                        md.ilineFirst = pds[k].ilineFirst;
                    md.ilineLim = pds[k].ilineLim;
                }
            }
        md.ilineInfo = md.ilineFirst;
        for (auto &s : d.srcs) {
            const char *f = symbld_allocate_string_to_PRR(p, s.file.c_str());
            md.SourceTree = insert_adr2src_file_record(md.SourceTree, s.adr, f);
            md.BackgroundTree = insert_file_background_record(md.BackgroundTree, f);
        }
        // Only a module with srcfile() entries gets here; its own file then joins the background
        // files and becomes the selected one.
        if (md.BackgroundTree) {
            md.BackgroundTree = insert_file_background_record(md.BackgroundTree, md.sbFile);
            md.sbSelFile = md.sbFile;
        }
        for (auto &r : d.ranges) {
            // The flag of the range decides the tree, not the module, so one module can have
            // ranges in both.
            AVT **names = r.assembly ? &p->avtBb10Names : &p->avtBb3Names;
            AVT **tree = r.assembly ? &p->avtBb10Ranges : &p->avtBb3Ranges;
            SymRangeInfo *info = ieeeconv_find_or_add_name(names, md.sbName);
            info->module = &md;
            *tree = ieeeconv_insert_code_range(*tree, r.start, r.end, info, 0);
        }
    }

    SymAuxEntry *auxs = (SymAuxEntry *)calloc(aux.size(), sizeof(SymAuxEntry));
    std::copy(aux.begin(), aux.end(), auxs);
    // Each window spans its whole table from index 0, with lim equal to cacheMax. The counts
    // passed for symbols, lines and procedures include the zeroed spare entry.
    auto window = [](SymArrayWindow &w, void *base, int32_t n, int32_t cb) {
        w.base = base;
        w.lo = 0;
        w.lim = w.cacheMax = n;
        w.cbElement = cb;
    };
    window(p->sym, syms, nsym + 1, (int32_t)sizeof(SymRecord));
    window(p->aux, auxs, (int32_t)aux.size(), (int32_t)sizeof(SymAuxEntry));
    window(p->line, lines, nline + 1, (int32_t)sizeof(SymLineEntry));
    window(p->pd, pds, npd + 1, (int32_t)sizeof(SymProcedure));
    PrSymHeader &h = p->hdr;
    h.ifdMax = nfd;
    h.ipdMax = npd;
    h.ilineMax = nline;
    h.isymMax = nsym;
    h.isymGl = nloc;
    h.isymGlMax = nsym;
    // This is the last valid index, while isymMax and ipdMax are counts.
    h.iauxMax = (int32_t)aux.size() - 1;
    p->pid = 1;
    // Pointers to a current module or function from before would refer to the replaced arrays.
    p->pfdCur = nullptr;
    p->ppdCur = nullptr;
    symbld_build_adr2label_hashtable(0);
    return p;
}

// Follows the same mapping as ix in build(), with the first global found through the header.
// Usable only after build(), and the pointer lasts until the record's tables are released.
SymRecord *SymBuild::sym(int handle) const
{
    SymRecord *b = (SymRecord *)prr->sym.base;
    return handle >= 0 ? b + handle + 3 : b + prr->hdr.isymGl + (-handle - 1);
}

// Goes through fnIndex because the array is in address order and the handle in declaration order.
SymProcedure *SymBuild::fn(int handle) const
{
    return (SymProcedure *)prr->pd.base + fnIndex[(size_t)handle];
}

SymModule *SymBuild::mod(int handle) const
{
    // Entry 0 is the program, so module handle 0 is entry 1.
    return &prr->rgfd[handle + 1];
}
