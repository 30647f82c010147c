// Symbol-table records: the value of a symbol as the value layer reads it,
// and the name and line range of a function entry.
#include "record/symrec.h"

uint32_t sym_unsigned_constant_value(const SymRecord *sym)
{
    return sym ? sym->value : 0;
}

uint32_t sym_sizeof_struct(const SymRecord *sym)
{
    return sym ? sym->value : 0;
}

const char *sym_function_name(const SymProcedure *pd)
{
    if (!pd)
        return "(no function)";
    return pd->psym && pd->psym->name ? pd->psym->name : "";
}

int sym_function_has_source_lines(PRR *, const SymProcedure *pd)
{
    return pd && pd->ilineFirst != 0 && pd->ilineLim > pd->ilineFirst;
}
