// Kernel awareness front end: the kernel listing, the predicates, task
// contexts and task registers, all through the module table bound to the
// kernel-object dispatch. Errors raised inside a slot unwind to the caller's
// recovery point; this module sets up none of its own.
#include "rtos/ks.h"

#include <cstring>
#include <string>

#include "rtos/kdi.h"
#include "support/error.h"
#include "support/output.h"

// Gates the kernel listings, context switches and task registers on one shared descriptor, and
// passes what is allowed on through a table of function pointers. ksKernelLoadModule binds that
// table, mt, and ksKernelSupportInit then lets the Init slot fill info. From there the predicates,
// listers and task functions read info to decide whether a slot may be called. The name queries,
// the selection and the register calls first re-read a running-task name that still says
// KS_NO_TASK. Register calls reach a slot only while a task other than the running one is
// selected.
static const KsModuleTable bound = {
    KernelCacheRunningTask, fFKernelIsRunningTask, KernelSelectedTask,
    KernelRunningTask,      KernelResetTaskContext, KernelPutTaskReg,
    KernelGetTaskReg,       InitKernelSupport,      KernelSelectTaskContext,
    KernelListMisc,         KernelListResources,    KernelListDynamicMem,
    KernelListPartitionMem, KernelListTimers,       KernelListSignals,
    KernelListHISRs,        KernelListEventGroups,  KernelListSemaphores,
    KernelListPipes,        KernelListQueues,       KernelListMailBoxes,
    KernelListTasks,
};

// Bound from the start as well: a program loaded by a test (or a tool) that
// skips the debugger's start-up still finds the no-kernel answers.
static KsModuleTable mt = bound;
// The flags start at 0, so the predicates and listers give no-kernel answers even before
// ksKernelSupportInit has run.
static KernelSupportInfo info = {"No kernel detected", 0, 0, 0, {}};

// Overwrites every entry, so it also undoes any change made to mt since the last binding.
void ksKernelLoadModule(void) { mt = bound; }

void ksKernelSupportInit(void) { mt.Init(&info); }

KernelSupportInfo *ksKernelDescriptor(void) { return &info; }

// ---- predicates ------------------------------------------------------------------------

int ksfFKernelPresent(void) { return info.present; }

// present is tested as well, so a flag left set in a descriptor without a kernel has no effect.
int ksfFKernelContextsAccessible(void) {
    return info.present && info.contexts_accessible ? 1 : 0;
}

int ksfFKernelTaskAwareBpSupport(void) {
    return info.present && info.task_aware_breakpoints ? 1 : 0;
}

int ksfFKernelDisplay(int kind) {
    // The casts fold both bounds into one test: -1 turns into the largest unsigned value and is
    // refused just like a kind past the end.
    if ((unsigned)kind >= (unsigned)KERNEL_OBJECT_KINDS)
        return 0;
    return info.display[kind];
}

// Never null, because the result is handed straight to %s in the messages.
const char *ksKernelName(void) { return info.name ? info.name : ""; }

// The order of the tests picks the message: with no kernel the second test would fail too, and
// would then blame a kernel that is not there.
void ksRequireTaskContexts(void) {
    if (!ksfFKernelPresent())
        UError("No kernel present");
    if (!ksfFKernelContextsAccessible())
        UError("Task contexts are not supported by the \"%s\" kernel", ksKernelName());
}

void ksRequireTaskAwareBreakpoints(void) {
    // Without the support the running task reads as no task at all, so such
    // a breakpoint could never stop.
    if (!ksfFKernelTaskAwareBpSupport())
        UError("Task-aware breakpoints are not supported by the \"%s\" kernel", ksKernelName());
}

// ---- the listing -----------------------------------------------------------------------

struct KernelKindRow {
    const char *key;
    const char *title;
    // A pointer to a member rather than a function, so the lister is fetched from mt at each call
    // and follows a rebinding.
    KernelListFn KsModuleTable::*lister;
};

// In KernelObjectKind order.
static const KernelKindRow kinds[KERNEL_OBJECT_KINDS] = {
    {"t", "Tasks", &KsModuleTable::ListTasks},
    {"m", "Mailboxes", &KsModuleTable::ListMailBoxes},
    {"q", "Queues", &KsModuleTable::ListQueues},
    {"p", "Pipes", &KsModuleTable::ListPipes},
    {"s", "Semaphores", &KsModuleTable::ListSemaphores},
    {"e", "Event groups", &KsModuleTable::ListEventGroups},
    {"h", "HISRs", &KsModuleTable::ListHISRs},
    {"si", "Signals", &KsModuleTable::ListSignals},
    {"ti", "Timers", &KsModuleTable::ListTimers},
    {"pm", "Partition memories", &KsModuleTable::ListPartitionMem},
    {"dm", "Dynamic memories", &KsModuleTable::ListDynamicMem},
    {"r", "Resources", &KsModuleTable::ListResources},
    {"misc", "Misc info's", &KsModuleTable::ListMisc},
};

// kind indexes both arrays unchecked; callers pass a KernelObjectKind constant or a loop index
// below KERNEL_OBJECT_KINDS.
static void list_kind(int kind, KernelPrintFn print) {
    if (info.display[kind])
        (mt.*kinds[kind].lister)(print);
    else
        print("%s are not supported by the \"%s\" kernel\n", kinds[kind].title, ksKernelName());
}

void ksListKernel(const char *key) {
    if (!info.present) {
        Xprintf("No kernel present\n");
        return;
    }
    if (!key) {
        list_kind(KOK_TASKS, Xprintf);
        return;
    }
    // Whole keys are compared, case included, so "si" passes the "s" row and stops at Signals, and
    // "T" matches nothing.
    for (int k = 0; k < KERNEL_OBJECT_KINDS; k++)
        if (std::strcmp(key, kinds[k].key) == 0) {
            list_kind(k, Xprintf);
            return;
        }
    std::string keys;
    for (int k = 0; k < KERNEL_OBJECT_KINDS; k++) {
        keys += k ? ", " : "";
        keys += kinds[k].key;
    }
    Xprintf("Unknown kernel object kind \"%s\"; the kinds are %s\n", key, keys.c_str());
}

void ksKernelListTasks(KernelPrintFn print) { list_kind(KOK_TASKS, print); }
void ksKernelListMailBoxes(KernelPrintFn print) { list_kind(KOK_MAILBOXES, print); }
void ksKernelListQueues(KernelPrintFn print) { list_kind(KOK_QUEUES, print); }
void ksKernelListPipes(KernelPrintFn print) { list_kind(KOK_PIPES, print); }
void ksKernelListSemaphores(KernelPrintFn print) { list_kind(KOK_SEMAPHORES, print); }
void ksKernelListEventGroups(KernelPrintFn print) { list_kind(KOK_EVENT_GROUPS, print); }
void ksKernelListHISRs(KernelPrintFn print) { list_kind(KOK_HISRS, print); }
void ksKernelListSignals(KernelPrintFn print) { list_kind(KOK_SIGNALS, print); }
void ksKernelListTimers(KernelPrintFn print) { list_kind(KOK_TIMERS, print); }
void ksKernelListPartitionMem(KernelPrintFn print) { list_kind(KOK_PARTITION_MEM, print); }
void ksKernelListDynamicMem(KernelPrintFn print) { list_kind(KOK_DYNAMIC_MEM, print); }
void ksKernelListResources(KernelPrintFn print) { list_kind(KOK_RESOURCES, print); }
void ksKernelListMisc(KernelPrintFn print) { list_kind(KOK_MISC, print); }

// ---- task contexts ---------------------------------------------------------------------

static bool is_no_task(const char *name) { return name && std::strcmp(name, KS_NO_TASK) == 0; }

// A stale running-task cache is re-read before it is used.
static void refresh(void) {
    // The cache is re-read at most once, so the name can still be KS_NO_TASK afterwards and
    // callers must cope with that.
    if (is_no_task(mt.RunningTask()))
        mt.CacheRunningTask();
}

int ksKernelSelectTaskContext(const char *task) {
    if (!info.present || !info.contexts_accessible)
        return 0;
    refresh();
    return mt.SelectTaskContext(task);
}

// With "A" running: "B" selected gives a reset and 1, "A" selected a reset and 0, nothing selected
// a reset and 0. When the running name is stale as well and nothing is selected, the slot is not
// called at all. Unlike the other task functions this one does not refresh, so a stale running
// name differs from any selected task and gives 1.
int ksKernelResetTaskContext(void) {
    if (!info.present || !info.contexts_accessible)
        return 0;
    bool runningStale = is_no_task(mt.RunningTask());
    // Copied: the reset below may rewrite the buffer the slot answers with.
    std::string selected = mt.SelectedTask();
    bool noneSelected = selected == KS_NO_TASK;
    if (runningStale && noneSelected)
        return 0;
    if (noneSelected) {
        mt.ResetTaskContext(KS_NO_TASK);
        return 0;
    }
    // Decided before the reset, while RunningTask still describes the state the caller asked
    // about.
    bool other = selected != mt.RunningTask();
    mt.ResetTaskContext(KS_NO_TASK);
    return other ? 1 : 0;
}

int ksfFKernelIsRunningTask(const char *name) {
    refresh();
    return mt.IsRunningTask(name);
}

const char *ksKernelRunningTask(void) {
    refresh();
    return mt.RunningTask();
}

const char *ksKernelSelectedTask(void) {
    refresh();
    return mt.SelectedTask();
}

// No selection counts as running, since the registers are then the CPU's own. The name is copied
// because the slot hands out a pointer to a buffer, and other slots are called before the
// comparison.
static bool selected_is_running(void) {
    refresh();
    std::string selected = mt.SelectedTask();
    if (selected == KS_NO_TASK)
        return true;
    refresh();
    return mt.IsRunningTask(selected.c_str()) != 0;
}

// With "A" running and "B" selected the slot is asked; with "A" or nothing selected the answer is
// 0 and value is left untouched. The slot's own result is passed on as it is, so a 0 from there
// looks the same to the caller.
int ksKernelGetTaskReg(void *context, int reg, void *value) {
    if (!info.present || !info.contexts_accessible || selected_is_running())
        return 0;
    return mt.GetTaskReg(context, (int16_t)reg, value);
}

int ksKernelPutTaskReg(int reg, void *value) {
    if (!info.present || !info.contexts_accessible || selected_is_running())
        return 0;
    return mt.PutTaskReg((int16_t)reg, value);
}
