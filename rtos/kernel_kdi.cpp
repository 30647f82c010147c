// Kernel support over a kernel-awareness library: the second implementation
// of the dispatch slots, installed by InitKernelSupport when the open library
// describes a kernel. Every slot is one KdiGetList request (through
// KdiGetElems); the library reads the target and keeps the task selection, so
// this module keeps only the texts the slots hand out: the kernel's name, the
// running task's name and the selected-task buffer, which mirrors the
// library's selection ("no%task!" while there is none).
//
// Nothing unwinds through the library's frames: a print function that raises
// the debugger's error is caught in the trampoline the library calls, and the
// error is raised again once the library has returned.
#include "rtos/kernel_kdi.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "rtos/kdi.h"
#include "rtos/ks.h"

namespace {

char kernelName[sizeof(KdiKernelInfo::szName)];
char runningTask[KERNEL_TASK_NAME_SIZE];

void copy_name(char *to, size_t size, const char *from) {
    std::snprintf(to, size, "%s", from);
}

// The library's answer to a name request into buf; false when it has none.
bool ask_task_name(uint32_t request, char *buf, size_t size) {
    KdiTaskName name{buf, (uint32_t)size};
    buf[0] = '\0';
    if (KdiGetElems(request, &name) != 0)
        return false;
    buf[size - 1] = '\0';  // whatever the library wrote
    return true;
}

// The selected-task buffer follows the library's selection.
void take_selection(void) {
    char *selected = KernelSelectedTask();
    if (!ask_task_name(KDI_LIST_SELECTED_TASK, selected, KERNEL_TASK_NAME_SIZE))
        copy_name(selected, KERNEL_TASK_NAME_SIZE, KS_NO_TASK);
}

// ---- the slots -------------------------------------------------------------------------

const char *kdi_reset(const char *task) {
    // The reset request always drops the selection; its answer only says
    // whether there was one.
    KdiGetElems(KDI_LIST_RESET_SELECTION, nullptr);
    copy_name(KernelSelectedTask(), KERNEL_TASK_NAME_SIZE, KS_NO_TASK);
    return task;
}

const char *kdi_running_task(void) {
    if (!ask_task_name(KDI_LIST_RUNNING_TASK, runningTask, sizeof runningTask))
        return KS_NO_TASK;
    return runningTask;
}

void kdi_cache_running_task(void) {
    char *cache = const_cast<char *>(KernelRunningTaskCache());
    if (!ask_task_name(KDI_LIST_RUNNING_TASK, cache, KERNEL_TASK_NAME_SIZE))
        copy_name(cache, KERNEL_TASK_NAME_SIZE, "???");
}

int kdi_select(const char *task) {
    if (!task)
        return 0;
    intptr_t switched = KdiGetElems(KDI_LIST_SELECT_TASK, const_cast<char *>(task));
    // A refused select leaves the library's selection as it was; the buffer
    // is read back either way so that it never disagrees with the library.
    take_selection();
    return switched == 1 ? 1 : 0;
}

int kdi_put_reg(int16_t reg, void *value) {
    if (!value || reg < 0)
        return 0;
    return TaskRegisterWrite((DiUInt32T)reg, *static_cast<const DiRegisterValueT *>(value)) == DI_OK ? 1 : 0;
}

int kdi_get_reg(void *, int16_t reg, void *value) {
    if (!value || reg < 0)
        return 0;
    return TaskRegisterRead((DiUInt32T)reg, static_cast<DiRegisterValueT *>(value)) == DI_OK ? 1 : 0;
}

// The print function of the listing in progress, and the error it raised.
KernelPrintFn listingPrint;
std::exception_ptr listingError;

void QPK_PRINTF(1, 2) print_trampoline(const char *fmt, ...) {
    if (!listingPrint || listingError || !fmt)
        return;
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string line;
    if (n > 0) {
        line.resize((size_t)n + 1);
        std::vsnprintf(line.data(), line.size(), fmt, again);
        line.resize((size_t)n);
    }
    va_end(again);
    try {
        listingPrint("%s", line.c_str());
    } catch (...) {
        listingError = std::current_exception();
    }
}

// Titles for the line a lister prints when the library refuses a kind it
// described as displayed: the same line the front end prints for a kind
// that is not displayed.
const char *const kindTitles[KERNEL_OBJECT_KINDS] = {
    "Tasks",   "Mailboxes", "Queues", "Pipes",  "Semaphores",         "Event groups",     "HISRs",
    "Signals", "Timers",    "Partition memories", "Dynamic memories", "Resources",        "Misc info's",
};

void list_kind(uint32_t kind, KernelPrintFn print) {
    struct Restore {
        KernelPrintFn print;
        ~Restore() { listingPrint = print; }
    } restore{listingPrint};
    listingPrint = print;
    listingError = nullptr;
    KdiListing listing{kind, print_trampoline};
    intptr_t rc = KdiGetElems(KDI_LIST_OBJECTS, &listing);
    std::exception_ptr error = listingError;
    listingError = nullptr;
    if (error)
        std::rethrow_exception(error);
    if (rc != 0)
        print("%s are not supported by the \"%s\" kernel\n", kindTitles[kind], kernelName);
}

void kdi_list_tasks(KernelPrintFn print) { list_kind(KOK_TASKS, print); }
void kdi_list_mailboxes(KernelPrintFn print) { list_kind(KOK_MAILBOXES, print); }
void kdi_list_queues(KernelPrintFn print) { list_kind(KOK_QUEUES, print); }
void kdi_list_pipes(KernelPrintFn print) { list_kind(KOK_PIPES, print); }
void kdi_list_semaphores(KernelPrintFn print) { list_kind(KOK_SEMAPHORES, print); }
void kdi_list_event_groups(KernelPrintFn print) { list_kind(KOK_EVENT_GROUPS, print); }
void kdi_list_hisrs(KernelPrintFn print) { list_kind(KOK_HISRS, print); }
void kdi_list_signals(KernelPrintFn print) { list_kind(KOK_SIGNALS, print); }
void kdi_list_timers(KernelPrintFn print) { list_kind(KOK_TIMERS, print); }
void kdi_list_partition_mem(KernelPrintFn print) { list_kind(KOK_PARTITION_MEM, print); }
void kdi_list_dynamic_mem(KernelPrintFn print) { list_kind(KOK_DYNAMIC_MEM, print); }
void kdi_list_resources(KernelPrintFn print) { list_kind(KOK_RESOURCES, print); }
void kdi_list_misc(KernelPrintFn print) { list_kind(KOK_MISC, print); }

static_assert(KDI_OBJECT_KINDS == KERNEL_OBJECT_KINDS, "the library lists the kinds of the debugger");

const KernelFunctionTable kdiKernel = {
    kdi_reset,
    kdi_running_task,
    kdi_cache_running_task,
    kdi_select,
    kdi_put_reg,
    kdi_get_reg,
    kdi_list_tasks,
    kdi_list_mailboxes,
    kdi_list_queues,
    kdi_list_pipes,
    kdi_list_semaphores,
    kdi_list_event_groups,
    kdi_list_hisrs,
    kdi_list_signals,
    kdi_list_timers,
    kdi_list_partition_mem,
    kdi_list_dynamic_mem,
    kdi_list_resources,
    kdi_list_misc,
};

}  // namespace

int KernelKdiInstall(KernelSupportInfo *info) {
    KdiKernelInfo described{};
    if (KdiGetElems(KDI_LIST_DESCRIBE, &described) != 0)
        return 0;
    // The library's name need not be ended inside its field.
    std::memcpy(kernelName, described.szName, sizeof kernelName - 1);
    kernelName[sizeof kernelName - 1] = '\0';
    info->name = kernelName;
    info->present = 1;
    info->contexts_accessible = described.fTaskContexts ? 1 : 0;
    info->task_aware_breakpoints = described.fTaskBreakpoints ? 1 : 0;
    for (int k = 0; k < KERNEL_OBJECT_KINDS; k++)
        info->display[k] = described.afDisplay[k] ? 1 : 0;
    *KernelSlots() = kdiKernel;
    take_selection();
    return 1;
}
