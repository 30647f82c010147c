// Minimal bodies of the expression subsystem's globals that the error and
// output layers read and of the special-variable lookup, until their own
// modules define them.
#include <cstdio>
#include <cstdlib>

#include "cmd/cmd.h"
#include "expr/parser.h"
#include "expr/se.h"
#include "expr/special.h"
#include "support/compiler.h"
#include "support/util.h"
#include "target/reg.h"
#include "target/target.h"

QPK_INTERIM int o_more = 1;
QPK_INTERIM int16_t vfUErrorCurWin = 0;
QPK_INTERIM int o_symbols = 0;
QPK_INTERIM int o_mixedasm = 1;
QPK_INTERIM int o_asmhex = 1;
QPK_INTERIM int o_src_line_nr = 1;
QPK_INTERIM int o_src_merge_limit = 0;

// The registers of the CPU only: a register name with "$", in any case.
QPK_INTERIM int FSpecial(SER *se)
{
    if (!se || !se->name || !vcpuTarget->rgReg)
        return 0;
    unsigned char savedCase = vcaseMod;
    vcaseMod = 0x20;
    int found = -1;
    for (int i = 0; i < (int)vcpuTarget->cReg && found < 0; i++)
        if (!IsHiddenReg(i) && FSbCmp(se->name, vcpuTarget->rgReg[i].name))
            found = i;
    vcaseMod = savedCase;
    if (found < 0)
        return 0;
    *se = vcpuTarget->rgReg[found];
    return 1;
}

// ---- Data monitors ------------------------------------------------------------
// No monitors yet.
#include "cmd/display/fill.h"
#include "cmd/output.h"

QPK_INTERIM void DoMon(void) {}
