// The list command's worker. The first word after the command picks a
// listing: a keyword letter (with an optional argument word), a function
// name (optionally ".level"), a stack level, or nothing for the current
// function's frame. The listings of other subsystems are called as they
// are; the symbol listings here walk the tables in array order.
#include "symbols/symlist.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "exec/asrt.h"
#include "exec/bp_qpk.h"
#include "record/process.h"
#include "expr/display.h"
#include "value/se.h"
#include "expr/special.h"
#include "expr/token.h"
#include "rtos/kdi.h"
#include "support/error.h"
#include "support/output.h"
#include "support/util.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "symbols/symsrc.h"
#include "cpu/glue.h"
#include "target/target.h"

namespace {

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
    return "..." + std::string(name + n - 27);
}

bool Matches(const char *prefix, const char *name)
{
    return !prefix || FHdrCmp(prefix, name ? name : "");
}

void CollectFile(const char *file, void *context)
{
    if (file)
        static_cast<std::set<std::string> *>(context)->insert(file);
}

void ListModules(PRR *prr, const char *prefix)
{
    if (prefix && strcmp(prefix, "*") == 0)
        prefix = nullptr;
    int count = sym_symbols_present(prr) ? sym_number_of_modules(prr) : 0;
    if (count <= 0) {
        Xprintf("no modules present\n");
        return;
    }
    std::vector<SymModule *> mods;
    try {
        mods.reserve((size_t)count);
    } catch (const std::bad_alloc &) {
        Xprintf("not enough memory to sort the modules\n");
        return;
    }
    for (SymModule *m = sym_first_module(prr); m && !sym_is_end_of_modules(prr, m); m = sym_next_module(m))
        mods.push_back(m);
    std::stable_sort(mods.begin(), mods.end(), [](const SymModule *a, const SymModule *b) {
        const char *x = sym_module_name(a), *y = sym_module_name(b);
        return strcmp(x ? x : "", y ? y : "") < 0;
    });
    // Columns as wide as the text of the highest program address.
    ADRT top = AdrtFMemSpaceOffset(1, AdrtMaskFMemSpace(1));
    int width = (int)strlen(SbFAdr(top));
    static const char dashes[] = "--------------------------";
    int dashWidth = std::min(width, (int)sizeof dashes - 1);
    for (SymModule *m : mods) {
        const char *name = sym_module_name(m);
        if (!name)
            name = "";
        if (IsScratch(prr, m) || !Matches(prefix, name))
            continue;
        std::string label = (sym_is_HLL_module(prr, m) ? "HLL: " : "A:   ") + ShortName(name);
        ADRT s = sym_module_start_address(m), e = sym_module_end_address(m);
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

void PrintSymbol(PRR *prr, SymRecord *sym, bool fValue)
{
    SER se{};
    sym_get_SER_of_symbol(prr, &se, sym, 1, 1, prr->adrPC);
    DisplaySe(&se, nullptr, 1, fValue ? 1 : 0, 1);
    Xprintf("\n");
}

void PrintLabelsOfModule(PRR *prr, SymModule *m, const char *prefix)
{
    SymRecord *from = sym_symbol_of_module(m);
    SymRecord *lab = nullptr;
    while (from && sym_search_label_in_module(prr, from, &lab) && lab) {
        if (Matches(prefix, lab->name))
            PrintSymbol(prr, lab, true);
        from = lab + 1;
    }
}

void ListLabels(PRR *prr, const char *prefix, bool others)
{
    if (!sym_symbols_present(prr)) {
        Xprintf("No symbols loaded\n");
        return;
    }
    if (others) {
        Xprintf("---- Other modules' labels ----\n");
        for (SymModule *m = sym_first_module(prr); m && !sym_is_end_of_modules(prr, m); m = sym_next_module(m))
            if (m != prr->pfdCur && !IsScratch(prr, m))
                PrintLabelsOfModule(prr, m, prefix);
        Xprintf("\n");
    }
    Xprintf("---- Global labels ----\n");
    SymRecord *from = sym_first_global_symbol(prr);
    SymRecord *lab = nullptr;
    while (from && !sym_is_end_of_all_symbols(prr, from) && sym_search_label_in_globals(prr, from, &lab) && lab) {
        if (Matches(prefix, lab->name))
            PrintSymbol(prr, lab, true);
        from = lab + 1;
    }
    if (prr->pfdCur) {
        Xprintf("\n---- Labels local to module \"%s\" ----\n", sym_module_name(prr->pfdCur));
        PrintLabelsOfModule(prr, prr->pfdCur, prefix);
    } else {
        Xprintf("\n---- No local labels in scope\n");
    }
}

void ListVariables(PRR *prr, const char *prefix)
{
    if (!sym_symbols_present(prr)) {
        Xprintf("No symbols loaded\n");
        return;
    }
    bool printed = false;
    if (prr->pfdCur) {
        bool heading = false;
        SymRecord *from = sym_symbol_of_module(prr->pfdCur);
        SymRecord *var = nullptr;
        while (from && sym_next_global_static_variable(prr, from, &var) && var) {
            if (Matches(prefix, var->name)) {
                if (!heading)
                    Xprintf("---- Statics global to module \"%s\" ----\n", sym_module_name(prr->pfdCur));
                heading = printed = true;
                PrintSymbol(prr, var, true);
            }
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
            PrintSymbol(prr, var, true);
        }
        from = sym_next_global_symbol(var);
    }
    if (!printed)
        Xprintf("No global symbols present\n");
}

void ListRegisters(const char *prefix)
{
    unsigned char savedCase = vcaseMod;
    vcaseMod = 32;
    // Hexadecimal, one item; each register at its own width (a fixed width
    // of 4 units would refuse every register of another size).
    static DisplayMode regMode;
    regMode = DisplayMode{dfHex, -1, 1};
    if (vmode)
        *vmode = regMode;
    struct Restore {
        unsigned char c;
        ~Restore() { vcaseMod = c; }
    } restore{savedCase};
    if (!prefix) {
        EmListRegs();
        return;
    }
    CpuTarget *cpu = vcpuTarget ? vcpuTarget : &vacpu56k;
    for (int i = 0; i < cpu->cReg && cpu->rgReg; i++) {
        SER reg = cpu->rgReg[i];
        const char *name = reg.name ? reg.name : "";
        const char *bare = name[0] == '$' ? name + 1 : name;
        if (!FHdrCmp(prefix, bare) && !FHdrCmp(prefix, name))
            continue;
        DisplaySe(&reg, vmode ? vmode : &regMode, 1, 1, 1);
        Xprintf("\n");
    }
}

// The frame of the function (null: the frame at level) shown with its
// parameters and locals, one per line.
void ShowFrame(SymProcedure *pd, int level, const char *name)
{
    ADRT pc = ADRT_NONE, fp = 0, ap = ADRT_NONE;
    SymProcedure *found = pd;
    if (pd && !sym_function_has_source_lines(v, pd))
        UError("Unable to locate symbols for this function");
    if (!PcFpApFIpd(&pc, &fp, &ap, &found, level)) {
        if (pd)
            UError("Function \"%s\" is not active on the stack.", name);
        UError("Not that many levels active on the stack.");
    }
    DispFrame(pc, fp, ap, 1, 1, 1);
}

bool IsEndOfList(void)
{
    TkCode tk = TkPeek();
    return tk == tkEnd || (vcbPeek == 1 && (vsbTokPeek[0] == ';' || vsbTokPeek[0] == '}'));
}

bool AllDigits(const char *s)
{
    if (!*s)
        return false;
    for (; *s; s++)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

// A function name, with ".level" when the next tokens give one.
void ListFunctionFrame(const std::string &name)
{
    int level = -1;
    if (TkPeek() == tkDot) {
        TkNext();
        if (TkPeek() == tkNumber) {
            TkNext();
            level = atoi(vsbTok);
        }
    } else if (TkPeek() == tkFloat && vsbTokPeek[0] == '.' && AllDigits(vsbTokPeek + 1)) {
        TkNext();
        level = atoi(vsbTok + 1);
    }
    SymProcedure *pd = sym_search_function_by_name(v, name.c_str());
    if (!pd)
        UError("No such function, \"%s\".", name.c_str());
    ShowFrame(pd, level, name.c_str());
}

void ListCurrentFrame(void)
{
    SymProcedure *pd = v ? v->ppdCur : nullptr;
    if (!pd)
        UError("Establish a function context first");
    const char *name = sym_function_name(pd);
    ShowFrame(pd, v->stackLevel, name ? name : "");
}

// Forms after the keywords: a name, a number, or anything else.
void ListFrameFor(TkCode tk, const std::string &text)
{
    if (tk == tkName)
        ListFunctionFrame(text);
    else if (tk == tkNumber)
        ShowFrame(nullptr, atoi(text.c_str()), nullptr);
    else
        ListCurrentFrame();
}

}  // namespace

void ListSomething(void)
{
    if (IsEndOfList()) {
        ListCurrentFrame();
        return;
    }
    TkCode tk = TkNext();
    std::string word(vsbTok, (size_t)std::max<int16_t>(vcbTok, 0));
    if (word.size() != 1 || tk == tkNumber) {
        ListFrameFor(tk, word);
        return;
    }
    // A keyword letter and its argument word, when one follows.
    bool hasArg = false, atEnd = TkPeek() == tkEnd;
    TkCode argTk = tkEnd;
    std::string arg;
    if (!IsEndOfList()) {
        argTk = TkNext();
        arg.assign(vsbTok, (size_t)std::max<int16_t>(vcbTok, 0));
        hasArg = !arg.empty();
    }
    const char *a = hasArg ? arg.c_str() : nullptr;
    PRR *prr = v;
    switch (word[0]) {
    case 'a': ListAssert(); return;
    case 'b': bp_qpk_list_breakpoints(prr ? prr->bpAdmin : nullptr); return;
    case 'd': ListDir(); return;
    case 'f': ListModules(prr, a); return;
    case 'g': ListVariables(prr, a); return;
    case 'k': ksListKernel(a); return;
    case 'l': ListLabels(prr, a, false); return;
    case 'L': ListLabels(prr, a, true); return;
    case 'm': symtree_ListModuleRanges(prr); return;
    case 'p': ListFunctions(prr, a); return;
    case 'r': ListRegisters(a); return;
    case 's': ListSpecials(a); return;
    case 'S': dmp_list_all_Dozuv_Odo_symbol_tables(prr); return;
    default: break;
    }
    // A letter of no listing: its argument word decides, or the letter
    // names a function when ";" or "}" ends the command.
    if (hasArg)
        ListFrameFor(argTk, arg);
    else if (tk == tkName && !atEnd)
        ListFunctionFrame(word);
    else
        ListCurrentFrame();
}
