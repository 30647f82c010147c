// The target program's numbered I/O streams: three kinds (FIO the command
// language's file I/O, FSS the file-system simulation, DIO the instrument's
// application I/O), each with its own table of stream numbers. A stream
// ends in a terminal window, a host file or both, and may be redirected to
// another stream of its kind or to a host file descriptor.
//
// Operations on one stream take the stream number first and the kind
// second. A kind outside 0 to 2 or a negative number finds no record:
// getters answer their "none" value, setters do nothing. Failures return -1
// with the host errno (9 for a stream that is not open) in an error out.
#pragma once

enum ios_type_t { IOS_FIO = 0, IOS_FSS = 1, IOS_DIO = 2 };

// ---- directories of the target's file system -------------------------------

// The module's texts (not copies; null when unset).
const char *ios_get_root_directory(void);
const char *ios_get_reset_directory(void);
const char *ios_get_current_working_directory(void);
// Replace the text by a copy (null clears); return the argument.
const char *ios_set_root_directory(const char *dir);
const char *ios_set_reset_directory(const char *dir);
const char *ios_set_current_working_directory(const char *dir);
int ios_get_root_drive(void);
void ios_set_root_drive(int drive);
