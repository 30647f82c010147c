// The function lookup by address: binary search over the module's run of
// function entries. Apart from the other lookups so that tests of the
// target model can put a fake of it in its place.
#include "record/process.h"
#include "symbols/symbols.h"

namespace {

int CmpMasked(ADRT a, ADRT b)
{
    uint32_t x = OffsetFAdrt(a), y = OffsetFAdrt(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

SymProcedure *sym_search_function_by_address(PRR *prr, ADRT adr)
{
    SymModule *m = sym_search_module_by_address(prr, adr);
    if (!m || m == &prr->fdScratch)
        return nullptr;
    SymProcedure *lo, *hi;
    sym_get_function_range_of_module(prr, m, &lo, &hi);
    if (!lo)
        return nullptr;
    if (CmpMasked(adr, lo->adr) < 0)
        return nullptr;
    while (hi - lo > 2) {
        SymProcedure *mid = lo + (hi - lo) / 2;
        if (CmpMasked(mid->adr, adr) > 0)
            hi = mid + 1;
        else
            lo = mid;
    }
    if (hi - lo == 2)
        return CmpMasked(lo[1].adr, adr) <= 0 ? lo + 1 : lo;
    return lo;
}
