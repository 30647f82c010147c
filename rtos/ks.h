// Kernel awareness front end: the kernel listing behind "l k", the kernel
// predicates other subsystems test, task register contexts, and the per-kind
// listers of the kernel-object windows. It owns the kernel descriptor and
// reaches the kernel-object dispatch (rtos/kernel.h) only through its module
// table.
#pragma once

#include "rtos/kernel.h"

// The module table: the dispatch layer's entry points the front end uses.
struct KsModuleTable {
    void (*CacheRunningTask)(void);
    int (*IsRunningTask)(const char *name);
    char *(*SelectedTask)(void);
    const char *(*RunningTask)(void);
    const char *(*ResetTaskContext)(const char *task);
    int (*PutTaskReg)(int reg, void *value);
    int (*GetTaskReg)(void *context, int reg, void *value);
    KernelSupportInfo *(*Init)(KernelSupportInfo *info);
    int (*SelectTaskContext)(const char *task);
    KernelListFn ListMisc;
    KernelListFn ListResources;
    KernelListFn ListDynamicMem;
    KernelListFn ListPartitionMem;
    KernelListFn ListTimers;
    KernelListFn ListSignals;
    KernelListFn ListHISRs;
    KernelListFn ListEventGroups;
    KernelListFn ListSemaphores;
    KernelListFn ListPipes;
    KernelListFn ListQueues;
    KernelListFn ListMailBoxes;
    KernelListFn ListTasks;
};

// A running-task name meaning "stale, re-read it"; as a selected task, "none
// selected".
#define KS_NO_TASK "no%task!"

// Binds the module table to the dispatch layer (start-up, before
// ksKernelSupportInit).
void ksKernelLoadModule(void);
// (Re)fills the kernel descriptor through the dispatch layer's Init.
void ksKernelSupportInit(void);

int ksfFKernelPresent(void);
// 1 when a kernel is present and its task contexts can be selected.
int ksfFKernelContextsAccessible(void);
// 1 when a kernel is present and supports task-aware breakpoints.
int ksfFKernelTaskAwareBpSupport(void);
// The display flag of a KernelObjectKind; 0 for any other value.
int ksfFKernelDisplay(int kind);
// The kernel's name for messages.
const char *ksKernelName(void);

// A command that needs task contexts raises its user error unless they are
// accessible: "No kernel present", or the kernel does not support them.
void ksRequireTaskContexts(void);
// A task breakpoint raises its user error unless the kernel supports
// task-aware breakpoints.
void ksRequireTaskAwareBreakpoints(void);

// The kernel objects of one kind (key; null: the tasks) as command output.
void ksListKernel(const char *key);

// The per-kind listers: the kind's lister when the kernel displays that kind,
// else one not-supported line through print.
void ksKernelListTasks(KernelPrintFn print);
void ksKernelListMailBoxes(KernelPrintFn print);
void ksKernelListQueues(KernelPrintFn print);
void ksKernelListPipes(KernelPrintFn print);
void ksKernelListSemaphores(KernelPrintFn print);
void ksKernelListEventGroups(KernelPrintFn print);
void ksKernelListHISRs(KernelPrintFn print);
void ksKernelListSignals(KernelPrintFn print);
void ksKernelListTimers(KernelPrintFn print);
void ksKernelListPartitionMem(KernelPrintFn print);
void ksKernelListDynamicMem(KernelPrintFn print);
void ksKernelListResources(KernelPrintFn print);
void ksKernelListMisc(KernelPrintFn print);

// Selects the context of the task the text names; 1 when it was switched.
int ksKernelSelectTaskContext(const char *task);
// Switches back to the running kernel task's context; 1 when another task
// had been selected.
int ksKernelResetTaskContext(void);

int ksfFKernelIsRunningTask(const char *name);
const char *ksKernelRunningTask(void);
const char *ksKernelSelectedTask(void);
// A selected task's register through the kernel; 0 when the register is the
// CPU's own (no kernel, or the selected task is the running one).
int ksKernelGetTaskReg(void *context, int reg, void *value);
int ksKernelPutTaskReg(int reg, void *value);

// The descriptor, for a kernel implementation (and its tests) to fill after
// ksKernelSupportInit.
KernelSupportInfo *ksKernelDescriptor(void);
