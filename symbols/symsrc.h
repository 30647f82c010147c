// Source search path and source files: the directories searched for the
// source files the debug information names, finding and opening a module's
// source, its temporary snapshot, the table of line start offsets, and
// reading numbered lines for the source window and the command output.
//
// One source file is open at a time, the one of the current process
// record's current module, in vfpSrc; once indexed it is read from a
// temporary copy, so that editing the file does not move the lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "symbols/symbols.h"

enum {
    SRC_DIR_MAX = 64,        // directories of the search path
    CB_SRC_FILENAME = 1024,  // vsbFilename
};

// The search path, in search order (heap copies); the process records keep
// copies of the count and the pointers (the strings are shared).
extern char *vrgSbDir[SRC_DIR_MAX];
extern int16_t vidirMac;
// After a search: the path found, or why the search failed.
extern char vsbFilename[CB_SRC_FILENAME];
// The open source file of the current module (or its temporary copy).
extern FILE *vfpSrc;

// Appends the directories of a ";"-separated list and refreshes the current
// record's copy. Each item loses its leading blanks and ends at its first
// blank after them; empty items are skipped. A 65th directory is a user
// error; the directories before it stay.
void InstallSrcSearchPath(const char *list);
// Appends one directory (empty or missing: ignored); the records' copies
// are not refreshed.
void AddDir(const char *name);
// Frees the directories and clears the copies of every process record
// (they point at the freed strings).
void ResetSrcSearchPath(void);
// Prints the search order, the working directory last.
void ListDir(void);

// Finds the file named in name (a buffer of size bytes) along the search
// path and opens it with mode. Found: the path found replaces the name (cut
// to the buffer) and the stream is returned. Otherwise null, with the reason
// in vsbFilename.
FILE *FpFSb(char *name, size_t size, const char *mode);

// Makes module and file current and opens and indexes its source (a null
// name: the module's selected or own file). 1 when the source is open.
int OpenIfdSource(SymModule *module, const char *name);
// Makes a function current at its first body line, its source opened with
// fOpen, else only made current; adr (when given and inside the function)
// picks the module and file. Returns pd.
SymProcedure *OpenIpd(SymProcedure *pd, int fOpen, const ADRT *adr);

// The text of a line of the current source file into buf (size bytes);
// a text in parentheses when it cannot be read. Returns line.
long GetSrcLine(long line, char *buf, int size);
// Lines of the module's indexed file; 0 for none.
int32_t NumLines(const SymModule *module);
// Prints count lines from first: with numbers "%3ld:", with addresses
// "(address):", then a tab and the line; to the source window instead when
// toWindow is set. The last line handled becomes the current line.
void PrintLine(long first, int16_t count, int16_t numbers, int16_t addresses, int16_t toWindow);
// Reads the line at fp's position into buf (size bytes). A line too long
// for it is cut, its last character made a newline, and the rest of it
// skipped, so that the next read starts at the next line. 0 at the end or
// on an error.
int ReadSrcLine(FILE *fp, char *buf, int size);
// Index of the first position of text at which pattern begins (under the
// search-case mode); -1 when none.
int16_t IFSbSb(const char *text, const char *pattern);
