// Minimal bodies of the expression subsystem's globals that the error and
// output layers read, until their own modules define them.
#include "expr/parser.h"
#include "support/compiler.h"

QPK_INTERIM int gfSilentParsing = 0;
QPK_INTERIM int o_more = 1;
QPK_INTERIM int vcNest = 0;
QPK_INTERIM int16_t vfUErrorCurWin = 0;
QPK_INTERIM int o_symbols = 0;
QPK_INTERIM int o_mixedasm = 1;
QPK_INTERIM int o_asmhex = 1;
