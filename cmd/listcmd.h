// The list command: modules, functions, labels, variables, the locals and
// parameters of active functions, registers and the listings of other
// subsystems, chosen by the words after the command.
#pragma once

// Runs the list command on the rest of the command line (vsbCmd), whose
// current token is the command word; leaves the last token it used current.
void ListSomething(void);
