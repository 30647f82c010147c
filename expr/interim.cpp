// Minimal bodies of the expression subsystem's globals that the error and
// output layers read and of the data monitors, until their own modules
// define them.
#include <cstdio>
#include <cstdlib>

#include "cmd/cmd.h"
#include "expr/parser.h"
#include "expr/se.h"
#include "support/compiler.h"
#include "support/util.h"
#include "target/reg.h"
#include "target/target.h"

QPK_INTERIM int16_t vfUErrorCurWin = 0;

// ---- Data monitors ------------------------------------------------------------
// No monitors yet.
#include "cmd/display/fill.h"
#include "cmd/output.h"

QPK_INTERIM void DoMon(void) {}
