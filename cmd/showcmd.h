// The data monitor commands: "m" adds a monitored expression or, with a
// count, deletes the monitor of that label; "M" lists them.
#pragma once

struct CmdArgs;

void CmdMonitor(CmdArgs *cmd);
void CmdMonitorList(CmdArgs *cmd);
