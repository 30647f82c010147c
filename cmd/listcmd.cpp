// The list command's worker. The first word after the command picks a
// listing: a keyword letter (with an optional argument word), a function
// name (optionally ".level"), a stack level, or nothing for the current
// function's frame. The listings of other subsystems are called as they
// are; the symbol-table listings are symbols/symlist.cpp, the registers and
// the frames are shown here.
#include "cmd/listcmd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cpu/glue.h"
#include "exec/asrt.h"
#include "exec/bp_qpk.h"
#include "expr/display.h"
#include "expr/special.h"
#include "expr/stackprint.h"
#include "expr/token.h"
#include "record/process.h"
#include "rtos/ks.h"
#include "support/error.h"
#include "support/output.h"
#include "support/util.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "symbols/symlist.h"
#include "symbols/symsrc.h"
#include "target/target.h"
#include "value/se.h"

namespace {

// A label or variable of the symbol listings: its name and value, one line.
void PrintSymbol(PRR *prr, SymRecord *sym)
{
    SER se{};
    sym_get_SER_of_symbol(prr, &se, sym, 1, 1, prr->adrPC);
    DisplaySe(&se, nullptr, 1, 1, 1);
    Xprintf("\n");
}

// A variable without target data to read: its name and its address.
void PrintSymbolAddress(PRR *prr, SymRecord *sym)
{
    SER se{};
    sym_get_SER_of_symbol(prr, &se, sym, 1, 1, prr->adrPC);
    Xprintf("%-20s @ ", sym->name ? sym->name : "");
    DisplaySe(&se, nullptr, 1, 0, 1);
    Xprintf("\n");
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
    case 'g': ListVariables(prr, a, prr && !prr->fTargetData ? PrintSymbolAddress : PrintSymbol); return;
    case 'k': ksListKernel(a); return;
    case 'l': ListLabels(prr, a, false, PrintSymbol); return;
    case 'L': ListLabels(prr, a, true, PrintSymbol); return;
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
