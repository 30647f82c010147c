// Toolkit string lists for the dialogs that offer the data monitors' texts
// and the source files of the loaded program as choices.
#pragma once

#include "platform/xvt/xvt.h"

// Adds every monitor text to the sorted list (no duplicates, case
// sensitive); the number of monitors.
int AllMon2Slist(SLIST list);
// Adds the source file names of every high-level-language module (the
// scratch module aside) to the sorted list, each once, case-insensitively;
// returns the number of such modules.
int AllModules2Slist(SLIST list);
