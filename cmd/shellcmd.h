// The shell escape "!" and the edit-source command "v".
#pragma once

struct CmdArgs;

// Runs text as a host shell command line, or with an empty text the shell
// that SHELL names ("/bin/sh" when unset) as "<shell> -i", started directly
// so that nothing but the program's name is taken from SHELL. The terminal's
// modes and foreground group and the debugger's signal dispositions are as
// before afterwards. Unless the current program is quiet, prints the return
// line. Returns the command it ran (valid until the next call).
const char *CallShell(const char *text);

// "!" [command list]: the list (at most 1,024 characters) goes to CallShell.
void CmdShell(CmdArgs *cmd);
// "v": the current source file at the view line in the external editor.
void CmdEditSource(CmdArgs *cmd);
