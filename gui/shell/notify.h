// Message boxes and dialogs of the application shell.
#pragma once

#include "support/compiler.h"

// Levels of notify.
enum { NOTIFY_NOTE = 0, NOTIFY_QUESTION = 1, NOTIFY_ERROR = 2, NOTIFY_FATAL = 3 };
// Buttons offered (and the default button).
enum { NOTIFY_BTN_OK = 1, NOTIFY_BTN_YES = 0x20, NOTIFY_BTN_NO = 0x40 };
// Answers.
enum { NOTIFY_ANS_NO = 3, NOTIFY_ANS_OK = 4, NOTIFY_ANS_YES = 6 };

// Shows the formatted text in a box of the level with the buttons offered and
// returns the answer; when no GUI is visible it prints the text instead and
// returns the default button's answer.
int notify(int level, int buttons, int defaultButton, const char *fmt, ...) QPK_PRINTF(4, 5);
// Non-zero when messages are printed instead of shown in boxes.
int notify_prints_instead_of_pops_up(void);
// Whether message boxes are shown (non-zero) or kept hidden.
void notify_set_visible(int flag);
// Shows the text in the main window's status bar.
void StatbarMessage(const char *text);

// Dialogs opened with invoke.
enum { DLG_STARTUP_ERROR = 159, DLG_RUN_ERROR = 160 };
// Data of the run-time error dialog.
struct RunErrorDlgData {
    const char *text;
    int code;
};

// Opens dialog dlg with its data and returns its answer: for the start-up
// error dialog (data: the text) non-zero means continue.
int invoke(int dlg, void *data);

