// The start-up error dialog (159) and the run-time error dialog (160).
#pragma once

#include "platform/xvt/xvt.h"

// What the retry dialog shows and tries again: the retry function answers
// null when the operation succeeded, else the text of the new error.
struct RetryRequest {
    const char *text;
    const char *(*retry)(void);
};

// The start-up error dialog with the message text (a char *); null when the
// user chose to exit, else the dialog (after it closed).
long invoke_dlg159(void *message);
// The run-time error dialog for what invoke is given: the interpreter's
// RunErrorDlgData (no retry function).
long invoke_dlg160(void *runError);
// The run-time error dialog with a retry function (or none).
long retry_dialog_run(RetryRequest *request);
long D_INITERROR_eh(WINDOW dlg, EVENT *ev);
long D_RETRY_eh(WINDOW dlg, EVENT *ev);
