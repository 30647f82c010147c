// The memory block commands: mF writes a list of values to consecutive
// units, mf fills a range with the list repeated, ms reports every
// occurrence of the list in a range and mcp copies a range unit by unit.
// Every unit goes through GetNht/PutNht, so a block-cache range the caller
// declared serves them.
#pragma once

struct SER;

// mF, mf or ms (mode 'F', 'f' or 's') from the start address and the rest
// of the command line (null when there is none); memWin is the memory
// window that issued a search (0 otherwise), told about the first hit.
// Errors end the command through UError.
void block_fill_or_find(SER *start, const char *args, int mode, long memWin);
// mcp: "end, target" in args.
void block_copy(SER *start, const char *args);
