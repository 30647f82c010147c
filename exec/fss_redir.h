// The command line's redirection of the file-system simulation's standard
// streams: up to eight host files, each shared by the target stream numbers
// (0 to 31) that map to it, and the end of a stream layer redirection.
//
// The file-system simulation asks is_redirected and then moves the bytes
// with redirected_read_from_file and redirected_write_to_file (exec/fss.h).
#pragma once

#include <cstdio>

enum { FSS_FILE_SLOTS = 8, FSS_REDIRECT_STREAMS = 32 };

struct FssFile {
    FILE *fp;  // null: the slot is free
    int cRef;  // stream numbers mapped to it
};

// First free slot 1..8, 0 when all are in use.
int FssFreeFileSlot(void);
// The slot of that number (1..8), null for any other.
FssFile *FssFileSlot(int slot);
// Drops one reference; the last one closes the file and frees the slot.
void FssReleaseFile(int slot);
// Maps stream (0..31) to slot, releasing the slot it mapped to before.
void FssRedirectStream(int stream, int slot);
// Removes the mapping of stream (0..31), releasing its slot.
void FssUnredirectStream(int stream);
// The slot stream maps to, 0 when none (or out of range).
int FssRedirectSlot(int stream);
// Clears every mapping and closes every file.
void close_FSS_redirected_files(void);

// Opens the host file of "FSS_stdio_open": with a root directory (may be
// null or empty: the name as given) the name loses one leading '/' or '\'
// and is resolved beneath the root, never leaving it. Null with errno.
FILE *FssOpenHostFile(const char *root, const char *name, const char *mode);

// Ends one direction (0 input, 1 output) of a stream's redirection in the
// stream layer and closes the host descriptor behind it; a failed close is
// the user error "Cannot close redirected file for %s stream %d.".
void IosCloseRedirection(int stream, int kind, int direction);
