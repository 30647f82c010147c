// The kernel awareness's answers to execution control's calls up
// (exec/hooks.h): the selected kernel task's context is given back before a
// run, the library is told of a reset, and the current task's id is given
// as text.
//
// Linked into every program built on the core with cmd/ground_hooks.cpp; it
// sets its entries of the table before main runs.
#include "exec/hooks.h"
#include "rtos/kdi.h"
#include "rtos/ks.h"

namespace {

void kernel_target_reset(void) { SendKdiEvent(KDI_EVENT_RESET); }
char *kernel_current_task(char *buf) { return MeaningLessStringFTaskId(buf, KdiGetCurrentTask()); }

struct Install {
    Install() {
        exec_hooks.kernel_reset_task_context = ksKernelResetTaskContext;
        exec_hooks.kernel_target_reset = kernel_target_reset;
        exec_hooks.kernel_current_task = kernel_current_task;
    }
} install;

}  // namespace
