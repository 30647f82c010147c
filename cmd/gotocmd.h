// The goto commands: "gi" sets the program counter to an address, "g" to a
// source line of the current function. SetUpc (declared in cmd/cmd.h) is the
// same program-counter service for the rest of the system.
#pragma once

#include <cstdint>

#include "target/adr.h"

struct CmdArgs;

// Sets the program counter to adr (through the target's address
// translation, the offset kept under its space's bus mask) and shows the new
// position; instrument failures unwind.
void GotoAddress(ADRT adr);
// Sets the program counter to the first code address of line in the current
// source file; the line must lie in the function of the program counter.
void GotoIln(int32_t line);

// "g line" and "address gi".
void CmdGoto(CmdArgs *cmd);
void CmdGotoAddress(CmdArgs *cmd);
