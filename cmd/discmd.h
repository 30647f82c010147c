// The "dis" command: its arguments and the disassembly of a range from the
// last displayed value, plain or mixed with the source lines.
#pragma once

#include <cstdint>

#include "target/adr.h"

struct CmdArgs;
struct SER;

// Reads "address [, end | , #count [, i]]" at vsbCmd: the start goes into
// the last-value record, vmode becomes the instruction (or mixed) format.
// Stores the count and the end and returns the end.
ADRT ParseDisArguments(int32_t *count, ADRT *end);
// Disassembles from the record's address: count instructions at most, none
// starting past end.
void DisassembleRange(SER *se, int32_t count, ADRT end);
// Prints the instruction (with its source line in mixed format) at the
// record's value, no line end, no advance.
void do_dis_command_once(SER *se);

void CmdDis(CmdArgs *cmd);
