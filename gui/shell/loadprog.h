// The Load Program dialog (dialog 101): the program file to debug and how it
// is loaded, kept in the "load_application_" settings, and the load itself.
#pragma once

#include "platform/xvt/xvt.h"

enum { LOADPROG_DLG_RID = 101 };

// The dialog's handler; its data (the application data) is the window it
// was opened over, whose controls are refreshed around the load.
long D_LOAD_PROGRAM_eh(WINDOW dlg, EVENT *ev);

// The load that OK starts: the interpreter's LoadProgram (tests put their
// own in).
extern void (*vLoadProgramCall)(void);
