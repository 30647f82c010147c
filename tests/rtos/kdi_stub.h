/* A kernel-awareness library for the tests: every entry point (a variant
 * leaves one out) answers what its knobs say and records each call with its
 * arguments. kdistub_control() gives the knobs and the records. */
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
} KdiStubCall;

typedef struct KdiStub {
    /* knobs */
    const char *version;       /* KdiGetKdiVersion's answer */
    uint32_t answer;           /* what every entry with a code answers */
    uint32_t failRegister;     /* KdiTaskRegisterRead answers 1 for it */
    uint32_t regStatus;        /* the status a register read gives */
    uint8_t regValue[8];       /* the value a register read gives */
    uint32_t activeTask;       /* KdiGetActiveTask's answer */
    /* records */
    int nCalls;
    KdiStubCall calls[KDISTUB_MAX_CALLS];
} KdiStub;

typedef KdiStub *(*KdiStubControlFn)(void);
KdiStub *kdistub_control(void);

#ifdef __cplusplus
}
#endif

#endif
