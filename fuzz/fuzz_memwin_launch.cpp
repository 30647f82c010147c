// Fuzz target of the memory-window launch command that kernel-awareness
// libraries send. The input is one line (to its first NUL). Whatever it
// says, nothing crashes, overruns or leaks, the answer is 0 or 1, and every
// window it opens has 1 to 100 rows and columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "exec/process.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/memwin.h"
#include "instrument/bind.h"
#include "instrument/memcache.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/output.h"
#include "support/res.h"
#include "value/se.h"

// Without a display the resource reader's attempt to open one leaves a
// byte that Xt keeps for the life of the process.
extern "C" const char *__lsan_default_suppressions() { return "leak:libXt.so\n"; }

namespace {

const char *Quiet(const char *text, void *) { return text; }

DiReturnT ReadMemory(DiAddrT, DiMemValueT *units, DiUInt32T n) {
    for (DiUInt32T i = 0; i < n; i++)
        units[i] = DiMemValueT{};
    return DI_OK;
}

DiReturnT WriteMemory(DiAddrT, DiMemValueT *, DiUInt32T) { return DI_OK; }

bool SetUp() {
    xvt_test_reset(false);
    print_hook = print_cmdwindow_hook = print_uerror_hook = Quiet;
    InitSe();
    InitProcessTable(1);
    v = vrgPr[0];
    DigdiEntryTable = DigdiEntryTableT{};
    DigdiEntryTable.DiMemoryRead = ReadMemory;
    DigdiEntryTable.DiMemoryWrite = WriteMemory;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = SetUp();
    (void)ready;
    std::string text((const char *)data, size);
    text = text.c_str();
    mem_invalidate_cache();
    int answer = handle_launch_memory_window_by_command(text.c_str());
    if (answer != 0 && answer != 1)
        abort();
    for (int i = memory_window_count() - 1; i >= 0; i--) {
        WINDOW w = memory_window_nth(i);
        intptr_t rows = data_window_get_attribute(w, 2), columns = data_window_get_attribute(w, 3);
        if (rows < 1 || rows > 100 || columns < 1 || columns > 100)
            abort();
        xvt_vobj_destroy(w);
    }
    xvt_test_boxes_take();
    DeleteAllRes();
    return 0;
}
