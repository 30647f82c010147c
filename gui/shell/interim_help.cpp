// Until the help browser's road is built there is no browser to ask, so a
// help request shows nothing.
#include "gui/shell/help.h"
#include "support/compiler.h"

QPK_INTERIM int qpk_help(int id) { return id; }
QPK_INTERIM long xvt_help(long x) { return x; }
