/* A kernel-awareness library for the tests: every entry point (a variant
 * leaves one out) answers what its knobs say and records each call with its
 * arguments. kdistub_control() gives the knobs and the records.
 * With KDISTUB_EVENTS set in the environment, every call of KdiOpen,
 * KdiClose and KdiEventOccurred is also written as a line to the file it
 * names ("-": the program's standard output), for runs of the program. */
#ifndef QPK_TESTS_KDI_STUB_H
#define QPK_TESTS_KDI_STUB_H

#include <stdint.h>

#include "rtos/kdi_api.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { KDISTUB_MAX_CALLS = 256, KDISTUB_NO_REGISTER = 0xffffffffu };

typedef struct KdiStubCall {
    char name[32];
    uint32_t a, b, c;          /* the entry's word arguments, in order */
    uintptr_t p;               /* its pointer argument (as a number) */
    KdiRegisterValue value;    /* a register value passed by value */
    char text[260];            /* a text argument (an edit's text) */
} KdiStubCall;

enum { KDISTUB_MAX_EVENTS = 64, KDISTUB_MAX_MAP = 64, KDISTUB_CALLBACKS = 58, KDISTUB_MAX_TASKS = 8 };

/* A call the test makes from inside KdiEventOccurred: fn(event, the
 * call-backs registered so far by number, data). */
typedef void (*KdiStubEventHook)(uint32_t event, KdiCallbackFn *callbacks, void *data);

typedef struct KdiStub {
    /* knobs */
    const char *version;       /* KdiGetKdiVersion's answer */
    uint32_t answer;           /* what every entry with a code answers */
    uint32_t failRegister;     /* KdiTaskRegisterRead answers 1 for it */
    uint32_t regStatus;        /* the status a register read gives */
    uint8_t regValue[8];       /* the value a register read gives */
    uint32_t activeTask;       /* KdiGetActiveTask's answer */
    /* answered (together with answer) by KdiOpen, KdiSetCpuName, the two
     * map entries and KdiClose */
    uint32_t openAnswer, cpuAnswer, registerMapAnswer, memoryMapAnswer, closeAnswer;
    uint32_t failCallback;     /* KdiSetCallback answers 1 for this number */
    KdiStubEventHook eventHook;
    void *eventHookData;
    int forwardRegisters;      /* 1 (the start): with call-backs 41 and 42
                                * registered, task registers are the CPU's */
    uint32_t menuCount;        /* KdiAddMenuItems gives these items */
    KdiMenuItem *menuItems;
    /* KdiGetList: KDI_LIST_DESCRIBE answers -1 (no kernel) unless
     * kernelPresent is set, then 0 and kernelInfo. With kernelPresent the
     * other requests are served from the knobs below, else they answer
     * `answer`. */
    int kernelPresent;
    KdiKernelInfo kernelInfo;
    const char *tasks[KDISTUB_MAX_TASKS]; /* the kernel's task names, null-ended */
    int runningTask;           /* 1-based index into tasks; 0: none */
    int selectedTask;          /* 1-based; 0: none. Select and reset set it */
    /* A kind's listing: its lines, separated by "\n", each printed as
     * "<kind>: <line>\n"; null: the kind is refused with -1. */
    const char *listing[KDI_OBJECT_KINDS];
    /* records */
    int nCalls;
    KdiStubCall calls[KDISTUB_MAX_CALLS];
    int nRegistrations;        /* the KdiSetCallback numbers, in order */
    uint32_t registered[KDISTUB_MAX_CALLS];
    KdiCallbackFn callbacks[KDISTUB_CALLBACKS];
    int argc;                  /* KdiOpen's open arguments */
    char **argv;
    KdiProcessEvents pump;
    char cpu[64];              /* KdiSetCpuName's text */
    uint32_t nRegisterMap;     /* the maps as given (names copied) */
    char registerNames[KDISTUB_MAX_MAP][16];
    uint32_t registerNumbers[KDISTUB_MAX_MAP];
    int registerMapNull;       /* the array was null */
    uint32_t nMemoryMap;
    char spaceNames[KDISTUB_MAX_MAP][16];
    uint32_t spaceNumbers[KDISTUB_MAX_MAP];
    uint8_t spaceSupported[KDISTUB_MAX_MAP];
    int nEvents;
    uint32_t events[KDISTUB_MAX_EVENTS];
    int nListingsDone;         /* KDI_LIST_OBJECTS requests that returned */
    uint32_t stateAnswer;      /* kdistub_popup_state's answer */
} KdiStub;

typedef KdiStub *(*KdiStubControlFn)(void);
KdiStub *kdistub_control(void);

/* The library's functions a test hands to the window call-backs (through
 * stub.callbacks, as a library calls them): each records its call as
 * "click" (a row, b column, p cell data), "edit" (a row, b column, c moving
 * on, text), "state" (a argument; answers stateAnswer), "action" (a shift,
 * b control, c argument) and "button" (a button id). KdiWindowDestroy
 * records (a flag, p cell data). */
uint32_t kdistub_on_click(void *cellData, uint32_t row, uint32_t column);
uint32_t kdistub_on_edit(void *cellData, uint32_t row, uint32_t column, const char *text, uint32_t movingOn);
uint32_t kdistub_popup_state(void *cellData, uint32_t argument);
uint32_t kdistub_popup_action(void *cellData, uint32_t shift, uint32_t control, uint32_t argument);
uint32_t kdistub_button(void *cellData, uint32_t buttonId);

#ifdef __cplusplus
}
#endif

#endif
