// The end of the CPU's session: the breakpoints of the current process go.
// Apart from the rest of the CPU set-up, so that only a program that ends
// sessions brings the breakpoint library in.
#include "exec/bp.h"
#include "record/process.h"
#include "target/target.h"

void FinishCpu(void)
{
    if (v && v->bpAdmin)
        bp_admin_remove_all_breakpoints(v->bpAdmin);
}
