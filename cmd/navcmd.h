// Navigation, display and search commands: moving the view through the
// source and through memory, showing values in a display format, searching
// the current source file, listing source lines, the stack traceback, the
// address print format, search case sensitivity and the display windows'
// command-line operations. The data monitor commands are in cmd/showcmd.h.
#pragma once

#include <cstdint>

struct CmdArgs;
struct SymModule;

// line kept within the module's lines: below 1 it becomes 1, at or above
// the module's line count the count minus 1; without a module (or one whose
// line table was never read) it is returned as it is.
int32_t ClampLine(const SymModule *module, int32_t line);
// line moved by delta lines, stopping at the ends of the range of a line
// number instead of wrapping.
int32_t MoveLine(int32_t line, int32_t delta);

// "+", "-": move the view, or scroll the active window.
void CmdMoveView(CmdArgs *cmd);
// "/" and "?" without a count search; "/" and "@" with one show a value.
void CmdSlash(CmdArgs *cmd);
void CmdQuestion(CmdArgs *cmd);
void CmdAt(CmdArgs *cmd);
// "^": the item before the last displayed one.
void CmdPreviousItem(CmdArgs *cmd);
// "p", "P": print source lines ("P" with code addresses).
void CmdPrintLines(CmdArgs *cmd);
// "w", "W": list a window of source lines or activate a window; "WW", "ww".
void CmdWindowLines(CmdArgs *cmd);
void CmdWindowMode(CmdArgs *cmd);
void CmdLineMode(CmdArgs *cmd);
// "L": show the execution line.
void CmdExecutionLine(CmdArgs *cmd);
// "e": enter a function or file, or show a stack level; "ei": examine an
// instruction.
void CmdEnter(CmdArgs *cmd);
void CmdExamineInstruction(CmdArgs *cmd);
// "f": the default address print format.
void CmdAddressFormat(CmdArgs *cmd);
// "Z": toggle search case sensitivity; "z": zoom; "co": window colour.
void CmdCaseToggle(CmdArgs *cmd);
void CmdZoom(CmdArgs *cmd);
void CmdColor(CmdArgs *cmd);
// "t", "T": stack traceback ("T" with locals).
void CmdTraceback(CmdArgs *cmd);
