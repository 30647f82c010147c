// Binding of the debug-instrument library: loading it by file name, looking
// up its sixty entry points into one table, and the forwarders, one per entry
// point under the entry point's own name (declared in instrument/di.h), which
// call the bound entry. Only the call-log wrappers (calllog/gdilog.h) call the
// forwarders.
//
// Reporting load failures, the "loaded" flag and choosing the library belong
// to the session set-up; nothing here writes a message.
#pragma once

#include "target/di.h"

// One slot per entry point, in binding order; all null while no library is
// bound. The forwarders read it; tests may fill slots of their own.
struct DigdiEntryTableT {
#define DIGDI_SLOT(name) decltype(&::name) name;
    DI_ENTRY_POINTS(DIGDI_SLOT)
#undef DIGDI_SLOT
};
extern DigdiEntryTableT DigdiEntryTable;

// Loads the library (immediate binding) and binds all sixty names: 0 on
// success; -1 when it cannot be opened or lacks any name, in which case it is
// closed again and the table stays empty.
int _digdi_dllopen(const char *path);
// Unloads the library bound last and empties the table; nothing when no
// library is open.
void _digdi_dllclose(void);
// After an open attempt, the loader's error text once (null when the open
// succeeded); null when no attempt is pending. The text stays valid until
// the next open attempt.
const char *_digdi_dllerror(void);
// 1: the library is always loaded at run time.
int _digdi_dlldynamic(void);
// The loader's handle kept from the last open (also after a failed bind or a
// close).
void *_digdi_dll_instance(void);
