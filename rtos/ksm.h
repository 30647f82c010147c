// Binding a kernel-awareness library: opening the shared object, looking up
// its entry points into the cells, the forwarders of kdi_api.h that call the
// cells (or answer a fixed value while a cell is empty), and the client's
// entry copies through which the rest of the client calls the library.
#pragma once

#include <cstdint>

#include "rtos/kdi_api.h"

// The binder's own interface version (1.0.0); entries that need more stay
// unbound.
constexpr uint32_t KSM_BINDER_VERSION = 0x10000;

// One row of the entry table; the table ends with a row whose name is null.
struct KdiEntryRow {
    uint32_t minVersion;  // major, minor, release in bytes 2, 1, 0
    uint32_t reserved;
    void **cell;          // receives the entry point
    const char *name;
};
extern const KdiEntryRow KdiEntryTable[];

// Opens and binds the library at path: 0, or -1 with every cell empty.
int _ksm_dllopen(const char *path);
// Closes the library and empties every cell.
void _ksm_dllclose(void);
// Once after an open: the loader's text (of the failed open or look-up);
// otherwise null.
const char *_ksm_dllerror(void);
// 1: the library is loaded at run time.
int _ksm_dlldynamic(void);
// The library handle (null while closed).
void *_ksm_dll_instance(void);

// The client's copies of the forwarders; a null copy means "do not call".
struct KdiEntryCopies {
    KdiOpenFn pKdiOpen;
    KdiSetCallbackFn pKdiSetCallback;
    KdiSetCpuNameFn pKdiSetCpuName;
    KdiInitRegisterMapFn pKdiInitRegisterMap;
    KdiInitMemoryMapFn pKdiInitMemoryMap;
    KdiCloseFn pKdiClose;
    KdiAddMenuItemsFn pKdiAddMenuItems;
    KdiEventOccurredFn pKdiEventOccurred;
    KdiTaskRegisterReadFn pKdiTaskRegisterRead;
    KdiTaskRegisterWriteFn pKdiTaskRegisterWrite;
    KdiRegisterClassCreateFn pKdiRegisterClassCreate;
    KdiRegisterClassDeleteFn pKdiRegisterClassDelete;
    KdiTaskRegisterClassReadFn pKdiTaskRegisterClassRead;
    KdiTaskRegisterClassWriteFn pKdiTaskRegisterClassWrite;
    KdiGetListFn pKdiGetList;
    KdiGetActiveTaskFn pKdiGetActiveTask;
    KdiWindowDestroyFn pKdiWindowDestroy;
    KdiGetKdiVersionFn pKdiGetKdiVersion;
};
extern KdiEntryCopies vkdiEntry;

// 0: every copy points at its forwarder; otherwise every copy is cleared.
void kdi_set_entry_copies(int clear);
