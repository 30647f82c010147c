// Minimal bodies of the kernel-awareness library session until it is built:
// no kernel-awareness library is ever opened.
#include "rtos/kdi.h"
#include "support/compiler.h"

// No kernel-awareness library is ever opened: nothing to close.
QPK_INTERIM void CloseKdi(void) {}

// No kernel-awareness library is ever opened: nothing to keep or tell.
QPK_INTERIM void KdiSetOpenArgs(int, char **, DiProcessEventsT) {}
QPK_INTERIM void SendKdiEvent(int) {}

// No kernel-awareness library is ever opened: nothing to open again.
QPK_INTERIM void KdiReInit(int, const char *) {}
