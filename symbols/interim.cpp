// Minimal bodies of symbol-table services whose own parts are not built yet.
// Each does the least its callers rely on: with no tables, nothing is found.
#include "support/compiler.h"
#include "symbols/symbols.h"

QPK_INTERIM uint32_t sym_unsigned_constant_value(const SymRecord *sym)
{
    return sym ? sym->value : 0;
}

QPK_INTERIM SymProcedure *sym_search_function_by_address(PRR *, ADRT)
{
    return nullptr;
}

QPK_INTERIM int StackDeltaFAdr(PRR *, ADRT, int)
{
    return 0;
}

QPK_INTERIM int sym_search_global(PRR *, const char *, SER *)
{
    return 0;
}
