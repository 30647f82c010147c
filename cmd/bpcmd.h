// Breakpoint and assertion commands: the short forms of the "b" family,
// "B", "d", "D"/"Dy", the option-list command "break", and the assertion
// commands "a" and "A". They build option lists for the breakpoint library
// (exec/bp.h) and act on the current process record's admin.
#pragma once

#include <cstdint>

#include "exec/bp.h"

struct CmdArgs;

// An option list that frees itself on every way out of a command.
struct BpOptions {
    bp_optionslist_t list = nullptr;
    int32_t count = 0;
    BpOptions() = default;
    BpOptions(const BpOptions &) = delete;
    BpOptions &operator=(const BpOptions &) = delete;
    ~BpOptions() { bp_optionslist_free(&list, &count); }
};

// Task name of the task-aware commands ("bt", "bti", "btI").
extern char bpTaskId[9];

// The command list behind a command's arguments (as EatCmdList), ending
// also at the brace that closes the block the command stands in; null when
// there is none.
const char *BpCmdList(int16_t *length);

// Group handlers of the first characters 'b', 'B', 'd', 'D', 'a' and 'A',
// and the whole word "break".
void CmdBreakpoint(CmdArgs *cmd);
void CmdListBreakpoints(CmdArgs *cmd);
void CmdDeleteBreakpoint(CmdArgs *cmd);
void CmdDeleteAllBreakpoints(CmdArgs *cmd);
void CmdAssertion(CmdArgs *cmd);
void CmdAssertionState(CmdArgs *cmd);
void CmdBreak(CmdArgs *cmd);

// "break" [type-or-action] location [, options]: parse failures are user
// errors, action failures note boxes.
void BreakCmd(int16_t fCount, int32_t count);
// Reads the type-or-action word at the read position and writes its
// canonical text into buf; a word that is no keyword's prefix is left
// unread and gives "code". An empty word fails when report is set.
char *BreakTypeFArg(char *buf, int capacity, int report);
// Adds the option the type needs for the location; 0 when the location
// cannot be evaluated.
int AddWhereOption(const char *type, const char *where, bp_optionslist_t *list, int32_t *count);
// 1 when every "name" option of the list is a correct name that no
// breakpoint of the admin but skip carries; each bad one is reported.
int CheckBpNameOptions(bp_admin_t *admin, bp_breakpoint_t *skip, const bp_optionslist_t list,
                       int32_t count);
// Enumeration function: non-zero when bp's name equals the text (case
// ignored).
int32_t BpHasName(bp_breakpoint_t *bp, void *name);
