// Connecting the core to the instrument library: the features record of a
// process record, the registration of the call-backs the instrument may
// call, and the defaults of the communication settings.
#pragma once

#include <cstdint>

#include "target/di.h"

struct PRR;

// Set once the instrument's initialisation has completed.
extern int16_t vfEmInitExecuted;
// Set while GdiInit has been called and GdiFinish not yet.
extern int16_t vfDidCallEmInit;

// One row per call-back kind, in registration order. A row whose function
// is null is not registered.
struct GdiCallbackRow {
    DiCallbackT kind;
    DiCallbackFnT fn;
};
enum { GDI_CALLBACK_ROWS = 13 };
extern GdiCallbackRow vGdiCallbackTable[GDI_CALLBACK_ROWS];

// Reads the features into prr (null: scratch record, registered anyway) and
// registers one call-back per kind in the features' mask; returns prr.
PRR *GdiConnectGdiDll2Qpk(PRR *prr);

struct XA;
// The map of the target program's I/O streams (8 records of 4 bytes a block).
extern XA *IssMapRoot;

// Prepares the instrument library, connects its call-backs and builds every
// core table that needs the instrument or a CPU, then the display layer.
// Every failure ends the program.
void InitQpkCoreAndTarget(int argc, char **argv);
// The instrument initialisation, the CPU's registers and the first reading
// of the target state.
void InitZrnResDep(void);
// 1 when it ran the instrument initialisation now, 0 when that had completed.
int InitInstrumentOnce(void);
// Non-zero when the instrument offers transparent mode.
int TransOK(void);
