// A target-dependent module that fills only "get_word_len_in_bytes", with
// 4-byte target words. It also reads two services back through the
// get-export call-back and keeps them for the test to call.
#include "target/tdp.h"

namespace {
int WordLen()
{
    return 4;
}
}  // namespace

// What the module found among the system's services at initialisation.
extern "C" {
__attribute__((visibility("default"))) TdpFn tdp_test_found_construct_ADRT = nullptr;
__attribute__((visibility("default"))) TdpFn tdp_test_found_max_bytes = nullptr;
}

extern "C" __attribute__((visibility("default"))) int tdp56k_Initialize(
    TdpSetImportFn set_import, TdpTableContext *imports, TdpGetExportFn get_export,
    TdpTableContext *exports)
{
    tdp_get_word_len_in_bytes_fn fn = &WordLen;
    tdp_test_found_construct_ADRT = get_export("construct_ADRT", exports);
    tdp_test_found_max_bytes = get_export("get_max_instr_len_in_bytes", exports);
    return set_import("get_word_len_in_bytes", reinterpret_cast<TdpFn>(fn), imports);
}

extern "C" __attribute__((visibility("default"))) int tdp56k_Finalize(TdpSetImportFn,
                                                                      TdpTableContext *,
                                                                      TdpGetExportFn,
                                                                      TdpTableContext *)
{
    return 1;
}
