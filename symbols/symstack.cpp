// The call stack of the stopped target: the program counter of a stack
// level, making a level the current position and the frame of a function
// for the lookup of its locals. Frames come from NextFrame, starting at the
// program counter, frame pointer and second frame word of the process
// record; each step also tells what lies between two frames and whether the
// frames beyond still show their parameters and locals. The stack trace and
// the printing of a frame are expr/stackprint.cpp.
#include <cstdint>

#include "record/process.h"
#include "support/error.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "cpu/frame.h"

ADRT PcAtStack(int16_t level)
{
    if (!v)
        UError("Stack isn't that deep!");
    ADRT pc = v->adrPC, fp = v->adrFP, ap = v->adrAP;
    if (fp == 0)
        UError("Stack isn't that deep!");
    for (int i = 0; i < level; i++) {
        NextFrame(&fp, &ap, &pc);
        if (fp == 0)
            UError("Stack isn't that deep!");
    }
    return pc;
}

void OpenStack(int16_t level)
{
    ADRT pc = PcAtStack(level);
    PrintPos(pc, POS_FILE | POS_FUNCTION | POS_LINE | POS_SHOW | POS_NEWLINE);
    SetPosition(pc);
    v->stackLevel = level;
}

int PcFpApFIpd(ADRT *pc, ADRT *fp, ADRT *ap, SymProcedure **ppd, int level)
{
    if (!v) {
        *pc = ADRT_NONE;
        *fp = 0;
        *ap = ADRT_NONE;
        return 0;
    }
    *pc = v->adrPC;
    *fp = v->adrFP;
    *ap = v->adrAP;
    SymProcedure *want = ppd ? *ppd : nullptr;
    const int any = level == -1;
    const int target = any ? 10000 : level;
    for (int reached = 0; *fp != 0; reached++) {
        SymProcedure *here = sym_search_function_by_address(v, *pc);
        if (want && here == want && (any || reached == target))
            return 1;
        if (!want && reached == target) {
            if (ppd)
                *ppd = here;
            return 1;
        }
        if (want && target < reached)
            UError("Function '%s' is not at that stack depth", sym_function_name(want));
        int step = NextFrame(fp, ap, pc);
        if (step & (FRAME_NO_PARAMS | FRAME_NO_LOCALS)) {
            // The name goes in as an argument, so no buffer bounds it.
            if (want)
                UError("Locals and parameters of function '%s' cannot be reached", sym_function_name(want));
            UError("Locals and parameters of function at stacklevel %d cannot be reached", level);
        }
    }
    return 0;
}
