// The toolkit services the interpreter uses, through the display layer's
// window back end: the toolkit's note and error boxes, the end of the
// program, its pending events, the task window's title, the beep, the
// start-up directory and the sorted lists the dialogs are given. The rest of
// cmd/ reaches the toolkit only through these.
#pragma once

#include "support/compiler.h"

// The toolkit's note box and error box with the formatted text.
void dspkit_post_note(const char *fmt, ...) QPK_PRINTF(1, 2);
void dspkit_post_error(const char *fmt, ...) QPK_PRINTF(1, 2);
// Ends the program with the status through the toolkit; does not return.
[[noreturn]] void dspkit_exit(int status);
// Empties a toolkit rectangle (null: nothing).
void dspkit_empty_rct(struct RCT *rct);
// Handles the toolkit's pending events.
void dspkit_process_pending_events(void);
// Sets the task window's title.
void dspkit_set_task_title(const char *title);
// The toolkit's beep.
void dspkit_beep(void);
// Into the directory the program started in, and back to the directory that
// was left.
void dspkit_to_startup_dir(void);
void dspkit_from_startup_dir(void);
