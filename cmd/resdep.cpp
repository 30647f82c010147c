// Target-dependent initialisation: the CPU's registers and the instrument's
// register map, the instrument initialisation proper (run once until the
// target configuration changes), the first reading of the target state, and
// whether the instrument offers transparent mode.
#include <cstdint>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/error.h"
#include "exec/process.h"
#include "instrument/bgmode.h"
#include "instrument/session.h"
#include "target/glue.h"
#include "target/reg.h"
#include "target/target.h"

int16_t vfInitZrnResDepCalled = 0;
int16_t vfEmInitExecuted = 0;
int16_t vfDidCallEmInit = 0;

// Our features record carries no transparent-mode byte: no instrument of
// this interface offers the mode.
int TransOK(void) { return 0; }

int InitInstrumentOnce(void) {
    if (vfEmInitExecuted)
        return 0;
    if (vfDidCallEmInit)
        GdiFinish();
    vfDidCallEmInit = 1;
    GdiInit();
    return 1;
}

static void InitZrnResDepSteps(void) {
    if (!vfInitZrnResDepCalled) {
        reload_target_dependent_stuff(nullptr);
        FreeCpuSpecials();
        InitCpuSpecials();
        FreeCpuReg();
        InitCpuReg();
        GdiInitRegisterMap();
        vfInitZrnResDepCalled = 1;
    }
    if (InitInstrumentOnce()) {
        GdiConnectGdiDll2Qpk(v);
        if (v)
            InitCpuUsingGdiFeatures(&v->features);
    }
    vfEmInitExecuted = 1;
    bgmode_restart_bg_mode_timer();
    ReadState();
}

void InitZrnResDep(void) {
    // The start-up error dialog's retry unwinds here and the sequence runs
    // again; the steps that completed are not repeated.
    for (;;) {
        try {
            RecoveryPoint rp;
            InitZrnResDepSteps();
            return;
        } catch (const QpkUnwind &) {
        }
    }
}
