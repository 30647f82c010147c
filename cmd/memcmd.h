// The memory block commands "mcp", "mf", "mF" and "ms": the start address
// is the command's count, the rest of the command its arguments.
#pragma once

struct CmdArgs;

void CmdMemCopy(CmdArgs *cmd);
void CmdMemFill(CmdArgs *cmd);
void CmdMemFillList(CmdArgs *cmd);
void CmdMemSearch(CmdArgs *cmd);
