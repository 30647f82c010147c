// Run, step, reset and stop commands of the interpreter and the reports of
// a reset's completion and of a step's or run's stop to the kernel-awareness
// library and the development-environment interface.
//
// ReportStepStop is declared in cmd/cmd.h (the default command calls it).
#pragma once

#include <cstdint>

struct CmdArgs;

// "C": continue, optionally to a line of the current source file; a count
// sets the count of the breakpoint the target is stopped at.
void CmdContinue(CmdArgs *cmd);
// "s", "S", "si", "Si": count steps into, over, by instruction.
void CmdStep(CmdArgs *cmd);
// "st": stop the target and show where it is.
void CmdStopTarget(CmdArgs *cmd);
// "R": reset the target program and run it.
void CmdResetAndRun(CmdArgs *cmd);
// "rst": reset the target.
void CmdResetTarget(CmdArgs *cmd);
// "prst": reset the program.
void CmdResetProgram(CmdArgs *cmd);
// "Q": the next stop is reported without showing the position.
void CmdQuiet(CmdArgs *cmd);
// "x": ends the line and asks the assertion evaluator to leave.
void CmdLeaveAssertions(CmdArgs *cmd);

// Completes "rst": the debugger's state of the program, the target reset
// (arg is passed to ResetChild), the start position and the reports.
void FinishTargetReset(int arg);
// The stop record of a run: [0] 1 when an assertion stopped it, [1] that
// assertion's number.
void ReportRunStop(const int32_t *stop);
