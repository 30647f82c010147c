// Minimal bodies of services the instrument guards call whose own modules are
// not built yet: the command interpreter's interrupt-state hooks, both empty
// for this target.
#include "instrument/gdi.h"
#include "support/compiler.h"

QPK_INTERIM void update_IRQ_state(PRR *) {}

QPK_INTERIM void reset_IRQ_state(PRR *) {}
