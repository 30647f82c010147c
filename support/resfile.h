// The settings files: "qpk.ini", which holds every saved setting between
// runs, and target configuration files, which describe one target connection
// and may carry script lines. Both use lines of the form
//     name: value          (blanks around the ':' skipped)
//     name: "value"        (the value ends before the line's last '"')
//     ! comment
//     !>script line        (collected from target configuration files only)
// "qpk.ini" is written in the start-up directory, in strcmp order of the
// names, without the names that begin with "#".
#pragma once

#include <cstddef>
#include <cstdio>

enum ResLineKind { RES_LINE_IGNORED, RES_LINE_SETTING, RES_LINE_SCRIPT };

// One classified line. For a setting, name and value point into the line
// (name_len and value_len bytes, not terminated); for a script line, value
// is the text after "!>" with its line end.
struct ResLine {
    ResLineKind kind;
    const char *name;
    size_t name_len;
    const char *value;
    size_t value_len;
};

// Classifies line (a C string, normally ending in its line feed). Script
// lines are recognised only when scripts is non-zero; otherwise they are
// comments.
ResLine res_parse_line(const char *line, int scripts);

// Reads "qpk.ini" (in the start-up directory when flag is non-zero), then
// the target configuration file it names. Returns flag.
int ReadRes(int flag);
// Writes "qpk.ini" in the start-up directory when the store is marked
// changed, then clears the mark. The file is replaced as a whole: written
// beside it (beside the file a symbolic link "qpk.ini" leads to) under a
// temporary name and renamed over it only when every write succeeded; a
// device or pipe is written into instead. A failure leaves the old file as
// it was and the mark set, shows "Unable to write out configuration
// resources: " and the system's reason in an error box, and returns 0;
// else 1.
int WriteRes(void);
// Makes path the current target configuration file and reads it; cpu non-zero
// applies its "cpu_type". 0 when the file cannot be opened, else 1 (also for
// a missing or empty path).
int ReadAndInterpretTargetConfigResourceFile(const char *path, int cpu);
// 1 when a line of the file at path gives name; its value is then copied
// into buffer (at most size - 1 characters, terminated). 0 otherwise.
int GrepResourceFromFile(const char *name, const char *path, char *buffer, int size);
FILE *fopenRsrcs(const char *path, const char *mode);

