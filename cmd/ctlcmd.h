// The control-flow commands of a line: "if" with its blocks, a block met as
// a command, and the pause before every command ("Yp", "Yn").
#pragma once

struct CmdArgs;

void CmdIf(CmdArgs *cmd);
void CmdBlock(CmdArgs *cmd);
void CmdPause(CmdArgs *cmd);
