// The end of the CPU's session: the breakpoints of the current process go.
// Apart from the rest of the CPU set-up, so that only a program that ends
// sessions brings the breakpoint library in.
#include "record/process.h"
#include "target/target.h"
#include "cpu/hooks.h"

void FinishCpu(void)
{
    if (v && v->bpAdmin)
        cpu_hooks.remove_all_breakpoints(v->bpAdmin);
}
