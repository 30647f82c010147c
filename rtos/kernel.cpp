// Kernel-object dispatch and its no-kernel defaults. This module owns the
// nineteen slots and the two task-name buffers. It knows no kernel of its
// own: InitKernelSupport installs the no-kernel answers, then, when a
// kernel-awareness library is open and describes a kernel, the support over
// that library (rtos/kernel_kdi.h).
#include "rtos/kernel.h"

#include <cstring>

#include "rtos/kdi.h"
#include "rtos/kernel_kdi.h"
#include "support/error.h"

static char selectedTask[KERNEL_TASK_NAME_SIZE];
static char runningTaskCache[KERNEL_TASK_NAME_SIZE];

// ---- the no-kernel defaults ------------------------------------------------------------

static const char *no_reset(const char *task) { return task; }
static const char *no_running_task(void) { return "none"; }

static void no_cache_running_task(void) {
    std::strcpy(runningTaskCache, "???");
}

static int no_select(const char *) { UError("No kernel present\n"); }
static int no_put_reg(int16_t, void *) { return 0; }
static int no_get_reg(void *, int16_t, void *) { return 0; }
static void no_list(KernelPrintFn print) { print("No kernel present\n"); }

// Installed statically too, so that a caller that reaches the layer before
// start-up has bound it finds the no-kernel answers rather than empty slots.
static const KernelFunctionTable noKernel = {
    no_reset,  no_running_task, no_cache_running_task, no_select, no_put_reg, no_get_reg,
    no_list,   no_list,         no_list,               no_list,   no_list,    no_list,
    no_list,   no_list,         no_list,               no_list,   no_list,    no_list,
    no_list,
};
static KernelFunctionTable slots = noKernel;
// The library's support is in the slots.
static bool kdiInstalled;

KernelSupportInfo *InitKernelSupport(KernelSupportInfo *info) {
    slots = noKernel;
    if (kdiInstalled) {
        // The no-kernel answers start from empty buffers, as at start-up.
        selectedTask[0] = '\0';
        runningTaskCache[0] = '\0';
        kdiInstalled = false;
    }
    info->name = "No kernel detected";
    info->present = 0;
    info->contexts_accessible = 0;
    info->task_aware_breakpoints = 0;
    for (int32_t &d : info->display)
        d = 0;
    if (KdiDllLoaded())
        kdiInstalled = KernelKdiInstall(info) != 0;
    return info;
}

KernelFunctionTable *KernelSlots(void) { return &slots; }

// ---- the entry points ------------------------------------------------------------------

const char *KernelResetTaskContext(const char *task) { return slots.ResetTaskContext(task); }
const char *KernelRunningTask(void) { return slots.RunningTask(); }
void KernelCacheRunningTask(void) { slots.CacheRunningTask(); }
int KernelSelectTaskContext(const char *task) { return slots.SelectTaskContext(task); }

int KernelPutTaskReg(int reg, void *value) {
    return slots.PutTaskReg(static_cast<int16_t>(reg), value);
}

int KernelGetTaskReg(void *context, int reg, void *value) {
    return slots.GetTaskReg(context, static_cast<int16_t>(reg), value);
}

void KernelListTasks(KernelPrintFn print) { slots.ListTasks(print); }
void KernelListMailBoxes(KernelPrintFn print) { slots.ListMailBoxes(print); }
void KernelListQueues(KernelPrintFn print) { slots.ListQueues(print); }
void KernelListPipes(KernelPrintFn print) { slots.ListPipes(print); }
void KernelListSemaphores(KernelPrintFn print) { slots.ListSemaphores(print); }
void KernelListEventGroups(KernelPrintFn print) { slots.ListEventGroups(print); }
void KernelListHISRs(KernelPrintFn print) { slots.ListHISRs(print); }
void KernelListSignals(KernelPrintFn print) { slots.ListSignals(print); }
void KernelListTimers(KernelPrintFn print) { slots.ListTimers(print); }
void KernelListPartitionMem(KernelPrintFn print) { slots.ListPartitionMem(print); }
void KernelListDynamicMem(KernelPrintFn print) { slots.ListDynamicMem(print); }
void KernelListResources(KernelPrintFn print) { slots.ListResources(print); }
void KernelListMisc(KernelPrintFn print) { slots.ListMisc(print); }

int fFKernelIsRunningTask(const char *name) {
    return std::strcmp(slots.RunningTask(), name) == 0 ? 1 : 0;
}

char *KernelSelectedTask(void) { return selectedTask; }
char *KernelRunningTaskCache(void) { return runningTaskCache; }
