// Minimal bodies of target-model services whose own parts are not built yet
// (the glue entry points, the disassembler front end) and of the CPU
// service that needs a breakpoint admin.
// Each does the least its callers rely on: no instrument is connected, so
// nothing can be read or written.
#include "cmd/error.h"
#include "instrument/gdi.h"
#include "support/compiler.h"
#include "target/target.h"

// Without an instrument a memory transfer fails as a failed instrument call.
QPK_INTERIM void GetBlock(ADRT, DiMemValueT *, int)
{
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    UError("GetMemT: cannot read GDI memory: %s", text);
}

QPK_INTERIM void PutBlock(ADRT, DiMemValueT *, int)
{
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    UError("PutBlock: cannot write GDI memory: %s\n", text);
}

// No instrument to tell about breakpoint modes.
QPK_INTERIM void set_default_breakpoint_mode(void) {}

QPK_INTERIM int set_breakpoint_mode(int mode)
{
    return mode;
}

// No disassembler front end yet to register with the module.
QPK_INTERIM TdpFn initDisassembler(void)
{
    return nullptr;
}

// No breakpoint admin yet to empty.
QPK_INTERIM void FinishCpu(void) {}

