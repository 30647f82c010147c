// Minimal bodies of services the instrument guards call whose own modules are
// not built yet: the session set-up's register hook and the command
// interpreter's interrupt-state hooks, all empty for this target.
#include "instrument/gdi.h"
#include "support/compiler.h"

QPK_INTERIM void GdiInitRegisters(void) {}

QPK_INTERIM void update_IRQ_state(PRR *) {}

QPK_INTERIM void reset_IRQ_state(PRR *) {}
