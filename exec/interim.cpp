// Minimal bodies of execution-control services whose own parts are not
// built yet: no simulated I/O streams exist, so there is nothing to create,
// release or serve.
#include "cmd/output.h"
#include "exec/asrt.h"
#include "exec/bp_qpk.h"
#include "exec/fss.h"
#include "exec/process.h"
#include "exec/profile.h"
#include "exec/run.h"
#include "exec/sio.h"
#include "support/compiler.h"

QPK_INTERIM void DeleteAllSIO(void) {}

// No simulated I/O, file-system simulation or argument request yet: there
// are no service breakpoints to plant after a load.
QPK_INTERIM void ReloadSioAdmin(void) {}

QPK_INTERIM void ReloadFssAdmin(void) {}

QPK_INTERIM void ReloadArgcvAdmin(void) {}

// No service breakpoints exist yet, so no request reaches these; a request
// that did would leave the target stopped there.
QPK_INTERIM void DoSIO(ADRT, ADRT, ADRT, ADRT, int *cont) { *cont = 0; }

QPK_INTERIM void DoFss(int *cont) { *cont = 0; }

QPK_INTERIM void DoArgcv(int *cont) { *cont = 1; }


// No target I/O streams exist yet: nothing to free.
QPK_INTERIM void ios_free_all(void) {}

// No target I/O streams or file-system simulation yet: nothing to set up.
QPK_INTERIM void ios_init_admin(const char *) {}
QPK_INTERIM void SetFssStatus(int, int, int) {}

// No file-system simulation yet: no request can have been interrupted.
QPK_INTERIM void ios_restart_aborted_IOS_call(int *cont) { *cont = 1; }

// --- Resets of a program reset -------------------------------------------------
// No streams, file-system simulation or simulated I/O exist yet: there is
// nothing to reset.
QPK_INTERIM void ios_reset(void) {}
QPK_INTERIM void ResetSIO(void) {}

// --- Routing of the target program's output ------------------------------------
// No streams exist yet, so there is nothing to route or print; only the
// choice is kept, for the report of "dio".
static int vfApplioToDDE = 0;
QPK_INTERIM int applio_redirected_output_to_DDE(void) { return vfApplioToDDE; }
QPK_INTERIM void applio_redirect_output_to_DDE(int toDDE) { vfApplioToDDE = toDDE ? 1 : 0; }
QPK_INTERIM void applio_dump_output_buffers(void) {}
