// A target-dependent module that fills no hook: the debugger keeps every
// built-in answer. For the failure paths its entries answer 0 when the
// environment variable TDP_TEST_FAIL_INIT or TDP_TEST_FAIL_FINI is set.
#include <cstdlib>

#include "target/tdp.h"

extern "C" __attribute__((visibility("default"))) int tdp56k_Initialize(TdpSetImportFn,
                                                                        TdpTableContext *,
                                                                        TdpGetExportFn,
                                                                        TdpTableContext *)
{
    return getenv("TDP_TEST_FAIL_INIT") ? 0 : 1;
}

extern "C" __attribute__((visibility("default"))) int tdp56k_Finalize(TdpSetImportFn,
                                                                      TdpTableContext *,
                                                                      TdpGetExportFn,
                                                                      TdpTableContext *)
{
    return getenv("TDP_TEST_FAIL_FINI") ? 0 : 1;
}
