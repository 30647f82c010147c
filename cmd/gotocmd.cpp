// The goto commands and the program-counter service behind them: the
// register is written through the target model (which keeps the process
// record's program counter), then the new position is made current, marked
// and shown.
#include "cmd/gotocmd.h"

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "exec/process.h"
#include "expr/coerce.h"
#include "expr/fetch.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "support/error.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "target/val.h"

static void set_pc(ADRT adr) {
    DiAddrT given = DiAddrTFADRT(adr);
    ADRT at = ADRTFDiAddrT(cpu_translate_address(&given));
    uint32_t offset = OffsetFAdrt(at) & get_ADDRESS_BUS_MASK(MemSpaceFAdrt(at));
    RegValue pc{};
    pc.ucSize = 32;
    pc.status = 0;
    pc.value = ValFUInt32(offset);
    PutReg(REG_PC, pc);
    if (!v)
        return;
    SetPosition(v->adrPC);
    SetMark(v->iline);
    ShowPosition(0);
}

void GotoAddress(ADRT adr) { set_pc(adr); }

// The download puts back a program counter that may never have been known:
// there is nothing to write then.
void SetUpc(uint32_t adr) {
    if (adr == ADRT_NONE)
        return;
    set_pc(adr);
}

void GotoIln(int32_t line) {
    if (!v)
        UError("Line number not inside any function scope\n");
    ADRT at = sym_get_adrs_of_src_line_in_srcfile(v, v->pfdCur, v->sbCurSrc, line);
    SymProcedure *pd = at == ADRT_NONE ? nullptr : sym_search_function_by_address(v, at);
    if (!pd)
        UError("Line number not inside any function scope\n");
    if (pd != sym_search_function_by_address(v, v->adrPC))
        UError("You can't goto a line outside of the current function");
    set_pc(at);
}

void CmdGoto(CmdArgs *) {
    vcmdDef = 0;
    SER se;
    int32_t line = LongFExpr(&se, tkEnd);
    if (SymTypeFSe(&se) == stNil)
        UError("Line number required");
    GotoIln(line);
    if (vfWindows)
        DspPostRun(1);
}

void CmdGotoAddress(CmdArgs *cmd) {
    vcmdDef = 0;
    if (!cmd->fCount)
        UError("Address required");
    SER se = *cmd->seCount;
    int fConst = IsConstSe(&se);
    Coerce(vseCodeAdr, &se);
    if (!fConst)
        ValFSe(nullptr, &se);
    GotoAddress(AdrFValueSe(&se));
    if (vfWindows)
        DspPostRun(1);
}
