// Minimal bodies of execution-control services whose own parts are not
// built yet: no breakpoint admin, no assertions and no simulated I/O
// streams exist, so there is nothing to create or release.
#include "exec/asrt.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "exec/sio.h"
#include "support/compiler.h"

QPK_INTERIM void bp_qpk_init_admin(PRR *prr)
{
    prr->bpAdmin = nullptr;
}

QPK_INTERIM void bp_qpk_free_admin(PRR *prr)
{
    prr->bpAdmin = nullptr;
}

// No admin installs breakpoints yet: target memory holds the program's own
// words already.
QPK_INTERIM int bp_admin_withdraw_breakpoints_at_address(bp_admin_t *, address_t)
{
    return 0;
}

QPK_INTERIM void InitAssert(PRR *prr)
{
    prr->asrt = PrAssertTable{};
    prr->asrt.iLastHit = -1;
}

QPK_INTERIM void FreeAssert(PRR *prr)
{
    prr->asrt = PrAssertTable{};
}

QPK_INTERIM void DeleteAllSIO(void) {}
