// Target-dependent initialisation: the CPU's registers and the instrument's
// register map, the instrument initialisation proper (run once until the
// target configuration changes), the first reading of the target state, and
// whether the instrument offers transparent mode. Also its repetition after
// a change of the target configuration and the release of the connection
// before a new one (the CPU types the configuration dialog offers are a
// toolkit list, made in cmd/display/dspkit.cpp).
#include "cmd/resdep.h"

#include <cstdint>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "cpu/cpu.h"
#include "exec/process.h"
#include "instrument/bgmode.h"
#include "instrument/session.h"
#include "rtos/kdi.h"
#include "support/error.h"
#include "support/res.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "target/target.h"

int16_t vfInitZrnResDepCalled = 0;
int16_t vfEmInitExecuted = 0;
int16_t vfDidCallEmInit = 0;

// Transparent mode is the instrument's direct commands: offered once the
// core is up on an instrument whose features say it takes them.
int TransOK(void) { return vfGdiKdiSymTabOk && v && v->features.fDirectCommands ? 1 : 0; }

int InitInstrumentOnce(void) {
    if (vfEmInitExecuted)
        return 0;
    if (vfDidCallEmInit)
        GdiFinish();
    vfDidCallEmInit = 1;
    GdiInit();
    return 1;
}

// The CPU's special registers and registers, and the instrument's map of
// them.
static void RebuildRegisters(void) {
    reload_target_dependent_stuff(nullptr);
    FreeCpuSpecials();
    InitCpuSpecials();
    FreeCpuReg();
    InitCpuReg();
    GdiInitRegisterMap();
}

// The kernel library's file name, or null when none is set.
static const char *KsmFile(void) {
    const char *file = GetKsmFilename();
    return file && *file ? file : nullptr;
}

static void InitZrnResDepSteps(void) {
    if (!vfInitZrnResDepCalled) {
        RebuildRegisters();
        vfInitZrnResDepCalled = 1;
    }
    if (InitInstrumentOnce()) {
        GdiConnectGdiDll2Qpk(v);
        shell_hooks.UpdateToolbarControls(bar_container);
        if (v)
            InitCpuUsingGdiFeatures(&v->features);
    }
    vfEmInitExecuted = 1;
    KdiReInit(0, KsmFile());
    bgmode_restart_bg_mode_timer();
    ReadState();
    if (v)
        v->adrShown = v->adrPC;
}

// Runs the steps under a recovery point of their own: the start-up error
// dialog's retry unwinds here and the sequence runs again; the steps that
// completed are not repeated.
static void RetryingSteps(void (*steps)(void)) {
    for (;;) {
        try {
            RecoveryPoint rp;
            steps();
            return;
        } catch (const QpkUnwind &) {
        }
    }
}

void InitZrnResDep(void) { RetryingSteps(InitZrnResDepSteps); }

// Whether a retry of ReInitZrnResDep has rebuilt the registers already.
static bool sReloaded;

static void ReInitZrnResDepSteps(void) {
    ValidateResFFeatures();
    if (!vfInitZrnResDepCalled && !sReloaded) {
        RebuildRegisters();
        sReloaded = true;
    }
    if (!vfEmInitExecuted)
        window_hooks.startup_enforce_IO_config(nullptr, 0);
    if (InitInstrumentOnce()) {
        GdiConnectGdiDll2Qpk(v);
        KdiReInit(1, KsmFile());
    }
    if (v)
        InitCpuUsingGdiFeatures(&v->features);
    shell_hooks.UpdateToolbarControls(bar_container);
    if (sReloaded) {
        // The register windows rebuild their lists while the flag reads as
        // cleared.
        shell_hooks.send_user_event2abstract_window(AWI_REGISTER, 5);
        vfInitZrnResDepCalled = 0;
        shell_hooks.send_user_event2abstract_window(AWI_SYMREGISTER, 15);
        shell_hooks.send_user_event2xvt_window(
            shell_hooks.XvtWinHandleFAbstractWinId(AWI_SYMREGISTER), 16);
        vfInitZrnResDepCalled = 1;
    }
    if (vfWindows)
        DspClear(DSP_ASM);
    ShowPosition(0);
    DspPostRun(0);
    vfEmInitExecuted = 1;
    vfInitZrnResDepCalled = 1;
    bgmode_restart_bg_mode_timer();
}

void ReInitZrnResDep(int) {
    sReloaded = false;
    RetryingSteps(ReInitZrnResDepSteps);
}

void CloseTargetConnection(void) {
    shell_hooks.RemoveMenuItems(MENU_ITEMS_INSTRUMENT);
    shell_hooks.RemoveMenuItems(MENU_ITEMS_KERNEL);
    CloseKdi();
    GdiRelease();
}
