// The toolbar dispatcher's step counters until it is built.
#include "gui/shell/menu.h"
#include "support/compiler.h"

QPK_INTERIM int StepIntoCount = 0;
QPK_INTERIM int StepOverCount = 0;
QPK_INTERIM int IStepIntoCount = 0;
QPK_INTERIM int IStepOverCount = 0;
