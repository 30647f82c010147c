// Runs the program in a connected instrument from its entry point to an
// address, through a breakpoint of the instrument's own, and reads the
// state there as the target model does (the innermost frame current).
// Failures are fatal for the test.
#pragma once

#include <gtest/gtest.h>

#include <ctime>

#include "exec/process.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "target/adr.h"
#include "cpu/glue.h"
#include "cpu/reg.h"

// Goes on from where the target stands to the next time it reaches at.
inline void ContinueDemoTo(ADRT at)
{
    ASSERT_NE(at, ADRT_NONE);
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    bp.u.Code.daBp = DiAddrTFADRT(at);
    bp.u.Code.dnSize = 1;
    bp.u.Code.dbmBpMethod = DI_BPM_SOFTWARE;
    DiBreakpointIdT id{};
    ASSERT_EQ(gdi_DiBreakpointSet(&id, bp), DI_OK);
    mem_flush_cache();
    mem_invalidate_cache();
    ASSERT_EQ(gdi_DiExecContinue(), DI_OK);
    DiExitStatusT st{};
    for (int i = 0; i < 2000; i++) {
        ASSERT_EQ(gdi_DiExecGetStatus(&st), DI_OK);
        if (st.dnCause != DI_WAIT_RUNNING)
            break;
        struct timespec ts = {0, 1000000};
        nanosleep(&ts, nullptr);
    }
    ASSERT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
    ASSERT_EQ(st.dnBpId, id.dnBpId);
    gdi_DiBreakpointClear(id.dnBpId);
    mem_invalidate_cache();
    ReadState();
    v->adrAP = ADRT_NONE;
    ASSERT_EQ(v->adrPC, at);
}

inline void RunDemoTo(ADRT at)
{
    ASSERT_NE(at, ADRT_NONE);
    RegValue pc{};
    pc.value = ValFUInt32(OffsetFAdrt(v->hdr.entrypoint));
    ASSERT_EQ(PutReg(REG_PC, pc), 1);
    ContinueDemoTo(at);
}
