// The instrument session: loading the library named by the target
// configuration, the version check, opening and configuring it (GdiPrepare);
// the execution environment, link set-up, stopping a running target and the
// register and memory-space maps (GdiInit); and taking it down again
// (GdiFinish, GdiRelease). Keeps the maps for the other parts.
#pragma once

#include <cstdint>

#include "target/di.h"

struct GdiSessionStateT {
    int loaded;
    DiExecEnvListT envs;
    uint32_t selectedEnv;
    int envConnected;
    uint32_t selectedCpu;
    int cpuKnown;
    GdiRegisterMapEntry *regMap;
    uint32_t regMapCount;
    int *supported;  // by register number: 1 when the instrument has it
    int supportedCount;
    GdiMemorySpaceMapEntry *spaceMap;
    int spaceMapCount;
};
extern GdiSessionStateT vGdiSession;
// Set by the start-up once the instrument is prepared and the process table
// exists; until then GdiGetFeatures answers null.
extern int vfGdiKdiSymTabOk;

int GdiPrepare(int argc, char **argv, DiProcessEventsT pump);
void GdiInit(void);
void GdiFinish(void);
void GdiRelease(void);
void GdiCloseDll(void);
int GdiReloadDll(const char *name);
int GdiDllExists(const char *name);
int fCanDoGdiCallsNow(void);
int link_GDI_dynamically(void);
DiFeaturesT *GdiGetFeatures(void);
void GdiPrintVersion(void);
int NrGdiHardwareBreakpoints(void);
int NrGdiSoftwareBreakpoints(void);
void GdiInitRegisterMap(void);
void GdiGetRegisterMap(uint32_t *count, GdiRegisterMapEntry **map);
void GdiGetRegisterMapReturnedByGdi(uint32_t *count, GdiRegisterMapEntry **map);
void GdiGetMemorySpaceMapReturnedByGdi(int *count, GdiMemorySpaceMapEntry **map);
int IsInternalRegisterIndexSupportedByGdi(int index);
void GdiInitMemorySpaceMap(void);
void GdiHaltTarget(void);
void GdiInitRegisters(void);
// The link set-up from the communication settings; InitError when the
// instrument lacks the kind asked for.
void GdiSetupCommunication(DiCommSetupT *setup);
