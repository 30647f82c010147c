// Data monitors: expression texts evaluated and printed again after every
// stop and window refresh. Ids run from 0 without gaps; deleting one moves
// the later ones down.
#pragma once

#include <cstdint>

// Set while the monitors print, vfUErrorCurWin, is the output layer's.
#include "support/output.h"

// Number of monitors plus one (1 when there are none).
extern int16_t vcMon;

// Creates the table (idempotent; the operations also work before it).
void InitMon(void);
// Adds a copy of the first length characters of text; the same text twice
// is a user error.
void InsertMon(const char *text, int length);
// Removes the monitor of that id; "Unknown data monitor id '%d'" otherwise.
void DeleteMon(int id);
// Removes every monitor ("Deleting monitors\n" when there was one).
void DeleteAllMon(void);
// Lists the monitors as "%2d %s\n"; "No data being monitored\n" when none.
void PrintAllMon(void);
// The text of monitor id (0 to vcMon - 2); null for any other id.
const char *MonText(int id);
// Evaluates and prints every monitor as "id text: value". An error in one
// monitor is printed and the next one follows; a Ctrl-C ends the pass and
// abandons the command.
void DoMon(void);
