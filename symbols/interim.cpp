// Minimal bodies of symbol-table services whose own parts are not built yet.
// Each does the least its callers rely on.
#include "support/compiler.h"
#include "symbols/symbols.h"

QPK_INTERIM uint32_t sym_unsigned_constant_value(const SymRecord *sym)
{
    return sym ? sym->value : 0;
}
