// The memory block commands (mF, mf, ms, mcp). Arguments are comma-separated
// expressions evaluated one at a time; values become a list of unit-wide
// unsigned numbers; the search is a single ascending pass with a failure
// table, so every unit of the range is read exactly once. The list and the
// tables are owned by RAII holders, so a user error part-way leaves nothing
// behind.
#include "instrument/memblock.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "value/se.h"
#include "instrument/mem.h"
#include "support/error.h"
#include "support/output.h"
#include "support/sys.h"
#include "target/adr.h"
#include "target/target.h"
#include "target/val.h"
#include "instrument/hooks.h"

namespace {

// The argument text, taken one comma-separated piece at a time. Commas
// inside an expression are not told apart: the piece ends at the first one.
struct ArgCursor {
    const char *rest;  // null: no argument remains
    std::string Next()
    {
        const char *comma = strchr(rest, ',');
        std::string arg = comma ? std::string(rest, (size_t)(comma - rest)) : std::string(rest);
        rest = comma ? comma + 1 : nullptr;
        return arg;
    }
};

bool IsBlank(const char *text)
{
    if (!text)
        return true;
    while (*text == ' ' || *text == '\t' || *text == '\n')
        text++;
    return !*text;
}

// An address operand: the storage classes that name memory, and computed
// values of address or number type.
ADRT AdrFArgSe(SER *se)
{
    int lk = LocKindFSe(se), st = SymTypeFSe(se);
    if (lk == lkUndefined && st == stLabel)
        return se->adr;
    bool ok = lk == lkData || lk == lkBss || lk == lkAbs || lk == lkZrnLocal || lk == lkUserStruct ||
              ((lk == lkNil || lk == lkUndefined) &&
               (st == stMember || st == stLiteral || st == stExprValue));
    if (!ok)
        UError("Wrong storage class for absolute address");
    instrument_hooks.coerce(vseDataAdr, se);
    return AdrFValueSe(se);
}

// Evaluates an address argument; failMsg when it does not evaluate.
ADRT AdrFArg(const std::string &text, const char *failMsg)
{
    SER se{};
    if (!instrument_hooks.parse_expr(text.c_str(), &se, 1))
        UError("%s", failMsg);
    return AdrFArgSe(&se);
}

// One unit of the block: its space, the offset masked with the space's bus
// mask.
ADRT UnitAdr(int space, uint32_t off)
{
    return (ADRT)(space & 0xF) << 27 | (off & AdrtMaskFMemSpace(space));
}

Nht UnitNht(int width)
{
    Nht n{};
    n.fSigned = 0;
    n.ucSize = (uint8_t)width;
    return n;
}

Nht ReadUnit(int space, uint32_t off, int width)
{
    Nht n = UnitNht(width);
    DiAddrT da = DiAddrTFADRT(UnitAdr(space, off));
    GetNht(&da, &n);
    return n;
}

void WriteUnit(int space, uint32_t off, const Nht &value)
{
    DiAddrT da = DiAddrTFADRT(UnitAdr(space, off));
    PutNht(&da, &value);
}

// The low width bits of n, unsigned: the form values are compared in.
Nht Normalised(const Nht &n, int width)
{
    Nht out = UnitNht(width);
    out.status = n.status;
    BitSliceFByteArray(n.value, 8, out.value, 8, 0, width, 0);
    return out;
}

// Both normalised: equal values of equal sign.
bool SameValue(const Nht &x, const Nht &y)
{
    return x.fSigned == y.fSigned && memcmp(x.value, y.value, sizeof x.value) == 0;
}

// The value list: one element per argument, in argument order.
struct ValueElt {
    Nht value;
    ValueElt *next;
};

struct ValueList {
    ValueElt *first = nullptr;
    ValueElt *last = nullptr;
    int count = 0;
    ValueList() = default;
    ValueList(const ValueList &) = delete;
    ValueList &operator=(const ValueList &) = delete;
    ~ValueList()
    {
        while (first) {
            ValueElt *next = first->next;
            delete first;
            first = next;
        }
    }
};

// Builds the list from the remaining arguments, each cut to the unit width.
void BuildValueList(ArgCursor &args, int width, ValueList &list)
{
    while (args.rest) {
        std::string text = args.Next();
        SER se{};
        if (!instrument_hooks.parse_expr(text.c_str(), &se, 1))
            UError("Couldn't parse expression");
        TyWord cn = se.ty[0] & tyConst;
        instrument_hooks.coerce(vseNht, &se);
        se.ty[0] = (se.ty[0] & ~tyConst) | cn;
        Nht val{};
        instrument_hooks.fetch_value(&val, &se);
        ValueElt *elt = new (std::nothrow) ValueElt{};
        if (!elt)
            UError("Out of memory");
        elt->value = Normalised(val, width);
        if (list.last)
            list.last->next = elt;
        else
            list.first = elt;
        list.last = elt;
        list.count++;
    }
}

// Lets the toolkit run what is due and answers whether the user asked the
// command to stop (the request is taken back then).
bool InterruptPoint()
{
    instrument_hooks.pump_events();
    if (!halt_requested())
        return false;
    reset_halt_request(0);
    return true;
}

// The search: values and failure table (shift, matched per entry), with the
// match call-back and its context.
struct SearchContext {
    ADRT start;
    ADRT last;
    int found;
};

struct FailureEntry {
    uint32_t shift;
    uint32_t matched;
};

struct SearchTables {
    std::vector<Nht> values;
    std::vector<FailureEntry> table;
    void (*match)(SearchContext *, uint32_t candidate);
    SearchContext *context;
};

void StoreMatch(SearchContext *ctx, uint32_t candidate)
{
    int space = MemSpaceFAdrt(ctx->start);
    ctx->last = UnitAdr(space, OffsetFAdrt(ctx->start) + candidate);
    ctx->found++;
}

// Entry k: for a candidate whose first k+1 values matched, the longest
// proper suffix of those values that is also a prefix (matched), and how far
// the next candidate starts after this one (shift).
void BuildTables(const ValueList &list, SearchTables &t)
{
    size_t n = (size_t)list.count;
    try {
        t.values.reserve(n);
        t.table.resize(n);
    } catch (const std::bad_alloc &) {
        UError("Out of memory");
    }
    for (ValueElt *e = list.first; e; e = e->next)
        t.values.push_back(e->value);
    t.table[0] = {1, 0};
    uint32_t k = 0;  // border of the prefix ending before i
    for (size_t i = 1; i < n; i++) {
        while (k > 0 && !SameValue(t.values[i], t.values[k]))
            k = t.table[k - 1].matched;
        if (SameValue(t.values[i], t.values[k]))
            k++;
        t.table[i] = {(uint32_t)(i + 1) - k, k};
    }
}

void Search(int space, uint32_t first, uint32_t last, int width, const ValueList &list, long memWin)
{
    SearchContext ctx{UnitAdr(space, first), ADRT_NONE, 0};
    SearchTables t{};
    t.match = StoreMatch;
    t.context = &ctx;
    BuildTables(list, t);
    uint32_t n = (uint32_t)list.count;
    uint32_t candidate = 0, matched = 0;
    for (uint32_t off = first;; off++) {
        int before = ctx.found;
        Nht unit = Normalised(ReadUnit(space, off, width), width);
        for (;;) {
            if (SameValue(unit, t.values[matched])) {
                if (matched + 1 == n) {
                    t.match(t.context, candidate);
                    candidate += t.table[n - 1].shift;
                    matched = t.table[n - 1].matched;
                } else {
                    matched++;
                }
                break;
            }
            if (matched == 0) {
                candidate++;
                break;
            }
            candidate += t.table[matched - 1].shift;
            matched = t.table[matched - 1].matched;
        }
        if (ctx.found != before) {
            Xprintf("FOUND pattern at %s\n", SbExprFAdr(ctx.last));
            if (ctx.found == 1)
                instrument_hooks.memory_search_hit(memWin, ctx.last);
        }
        if (off % 32 == 0 && InterruptPoint())
            break;
        if (off == last)
            break;
    }
    if (ctx.found == 0)
        Xprintf("No matches found\n");
}

void Fill(int space, uint32_t first, uint32_t last, const ValueList &list)
{
    const ValueElt *e = list.first;
    for (uint32_t off = first;; off++) {
        WriteUnit(space, off, e->value);
        e = e->next ? e->next : list.first;
        if (off % 32 == 0 && InterruptPoint())
            return;
        if (off == last)
            return;
    }
}

}  // namespace

void block_fill_or_find(SER *start, const char *args, int mode, long memWin)
{
    ADRT adrStart = AdrFArgSe(start);
    int space = MemSpaceFAdrt(adrStart);
    int width = MauSizeFMemSpace(space);
    uint32_t first = adrStart & AdrtMaskFMemSpace(space);
    ArgCursor cur{args};
    ValueList list;

    if (mode == 'F') {
        if (IsBlank(args))
            return;
        BuildValueList(cur, width, list);
        uint32_t off = first;
        for (const ValueElt *e = list.first; e; e = e->next, off++)
            WriteUnit(space, off, e->value);
        return;
    }

    if (IsBlank(args))
        UError("End address expected");
    ADRT adrEnd = AdrFArg(cur.Next(), "Couldn't parse end address");
    if (MemSpaceFAdrt(adrEnd) != space)
        UError("Start- and end address should be in the same memory space");
    uint32_t last = adrEnd & AdrtMaskFMemSpace(MemSpaceFAdrt(adrEnd));
    if (first >= last)
        UError("End address should be after start address");
    BuildValueList(cur, width, list);
    if (list.count == 0)
        return;
    if (mode == 'f')
        Fill(space, first, last, list);
    else if (mode == 's')
        Search(space, first, last, width, list, memWin);
}

void block_copy(SER *start, const char *args)
{
    ADRT adrSrc = AdrFArgSe(start);
    int space = MemSpaceFAdrt(adrSrc);
    uint32_t first = adrSrc & AdrtMaskFMemSpace(space);
    ArgCursor cur{args};

    if (IsBlank(args))
        UError("Source end address expected");
    ADRT adrEnd = AdrFArg(cur.Next(), "Couldn't parse source end address");
    if (MemSpaceFAdrt(adrEnd) != space)
        UError("Source start- and end address should be in the same memory space");
    uint32_t last = adrEnd & AdrtMaskFMemSpace(MemSpaceFAdrt(adrEnd));
    if (first >= last)
        UError("Source end address should be after source start address");
    if (!cur.rest)
        UError("Target start address expected");
    ADRT adrDst = AdrFArg(cur.Next(), "Couldn't parse target start address");
    int dstSpace = MemSpaceFAdrt(adrDst);
    int width = MauSizeFMemSpace(space);
    if (MauSizeFMemSpace(dstSpace) != width)
        UError("Source and target memory spaces have a different MAU size");
    if (cur.rest)
        UError("Unexpected typing after target end address");

    uint32_t dst = adrDst & AdrtMaskFMemSpace(dstSpace);
    uint32_t count = last - first + 1;
    // A target that starts inside the block above its source would be
    // overwritten before it is read: copy from the high end then, so the
    // block arrives as it was.
    bool downward = dstSpace == space && dst > first && dst <= last;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t k = downward ? count - 1 - i : i;
        Nht unit = ReadUnit(space, first + k, width);
        WriteUnit(dstSpace, dst + k, unit);
        if (i % 32 == 0 && InterruptPoint())
            return;
    }
}
