// Shared set-up of the symbol-table tests.
#include "tests/symbols/symbols_testing.h"

#include <cstdlib>

#include "support/output.h"
#include "symbols/symbld.h"

namespace {

PrintCapture vcap;

const char *Capture(const char *text, void *)
{
    return print_hook_capture_output(text, &vcap);
}

}  // namespace

// Text captured earlier is dropped first, so a caught unwind returns only what fn wrote. When fn
// returns normally the result is "" and whatever it printed stays in the buffer for the next
// TakeOutput.
std::string CatchUError(void (*fn)(void *), void *context)
{
    TakeOutput();
    try {
        RecoveryPoint rp;
        fn(context);
    } catch (const QpkUnwind &) {
        return TakeOutput();
    }
    return "";
}

std::string TakeOutput()
{
    std::string s = vcap.text ? std::string(vcap.text, (size_t)vcap.length) : "";
    free(vcap.text);
    // Reset after the free, so the next capture starts with no text and length 0 instead of a
    // released pointer.
    vcap = PrintCapture{};
    return s;
}

void SymTest::SetUp()
{
    print_hook = print_cmdwindow_hook = print_uerror_hook = Capture;
    // One table for the program: the records are cleared, not freed.
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    TakeOutput();
}

void SymTest::TearDown()
{
    ClearProcesses();
    sym_InitLabelFAdrHashtable(v);
    print_hook = print_cmdwindow_hook = print_uerror_hook = nullptr;
    TakeOutput();
}
