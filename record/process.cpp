// Process table and process record: the table's globals and the small
// queries of a record's state.
#include "record/process.h"

PRR **vrgPr;
int16_t vcPrMax;
PRR *v;
PRR *vpr;

PRR *IndexToPRR(int i)
{
    // A valid index can still yield null when the slot is empty, so callers must test the result.
    if (!vrgPr || i < 0 || i >= vcPrMax)
        return nullptr;
    return vrgPr[i];
}

int get_stack_mem_space(void)
{
    if (v && v->iregStack != -1)
        return v->stackSpace;
    return 2;
}

int ProcessAdminInitReady(void)
{
    return vcPrMax > 0 && vrgPr && v ? 1 : 0;
}

int application_is_loaded(const PRR *prr)
{
    return prr && prr->sbProgram ? 1 : 0;
}

void ProcessLockSymTabAccess(PRR *prr)
{
    // A flag, not a counter: after two locks a single unlock grants access again.
    prr->fSymLock = 1;
}

void ProcessUnlockSymTabAccess(PRR *prr)
{
    prr->fSymLock = 0;
}

int ProcessSymTabAccessGranted(const PRR *prr)
{
    return prr->fSymLock == 1 ? 0 : 1;
}

void ClearCurrentExecPosition(PRR *prr)
{
    // All ones means no address, since 0 could be a real one. The pointers below are only dropped;
    // nothing they refer to is freed.
    prr->adrPC = 0xFFFFFFFFu;
    prr->adrShown = 0xFFFFFFFFu;
    prr->iline = -1;
    prr->dLineOffset = 0;
    prr->posWord = 0;
    prr->ppdCur = nullptr;
    prr->pfdCur = nullptr;
    prr->sbCurSrc = nullptr;
}
