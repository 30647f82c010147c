// The list command's symbol-table listings: the modules with their included
// files, the functions, the labels and the variables, each narrowed by a
// name prefix; the symbol listings walk the tables in array order. The
// command itself, which picks a listing by the words after it, is
// cmd/listcmd.cpp.
#include "symbols/symlist.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "record/process.h"
#include "support/output.h"
#include "support/util.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "target/target.h"

namespace {

// The scratch module can be known by its place in the record or by its name alone.
bool IsScratch(PRR *prr, const SymModule *m)
{
    return m == &prr->fdScratch || (m->sbName && strcmp(m->sbName, vsbModuleTemp) == 0);
}

// A name of more than 30 characters as "..." and its last 27, so that the
// columns after it stay in place.
std::string ShortName(const char *name)
{
    size_t n = strlen(name);
    if (n <= 30)
        return name;
    // A name of 31 characters becomes 30: three dots and the text from its fifth character on.
    return "..." + std::string(name + n - 27);
}

// A null prefix lets each name through; a null name is compared as empty text.
bool Matches(const char *prefix, const char *name)
{
    return !prefix || FHdrCmp(prefix, name ? name : "");
}

// Callback for symbld_process_source_filenames; context is the set, which sorts the names and
// drops repeats.
void CollectFile(const char *file, void *context)
{
    if (file)
        static_cast<std::set<std::string> *>(context)->insert(file);
}

void PrintLabelsOfModule(PRR *prr, SymModule *m, const char *prefix, SymbolPrinter print)
{
    SymRecord *from = sym_symbol_of_module(m);
    SymRecord *lab = nullptr;
    // The search may return its starting record, so it resumes at lab + 1; from lab the loop would
    // not end.
    while (from && sym_search_label_in_module(prr, from, &lab) && lab) {
        if (Matches(prefix, lab->name))
            print(prr, lab);
        from = lab + 1;
    }
}

}  // namespace

void ListModules(PRR *prr, const char *prefix)
{
    if (prefix && strcmp(prefix, "*") == 0)
        prefix = nullptr;
    // Without symbols the count is taken as zero, so sym_number_of_modules isn't asked.
    int count = sym_symbols_present(prr) ? sym_number_of_modules(prr) : 0;
    if (count <= 0) {
        Xprintf("no modules present\n");
        return;
    }
    std::vector<SymModule *> mods;
    // The memory is taken here in one piece, so a shortage is reported before anything is printed
    // and the pushes below need no more of it while they stay within count.
    try {
        mods.reserve((size_t)count);
    } catch (const std::bad_alloc &) {
        Xprintf("not enough memory to sort the modules\n");
        return;
    }
    for (SymModule *m = sym_first_module(prr); m && !sym_is_end_of_modules(prr, m); m = sym_next_module(m))
        mods.push_back(m);
    // Stable, so modules of the same name keep their table order.
    std::stable_sort(mods.begin(), mods.end(), [](const SymModule *a, const SymModule *b) {
        const char *x = sym_module_name(a), *y = sym_module_name(b);
        return strcmp(x ? x : "", y ? y : "") < 0;
    });
    // Columns as wide as the text of the highest program address.
    ADRT top = AdrtFMemSpaceOffset(1, AdrtMaskFMemSpace(1));
    int width = (int)strlen(SbFAdr(top));
    static const char dashes[] = "--------------------------";
    // Dashes stand for an address that is ADRT_NONE; their number is held to the length of the
    // array, as the string constructor below takes that many characters without a check.
    int dashWidth = std::min(width, (int)sizeof dashes - 1);
    for (SymModule *m : mods) {
        const char *name = sym_module_name(m);
        if (!name)
            name = "";
        if (IsScratch(prr, m) || !Matches(prefix, name))
            continue;
        // Both tags have five characters, which with at most 30 of the name just fill the 35 of
        // the format below.
        std::string label = (sym_is_HLL_module(prr, m) ? "HLL: " : "A:   ") + ShortName(name);
        ADRT s = sym_module_start_address(m), e = sym_module_end_address(m);
        // Each text is copied into its own string before SbFAdr is called again.
        std::string start = s == ADRT_NONE ? std::string(dashes, (size_t)dashWidth) : SbFAdr(s);
        std::string end = e == ADRT_NONE ? std::string(dashes, (size_t)dashWidth) : SbFAdr(e);
        Xprintf("%-35.35s  %*s  %*s\n", label.c_str(), width, start.c_str(), width, end.c_str());
        if (!m->sbDefaultFile)
            continue;
        std::set<std::string> files;
        symbld_process_source_filenames(m, CollectFile, &files);
        for (const std::string &f : files) {
            if (f == m->sbDefaultFile)
                continue;
            // A path of 40 characters is printed from offset 13, behind the dots.
            if (f.size() > 30)
                Xprintf("     includes: ...%s\n", f.c_str() + f.size() - 27);
            else
                Xprintf("     includes: %s\n", f.c_str());
        }
    }
}

void ListFunctions(PRR *prr, const char *prefix)
{
    if (prefix && strcmp(prefix, "*") == 0)
        prefix = nullptr;
    if (!sym_symbols_present(prr) || sym_number_of_functions(prr) <= 0) {
        Xprintf("no functions present\n");
        return;
    }
    // Moves on for skipped functions too, so the number shown is the place in the table whatever
    // the prefix.
    int index = 0;
    for (SymProcedure *pd = sym_first_function(prr); pd && !sym_is_end_of_functions_table(prr, pd);
         pd = sym_next_function(pd), index++) {
        const char *name = sym_function_name(pd);
        if (!name || !Matches(prefix, name))
            continue;
        Xprintf("%2d: %-15s  %s", index, name, SbFAdr(sym_function_start_address(pd)));
        Xprintf("\n");
    }
}

void ListLabels(PRR *prr, const char *prefix, bool others, SymbolPrinter print)
{
    if (!sym_symbols_present(prr)) {
        Xprintf("No symbols loaded\n");
        return;
    }
    if (others) {
        Xprintf("---- Other modules' labels ----\n");
        // The current module is left out here because it has its own heading at the end.
        for (SymModule *m = sym_first_module(prr); m && !sym_is_end_of_modules(prr, m); m = sym_next_module(m))
            if (m != prr->pfdCur && !IsScratch(prr, m))
                PrintLabelsOfModule(prr, m, prefix, print);
        Xprintf("\n");
    }
    Xprintf("---- Global labels ----\n");
    SymRecord *from = sym_first_global_symbol(prr);
    SymRecord *lab = nullptr;
    while (from && !sym_is_end_of_all_symbols(prr, from) && sym_search_label_in_globals(prr, from, &lab) && lab) {
        if (Matches(prefix, lab->name))
            print(prr, lab);
        from = lab + 1;
    }
    if (prr->pfdCur) {
        Xprintf("\n---- Labels local to module \"%s\" ----\n", sym_module_name(prr->pfdCur));
        PrintLabelsOfModule(prr, prr->pfdCur, prefix, print);
    } else {
        Xprintf("\n---- No local labels in scope\n");
    }
}

void ListVariables(PRR *prr, const char *prefix, SymbolPrinter print)
{
    if (!sym_symbols_present(prr)) {
        Xprintf("No symbols loaded\n");
        return;
    }
    if (!prr->fTargetData)
        Xprintf("No data available - here are the names and addresses\n");
    bool printed = false;
    if (prr->pfdCur) {
        // The heading waits for the first match, so a prefix that fits nothing leaves no empty
        // section.
        bool heading = false;
        SymRecord *from = sym_symbol_of_module(prr->pfdCur);
        SymRecord *var = nullptr;
        while (from && sym_next_global_static_variable(prr, from, &var) && var) {
            if (Matches(prefix, var->name)) {
                if (!heading)
                    Xprintf("---- Statics global to module \"%s\" ----\n", sym_module_name(prr->pfdCur));
                heading = printed = true;
                print(prr, var);
            }
            // This search begins after the record it is given, so the last hit itself is passed
            // back.
            from = var;
        }
    }
    bool heading = false;
    SymRecord *from = sym_first_global_symbol(prr);
    SymRecord *var = nullptr;
    while (from && !sym_is_end_of_all_symbols(prr, from) && sym_search_global_variable(prr, from, &var) && var) {
        if (Matches(prefix, var->name)) {
            if (!heading)
                Xprintf("---- Globals ----\n");
            heading = printed = true;
            print(prr, var);
        }
        // The search for globals begins at the record given, so it has to be moved past the hit.
        from = sym_next_global_symbol(var);
    }
    // The flag covers both sections: the message appears when neither had a match.
    if (!printed)
        Xprintf("No global symbols present\n");
}
