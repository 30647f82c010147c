// The dialogs as the core and the shell use them.
#pragma once

#include "platform/xvt/xvt.h"

// Stores the tool-box dialog's rectangle in the settings.
void SetToolboxRct(WINDOW toolbox);

// The load statistics dialog (resource 152) over the window (null: the task
// window); show set opens it.
void invoke_dlg152(void *window, int show);
