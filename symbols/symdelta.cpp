// The stack delta in effect at an address. Apart from the other lookups so
// that tests of the target model can put a fake of it in its place.
#include "record/process.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"

int StackDeltaFAdr(PRR *prr, ADRT adr, int kind)
{
    SymProcedure *pd = sym_search_function_by_address(prr, adr);
    if (!pd || !pd->pfi)
        return 0;
    int16_t r = 0;
    for (const SymStackDelta *d = pd->pfi->psd; d && d->adr <= adr; d = d->next)
        if (d->kind == (uint8_t)kind)
            r = (int16_t)d->offset;
    return r;
}
