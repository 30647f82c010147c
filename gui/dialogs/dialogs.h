// The dialogs as the core and the shell use them.
#pragma once

#include "platform/xvt/xvt.h"

// Stores the tool-box dialog's rectangle in the settings.
void SetToolboxRct(WINDOW toolbox);
