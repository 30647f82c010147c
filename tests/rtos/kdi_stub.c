/* The tests' kernel-awareness library (see kdi_stub.h). Built in variants
 * from this one source: KDISTUB_NO_VERSION leaves out KdiGetKdiVersion,
 * KDISTUB_NO_TASK_NAME leaves out KdiTaskNameFTaskId. */
#include "kdi_stub.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Stands in for a kernel-awareness library whose answers a test can set and whose calls it can
   read back. One static record holds both the knobs and the logs, so everyone who takes the
   pointer from kdistub_control() shares the same state for as long as the library stays loaded.
   Entry points log themselves through record() first and then answer, many with stub.answer, some
   with a second knob ORed in. Functions stored by KdiSetCallback are used later by the task
   register entries and passed to the event hook. Knobs not named here start at zero: success
   codes, no hook and no kernel. */
static KdiStub stub = {.version = "1.2.0", .failRegister = KDISTUB_NO_REGISTER, .failCallback = KDISTUB_NO_REGISTER,
                       .forwardRegisters = 1};

/* One line to the file of KDISTUB_EVENTS, when it is set. */
static void trace(const char *what, uint32_t n) {
    const char *path = getenv("KDISTUB_EVENTS");
    if (!path || !*path)
        return;
    if (strcmp(path, "-") == 0) {
        printf("kdistub: %s %u\n", what, n);
        /* Flushed at once, because a piped or redirected standard output would otherwise hold the
           line back in its buffer. */
        fflush(stdout);
        return;
    }
    /* Appending and closing for each line lets the lines of several runs add up, and none waits in
       a buffer if the program ends abruptly. */
    FILE *fp = fopen(path, "a");
    if (!fp)
        return;
    fprintf(fp, "%s %u\n", what, n);
    fclose(fp);
}

KdiStub *kdistub_control(void) { return &stub; }

/* Adds a call to the log and returns its slot, so the caller can fill in a value or text. Once 256
   calls are logged, nCalls stays put and later calls share the static spill slot: callers can
   still write to the result, but tests don't see those calls. */
static KdiStubCall *record(const char *name, uint32_t a, uint32_t b, uint32_t c, const void *p) {
    static KdiStubCall spill;
    KdiStubCall *call = stub.nCalls < KDISTUB_MAX_CALLS ? &stub.calls[stub.nCalls++] : &spill;
    /* Clearing matters for the reused spill slot, and it also supplies the terminator that strncpy
       leaves out when a name fills all 31 characters. */
    memset(call, 0, sizeof *call);
    strncpy(call->name, name, sizeof call->name - 1);
    call->a = a;
    call->b = b;
    call->c = c;
    call->p = (uintptr_t)p;
    return call;
}

#ifndef KDISTUB_NO_VERSION
const char *KdiGetKdiVersion(void) {
    record("KdiGetKdiVersion", 0, 0, 0, 0);
    return stub.version;
}
#endif

uint32_t KdiOpen(KdiVersion high, KdiVersion low, int argc, char **argv, KdiProcessEvents pump) {
    record("KdiOpen", high.dnVersion, low.dnVersion, (uint32_t)argc, argv);
    stub.argc = argc;
    /* Only the pointer is kept, so the arguments can be read later only while the caller's array
       still exists. */
    stub.argv = argv;
    stub.pump = pump;
    trace("open", (uint32_t)argc);
    /* The two codes are combined bit by bit: answer 2 with openAnswer 1 gives 3, and the result is
       0 only when both are 0. */
    return stub.answer | stub.openAnswer;
}

uint32_t KdiSetCallback(uint32_t number, KdiCallbackFn function) {
    record("KdiSetCallback", number, 0, 0, (const void *)function);
    /* The list keeps repeated and out-of-range numbers in the order they came, while the table
       below holds just the latest function for each number under 58. */
    if (stub.nRegistrations < KDISTUB_MAX_CALLS)
        stub.registered[stub.nRegistrations++] = number;
    if (number < KDISTUB_CALLBACKS)
        stub.callbacks[number] = function;
    /* By now the function is already stored, so a refused number still has its call-back in the
       table. */
    return number == stub.failCallback ? 1 : stub.answer;
}

uint32_t KdiSetCpuName(const char *cpu) {
    record("KdiSetCpuName", 0, 0, 0, cpu);
    snprintf(stub.cpu, sizeof stub.cpu, "%s", cpu ? cpu : "(null)");
    return stub.answer | stub.cpuAnswer;
}

uint32_t KdiInitRegisterMap(uint32_t count, KdiRegisterMapEntry *entries) {
    record("KdiInitRegisterMap", count, 0, 0, entries);
    stub.registerMapNull = entries == 0;
    /* The count is kept as given, even when it exceeds the 64 entries copied or the array is null.
       Compare it with KDISTUB_MAX_MAP before indexing the copies. */
    stub.nRegisterMap = count;
    for (uint32_t i = 0; entries && i < count && i < KDISTUB_MAX_MAP; i++) {
        snprintf(stub.registerNames[i], sizeof stub.registerNames[i], "%s", entries[i].szRegName);
        stub.registerNumbers[i] = entries[i].dnRegNumber;
    }
    return stub.answer | stub.registerMapAnswer;
}

uint32_t KdiInitMemoryMap(uint32_t count, KdiMemoryMapEntry *entries) {
    record("KdiInitMemoryMap", count, 0, 0, entries);
    stub.nMemoryMap = count;
    for (uint32_t i = 0; entries && i < count && i < KDISTUB_MAX_MAP; i++) {
        snprintf(stub.spaceNames[i], sizeof stub.spaceNames[i], "%s", entries[i].szMemSpaceName);
        stub.spaceNumbers[i] = entries[i].dnMemSpace;
        stub.spaceSupported[i] = entries[i].fSupported;
    }
    return stub.answer | stub.memoryMapAnswer;
}

uint32_t KdiClose(void) {
    record("KdiClose", 0, 0, 0, 0);
    trace("close", 0);
    return stub.answer | stub.closeAnswer;
}

uint32_t KdiAddMenuItems(uint32_t *count, KdiMenuItem **items) {
    record("KdiAddMenuItems", 0, 0, 0, items);
    *count = stub.menuCount;
    *items = stub.menuItems;
    return stub.answer;
}

void KdiEventOccurred(uint32_t event) {
    record("KdiEventOccurred", event, 0, 0, 0);
    if (stub.nEvents < KDISTUB_MAX_EVENTS)
        stub.events[stub.nEvents++] = event;
    trace("event", event);
    /* The hook runs last, so any entry it causes to be called is logged after this event. It gets
       the live table, not a copy. */
    if (stub.eventHook)
        stub.eventHook(event, stub.callbacks, stub.eventHookData);
}

uint32_t KdiTaskRegisterRead(uint32_t reg, KdiRegisterValue *value) {
    record("KdiTaskRegisterRead", reg, 0, 0, value);
    /* Forwarding comes first: failRegister, regValue and regStatus take effect only when
       forwarding is off or no read call-back is registered. */
    if (stub.forwardRegisters && stub.callbacks[KDI_CB_READ_REGISTER])
        return ((uint32_t(*)(uint32_t, KdiRegisterValue *))stub.callbacks[KDI_CB_READ_REGISTER])(reg, value);
    if (reg == stub.failRegister)
        return 1;
    memcpy(value->dvValue.b, stub.regValue, sizeof stub.regValue);
    value->dnStatus = stub.regStatus;
    return stub.answer;
}

uint32_t KdiTaskRegisterWrite(uint32_t reg, KdiRegisterValue value) {
    KdiStubCall *call = record("KdiTaskRegisterWrite", reg, 0, 0, 0);
    /* Logged before the forwarding and before the parameter is overwritten below, so the record
       holds what the caller passed. */
    call->value = value;
    if (stub.forwardRegisters && stub.callbacks[KDI_CB_WRITE_REGISTER])
        return ((uint32_t(*)(uint32_t, const KdiRegisterValue *))stub.callbacks[KDI_CB_WRITE_REGISTER])(reg,
                                                                                                 &value);
    /* A copy: changing it must not reach the caller. */
    memset(&value, 0xee, sizeof value);
    return reg == stub.failRegister ? 1 : stub.answer;
}

uint32_t KdiRegisterClassCreate(uint32_t classId, uint32_t *regs, uint32_t count) {
    /* The first register number goes into the third word; with a count of 0 the array isn't read,
       so it may be null. */
    record("KdiRegisterClassCreate", classId, count, count ? regs[0] : 0, regs);
    return stub.answer;
}

uint32_t KdiRegisterClassDelete(uint32_t classId) {
    record("KdiRegisterClassDelete", classId, 0, 0, 0);
    return stub.answer;
}

uint32_t KdiTaskRegisterClassRead(uint32_t classId, KdiRegisterValue *values) {
    record("KdiTaskRegisterClassRead", classId, 0, 0, values);
    /* Every class has at least one register: the first one is filled. */
    memcpy(values[0].dvValue.b, stub.regValue, sizeof stub.regValue);
    values[0].dnStatus = stub.regStatus;
    return stub.answer;
}

uint32_t KdiTaskRegisterClassWrite(uint32_t classId, KdiRegisterValue *values) {
    KdiStubCall *call = record("KdiTaskRegisterClassWrite", classId, 0, 0, values);
    call->value = values[0];
    return stub.answer;
}

static intptr_t task_name(int index, KdiTaskName *out) {
    /* Index 0 means no task and gives 1, as does a missing buffer. Index 2 copies tasks[1], cut to
       the buffer's size. */
    if (index <= 0 || !out || !out->szName || !out->dnSize)
        return 1;
    snprintf(out->szName, out->dnSize, "%s", stub.tasks[index - 1]);
    return 0;
}

static intptr_t list_objects(const KdiListing *listing) {
    if (listing->dnKind >= KDI_OBJECT_KINDS || !stub.listing[listing->dnKind])
        return -1;
    const char *line = stub.listing[listing->dnKind];
    while (*line) {
        const char *end = strchr(line, '\n');
        /* For "a\nbc" the first pass prints "a" and moves on by 2, the second prints "bc" and
           stops at the terminator. The last line needs no newline, and an empty text prints
           nothing but still counts as done. */
        int length = end ? (int)(end - line) : (int)strlen(line);
        listing->pfnPrint("%u: %.*s\n", listing->dnKind, length, line);
        line += length + (end ? 1 : 0);
    }
    stub.nListingsDone++;
    return 0;
}

intptr_t KdiGetList(uint32_t request, void *arg) {
    record("KdiGetList", request, 0, 0, arg);
    if (request == KDI_LIST_DESCRIBE) {
        if (!stub.kernelPresent)
            return -1;
        memcpy(arg, &stub.kernelInfo, sizeof stub.kernelInfo);
        return 0;
    }
    if (!stub.kernelPresent)
        return (intptr_t)stub.answer;
    switch (request) {
    case KDI_LIST_OBJECTS:
        return list_objects((const KdiListing *)arg);
    case KDI_LIST_SELECT_TASK:
        /* Names must match exactly. An unknown name answers 0 and leaves the earlier selection in
           place. */
        for (int i = 0; i < KDISTUB_MAX_TASKS && stub.tasks[i]; i++)
            if (strcmp(stub.tasks[i], (const char *)arg) == 0) {
                stub.selectedTask = i + 1;
                return 1;
            }
        return 0;
    case KDI_LIST_RESET_SELECTION: {
        int had = stub.selectedTask != 0;
        stub.selectedTask = 0;
        return had;
    }
    case KDI_LIST_RUNNING_TASK:
        return task_name(stub.runningTask, (KdiTaskName *)arg);
    case KDI_LIST_SELECTED_TASK:
        return task_name(stub.selectedTask, (KdiTaskName *)arg);
    default:
        return -1;
    }
}

uint32_t KdiGetActiveTask(void) {
    record("KdiGetActiveTask", 0, 0, 0, 0);
    return stub.activeTask;
}

#ifndef KDISTUB_NO_TASK_NAME
uint32_t KdiTaskNameFTaskId(uint32_t taskId, char *buf, uint32_t size) {
    /* Only the buffer's address is logged; nothing is written into it, whatever code is answered. */
    record("KdiTaskNameFTaskId", taskId, size, 0, buf);
    return stub.answer;
}
#endif

void KdiWindowDestroy(void *cellData, uint32_t flag) {
    record("KdiWindowDestroy", flag, 0, 0, cellData);
}

uint32_t kdistub_on_click(void *cellData, uint32_t row, uint32_t column) {
    record("click", row, column, 0, cellData);
    return 0;
}

uint32_t kdistub_on_edit(void *cellData, uint32_t row, uint32_t column, const char *text, uint32_t movingOn) {
    KdiStubCall *call = record("edit", row, column, movingOn, cellData);
    snprintf(call->text, sizeof call->text, "%s", text ? text : "(null)");
    return 0;
}

uint32_t kdistub_popup_state(void *cellData, uint32_t argument) {
    record("state", argument, 0, 0, cellData);
    return stub.stateAnswer;
}

uint32_t kdistub_popup_action(void *cellData, uint32_t shift, uint32_t control, uint32_t argument) {
    record("action", shift, control, argument, cellData);
    return 0;
}

uint32_t kdistub_button(void *cellData, uint32_t buttonId) {
    record("button", buttonId, 0, 0, cellData);
    return 0;
}
