// The value record of a module-level or global symbol by name. Apart from
// the other lookups so that tests of the target model can put a fake of it
// in its place.
#include "record/process.h"
#include "value/se.h"
#include "symbols/symbols.h"

int sym_search_global(PRR *prr, const char *name, SER *out)
{
    out->name = name;
    SymRecord *s;
    if (!sym_search_global_symbol(prr, name, &s, 1))
        return 0;
    sym_get_SER_of_symbol(prr, out, s, 1, 1, prr->adrPC);
    return 1;
}
