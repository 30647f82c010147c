// Printing the call stack of the stopped target: the stack trace with
// parameters and locals, and one frame printed. Frames come from NextFrame,
// starting at the program counter, frame pointer and second frame word of
// the process record; each step also tells what lies between two frames and
// whether the frames beyond still show their parameters and locals.
#include "expr/stackprint.h"

#include "cpu/frame.h"
#include "expr/display.h"
#include "instrument/services.h"
#include "record/process.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbols.h"
#include "target/target.h"
#include "value/se.h"

namespace {

// A frame as the parameter and local printers see it.
struct FrameContext {
    int onePerLine;
    int printed;   // a parameter has been printed
    ADRT fp;
    ADRT ap;
    ADRT pc;
};

// Raises the aggregate nesting depth for the locals of a frame.
struct NestRaise {
    NestRaise() { vcNest++; }
    ~NestRaise() { vcNest--; }
    NestRaise(const NestRaise &) = delete;
    NestRaise &operator=(const NestRaise &) = delete;
};

// The symbol's value record at the frame's program counter, placed in the
// frame unless it describes a user structure.
SER FrameValue(SymRecord *sym, const FrameContext *fc)
{
    SER se{};
    sym_get_SER_of_symbol(v, &se, sym, 1, 1, fc->pc);
    if (LocKindFSe(&se) != lkUserStruct)
        SetAdr(&se, fc->fp, fc->ap);
    return se;
}

int PrintParam(SymRecord *sym, void *context)
{
    FrameContext *fc = (FrameContext *)context;
    if (!fc->onePerLine && fc->printed)
        Xprintf(", ");
    fc->printed = 1;
    SER se = FrameValue(sym, fc);
    if (!fc->onePerLine)
        Xprintf("%s=", se.name ? se.name : "");
    DisplaySe(&se, nullptr, fc->onePerLine, 1, fc->onePerLine);
    if (fc->onePerLine)
        Xprintf("\n");
    return 1;
}

int PrintLocal(SymRecord *sym, void *context)
{
    FrameContext *fc = (FrameContext *)context;
    SER se = FrameValue(sym, fc);
    if (!fc->onePerLine)
        Xprintf("    ");
    DisplaySe(&se, nullptr, 1, 1, 1);
    Xprintf("\n");
    return 1;
}

void PrintParams(SymProcedure *pd, FrameContext *fc)
{
    fc->printed = 0;
    sym_iterate_over_all_parameters(v, pd->psym, PrintParam, fc);
}

void PrintLocals(SymProcedure *pd, FrameContext *fc)
{
    NestRaise nest;
    sym_iterate_over_all_locals(v, pd, fc->pc, PrintLocal, fc);
}

// "\t[file:line]\n" for a function with line information, else "\n".
void PrintSourcePlace(SymProcedure *pd, ADRT pc)
{
    if (!sym_function_has_source_lines(v, pd)) {
        Xprintf("\n");
        return;
    }
    SymModule *m = sym_search_module_by_address(v, pc);
    const char *file = !m ? "module?" : m->sbFile ? m->sbFile : "";
    SymLineEntry e{};
    int16_t delta = 0;
    sym_get_function_and_info_of_line(v, &e, &delta, pc);
    Xprintf("\t[%s:%ld]\n", file, (long)e.line);
}

FrameContext Innermost(int onePerLine)
{
    return FrameContext{onePerLine, 0, v->adrFP, v->adrAP, v->adrPC};
}

}  // namespace

void StackTrace(int16_t count, int16_t locals)
{
    if (GdiTargetExecutionState() != 1)
        return;
    if (!v)
        return;
    FrameContext fc = Innermost(0);
    int params = 1;
    int withLocals = locals != 0;
    for (int level = 0; level < count && fc.fp != 0; level++) {
        if (count > 1)
            Xprintf("%2d ", level);
        SymProcedure *pd = sym_search_function_by_address(v, fc.pc);
        if (!pd) {
            Xprintf("%s\n", SbFAdr(fc.pc));
        } else {
            Xprintf("%s(", sym_function_name(pd));
            if (params)
                PrintParams(pd, &fc);
            Xprintf(")");
            PrintSourcePlace(pd, fc.pc);
            if (withLocals)
                PrintLocals(pd, &fc);
        }
        int step = NextFrame(&fc.fp, &fc.ap, &fc.pc);
        switch (step & FRAME_BOUNDARY) {
        case 1:
            Xprintf("----------- Command Line Function Call -----------\n");
            break;
        case 2:
            Xprintf("----------- TRAP or Interrupt -----------\n");
            break;
        case 3:
            Xprintf("----------- Variable Argument List -----------\n");
            break;
        default:
            break;
        }
        if (step & FRAME_NO_PARAMS)
            params = 0;
        if (step & FRAME_NO_LOCALS)
            withLocals = 0;
    }
}

void DispFrame(ADRT pc, ADRT fp, ADRT ap, int locals, int params, int onePerLine)
{
    SymProcedure *pd = v ? sym_search_function_by_address(v, pc) : nullptr;
    if (!pd)
        UError("No function present at that level");
    FrameContext fc{onePerLine, 0, fp, ap, pc};
    if (!onePerLine)
        Xprintf("%s(", sym_function_name(pd));
    if (params)
        PrintParams(pd, &fc);
    if (!onePerLine) {
        Xprintf(")");
        PrintSourcePlace(pd, pc);
    }
    if (locals)
        PrintLocals(pd, &fc);
}
