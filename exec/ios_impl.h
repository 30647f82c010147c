// What the stream modules (administration, transfer, terminal mapping)
// share among themselves and nobody else uses.
#pragma once

#include "exec/ios.h"

// Stream numbers of a kind stop here: a number the target program chose
// beyond it gets no record (as when memory runs out), so a wild number
// cannot make the table take gigabytes.
enum { IOS_MAX_STREAMS = 1 << 16 };

// The record of n, or null (bad kind, bad number, empty slot).
ios_stream_t *ios_record(int n, int kind);
// The record of n when it is in use, else null.
ios_stream_t *ios_open_record(int n, int kind);
// The record of n, created (not in use) when missing; null on failure.
ios_stream_t *ios_record_create(int n, int kind);
// Sets up stream n in use (see the administration); null on failure.
ios_stream_t *ios_stream_setup(int n, int kind, const char *terminal, const char *file, int fd,
                               int flags);
// Opens a host file for a stream of the kind (stream flags, FSS names
// confined beneath the root), permissions 0600; -1 and errno on failure.
int ios_host_open(int kind, const char *path, int flags);
// The host's open flags for stream flags.
int ios_host_open_flags(int flags);
// Tells the open terminal window of that name that its streams changed.
void ios_notify_terminal(const char *name);
// Number of slots of the kind's table (0 for a bad kind).
int ios_table_length(int kind);
