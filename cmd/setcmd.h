// The setting commands: user macros ("set", "unset", "echo", "save"),
// options ("opt"), the source search path ("use"), the code address bias
// ("n") and the listings ("l").
#pragma once

struct CmdArgs;

void CmdSet(CmdArgs *cmd);
void CmdUnset(CmdArgs *cmd);
void CmdEcho(CmdArgs *cmd);
void CmdSave(CmdArgs *cmd);
void CmdOpt(CmdArgs *cmd);
void CmdUse(CmdArgs *cmd);
void CmdAddressBias(CmdArgs *cmd);
void CmdList(CmdArgs *cmd);
