// Kernel-object dispatch: the slots through which the debugger lists the
// objects of a real-time kernel on the target and switches task register
// contexts, the kernel descriptor, and the no-kernel defaults that
// InitKernelSupport installs. The front end (rtos/ks.h) reaches this layer
// only through its own module table.
#pragma once

#include <cstdint>

#include "support/compiler.h"

// Kinds of kernel object, in the order of the descriptor's display flags and
// of the lister slots.
enum KernelObjectKind {
    KOK_TASKS = 0,
    KOK_MAILBOXES = 1,
    KOK_QUEUES = 2,
    KOK_PIPES = 3,
    KOK_SEMAPHORES = 4,
    KOK_EVENT_GROUPS = 5,
    KOK_HISRS = 6,
    KOK_SIGNALS = 7,
    KOK_TIMERS = 8,
    KOK_PARTITION_MEM = 9,
    KOK_DYNAMIC_MEM = 10,
    KOK_RESOURCES = 11,
    KOK_MISC = 12,
};
constexpr int KERNEL_OBJECT_KINDS = 13;

// The kernel descriptor.
struct KernelSupportInfo {
    const char *name;              // for messages
    int32_t present;               // a kernel runs on the target
    int32_t contexts_accessible;   // task register contexts can be selected
    int32_t task_aware_breakpoints;
    int32_t display[KERNEL_OBJECT_KINDS];  // kind k can be listed
};

// The print function a lister writes its lines through.
typedef void (*KernelPrintFn)(const char *fmt, ...) QPK_PRINTF(1, 2);
typedef void (*KernelListFn)(KernelPrintFn print);

// The nineteen slots. The register slots' further argument is the kernel
// implementation's own.
struct KernelFunctionTable {
    const char *(*ResetTaskContext)(const char *task);
    const char *(*RunningTask)(void);
    void (*CacheRunningTask)(void);
    int (*SelectTaskContext)(const char *task);
    int (*PutTaskReg)(int16_t reg, void *value);
    int (*GetTaskReg)(void *context, int16_t reg, void *value);
    KernelListFn ListTasks;
    KernelListFn ListMailBoxes;
    KernelListFn ListQueues;
    KernelListFn ListPipes;
    KernelListFn ListSemaphores;
    KernelListFn ListEventGroups;
    KernelListFn ListHISRs;
    KernelListFn ListSignals;
    KernelListFn ListTimers;
    KernelListFn ListPartitionMem;
    KernelListFn ListDynamicMem;
    KernelListFn ListResources;
    KernelListFn ListMisc;
};

// Buffers of the selected-task name and the running-task cache.
constexpr int KERNEL_TASK_NAME_SIZE = 128;

// The entry points: each forwards to its slot.
const char *KernelResetTaskContext(const char *task);
const char *KernelRunningTask(void);
void KernelCacheRunningTask(void);
int KernelSelectTaskContext(const char *task);
int KernelPutTaskReg(int reg, void *value);
int KernelGetTaskReg(void *context, int reg, void *value);
void KernelListTasks(KernelPrintFn print);
void KernelListMailBoxes(KernelPrintFn print);
void KernelListQueues(KernelPrintFn print);
void KernelListPipes(KernelPrintFn print);
void KernelListSemaphores(KernelPrintFn print);
void KernelListEventGroups(KernelPrintFn print);
void KernelListHISRs(KernelPrintFn print);
void KernelListSignals(KernelPrintFn print);
void KernelListTimers(KernelPrintFn print);
void KernelListPartitionMem(KernelPrintFn print);
void KernelListDynamicMem(KernelPrintFn print);
void KernelListResources(KernelPrintFn print);
void KernelListMisc(KernelPrintFn print);

// 1 when the running task's name equals name.
int fFKernelIsRunningTask(const char *name);
// The selected-task buffer (empty at start); a kernel implementation writes
// the selected task's name into it.
char *KernelSelectedTask(void);
// The running-task cache (KERNEL_TASK_NAME_SIZE bytes) that a kernel
// implementation's CacheRunningTask fills.
char *KernelRunningTaskCache(void);

// Installs the no-kernel defaults into every slot and marks info as "no
// kernel"; returns info.
KernelSupportInfo *InitKernelSupport(KernelSupportInfo *info);

// The slots themselves, for a kernel implementation to fill after
// InitKernelSupport.
KernelFunctionTable *KernelSlots(void);
