// Toolkit string lists (see slists.h), filled from the monitor table and the
// current process record's module list.
#include "gui/shell/slists.h"

#include <cstring>

#include "expr/monitor.h"
#include "record/process.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"

namespace {

// The loader's working module and the one of the temporary name: neither is
// a module of the program.
bool IsScratch(PRR *prr, const SymModule *m)
{
    return m == &prr->fdScratch || (m->sbName && strcmp(m->sbName, vsbModuleTemp) == 0);
}

void AddFile(const char *file, void *list)
{
    if (file)
        xvt_slist_add_sorted(static_cast<SLIST>(list), file, 0, true, false);
}

}  // namespace

int AllMon2Slist(SLIST list)
{
    for (int id = 0; id < vcMon - 1; id++)
        xvt_slist_add_sorted(list, MonText(id), 0, true, true);
    return vcMon - 1;
}

int AllModules2Slist(SLIST list)
{
    PRR *prr = v;
    if (!prr || !sym_symbols_present(prr))
        return 0;
    int count = 0;
    for (SymModule *m = sym_first_module(prr); m && !sym_is_end_of_modules(prr, m); m = sym_next_module(m)) {
        if (IsScratch(prr, m) || !sym_is_HLL_module(prr, m))
            continue;
        symbld_process_source_filenames(m, AddFile, list);
        count++;
    }
    return count;
}
