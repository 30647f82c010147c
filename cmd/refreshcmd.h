// Window refresh: the routines that bring the views to the execution
// position after a state change, the background-refresh commands "u" and
// "ubgw", and "gus", which switches display-update suppression.
#pragma once

struct CmdArgs;

// Moves the source and assembly views to the execution position.
void UpdateSrcAsmWindows(void);
// UpdateAllWindows (re-read the state, move the views, refresh or print the
// monitors) is declared in cmd/cmd.h.

void CmdUpdateInterval(CmdArgs *cmd);
void CmdUpdateBgWindows(CmdArgs *cmd);
void CmdGus(CmdArgs *cmd);
