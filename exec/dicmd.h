// Direct commands of the debug instrument, as the execution layer offers
// them to the rest of the system.
#pragma once

// Runs an instrument direct command: a heap copy of the instrument's answer
// (the caller frees it), or null when the command failed.
char *di_do_command(const char *command);
