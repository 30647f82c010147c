/*
 * Sets up the simulator and the demo in one pass and keeps the outcome in statics, so later calls
 * return the first result and reason without repeating the work.
 */
#include "common/bench_demo.h"

#include <cstdlib>

#include "cpu/cpu.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "support/output.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "testing/demo.h"

namespace {

const char *Discard(const char *text, void *)
{
    return text;
}

}  // namespace

bool BenchOpenDemo(std::string &why)
{
    static int state;  // 0 not tried, 1 ready, 2 failed
    static std::string reason;
    if (state) {
        why = reason;
        return state == 1;
    }
    // Counts as failed until the last step succeeds, so a set-up that fails is not tried again.
    state = 2;
    if (!getenv("QPK_BUILD_DIR"))
        setenv("QPK_BUILD_DIR", QPK_BUILD_DIR_DEFAULT, 1);
    print_hook = print_cmdwindow_hook = print_uerror_hook = Discard;
    load_target_dependent_stuff(TDP56K_MODULE);
    InitProcessTable(1);
    InitSe();
    SetRes("qpkstartup_etc_dir", DemoBuildDir().c_str());
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    // The device is opened only once the library has loaded, and the image is put only after
    // LoadDemo succeeds.
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK)
        reason = "the simulator did not open";
    else if (LoadDemo(reason) && PutDemoImage(reason))
        state = 1;
    why = reason;
    return state == 1;
}

bool BenchOpenDemoForRuns(std::string &why)
{
    if (!BenchOpenDemo(why))
        return false;
    // Done on each successful call, not just the first, as v is a global that other code can
    // repoint.
    v = vrgPr[0];
    static bool once;
    if (!once) {
        once = true;
        gdi_DiGdiGetFeatures(&v->features);
        bp_qpk_init_admin(v);
    }
    return true;
}
