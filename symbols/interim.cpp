// Minimal bodies of symbol-table services whose own parts are not built yet.
// Each does the least its callers rely on.
#include "exec/process.h"
#include "support/compiler.h"
#include "symbols/symbols.h"
#include "target/frame.h"

// The call stack: the innermost frame is the process record's own; outer
// levels are stepped to with the frame walk.
QPK_INTERIM int PcFpApFIpd(ADRT *pc, ADRT *fp, ADRT *ap, SymProcedure *, int level)
{
    *pc = v ? v->adrPC : ADRT_NONE;
    *fp = v ? v->adrFP : 0;
    *ap = v ? v->adrAP : ADRT_NONE;
    for (int i = 0; i < level && *fp; i++)
        NextFrame(fp, ap, pc);
    return *fp != 0;
}
