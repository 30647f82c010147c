// The progress indicator of the core's long operations (downloads, loading):
// one progress window at a time, opened with its texts and range, moved,
// closed. The load commands' own progress windows share its handle.
//
// progress_init_indicator, progress_indicator and
// progress_terminate_indicator are declared in cmd/cmd.h (the download
// takes progress_indicator as its progress call-back). Opening the window
// (or reusing the open one) sets its title, action and subject texts, the
// time-left label (its text "--:--:--") when asked for, the cancel button
// when asked for, and the range low..high at position low, and writes the
// note "<action> <subject>".
#pragma once

#include "cmd/shell_hooks.h"

// The open progress window, null when none is open.
extern PROBAR vhProgress;
