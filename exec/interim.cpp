// Minimal bodies of execution-control services whose own parts are not
// built yet: no simulated I/O streams exist, so there is nothing to create,
// release or serve.
#include "cmd/output.h"
#include "exec/asrt.h"
#include "exec/bp_qpk.h"
#include "exec/fss.h"
#include "exec/ios.h"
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


// No file-system simulation yet: nothing to set up.
QPK_INTERIM void SetFssStatus(int, int, int) {}


// No file-system simulation yet: at a reset its streams are closed.
QPK_INTERIM void ResetFss(void)
{
    for (int n = 0; n < ios_get_maximum_used_stream_number(IOS_FSS); n++)
        if (ios_stream_is_created(n, IOS_FSS))
            ios_close(n, IOS_FSS, nullptr, nullptr);
}

// --- Resets of a program reset -------------------------------------------------
// No simulated I/O exists yet: there is nothing to reset.
QPK_INTERIM void ResetSIO(void) {}
