// Symbol-table records: the value of a symbol as the value layer reads it.
#include "record/symrec.h"

uint32_t sym_unsigned_constant_value(const SymRecord *sym)
{
    return sym ? sym->value : 0;
}

uint32_t sym_sizeof_struct(const SymRecord *sym)
{
    return sym ? sym->value : 0;
}
