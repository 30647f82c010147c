// The register and memory initialisation window: the plain settings of a
// target configuration file and the registers and memory words the target
// is initialised with at reset ("initreg<n>" and "initregmax"), edited in a
// table and stored back as target-configuration settings and, when the user
// agrees, into the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"

enum { INITREG_RID = 528, INITREG_MAX = 1024, INITREG_NAME_MAX = 31 };

struct InitregEntry {
    std::string name;  // a register name or a memory address expression
    uint32_t value = 0;
    uint8_t changed = 0;  // the value was edited in the window
};

// A line of the target configuration file: a setting line keeps its name
// (the text is then the name and ":") and the value the system has for it.
struct InitregLine {
    std::string text;
    bool setting = false;
    std::string name, value;
};

// Opens the window modally on the file; answers the window (as a long) when
// its closing acceptance applied changed plain settings, else 0.
long invoke_win528(void *file);
long win_528_eh(WINDOW win, EVENT *ev);
// Creates the window without waiting for it to close (the modal loop is the
// caller's).
WINDOW initreg_open(const char *file);

// The kept lines of the file: "initreg" lines dropped, setting lines named.
std::vector<InitregLine> initreg_read_file(const char *path);
// The initialisations as the settings hold them.
std::vector<InitregEntry> initreg_load(void);
// The file's text: the kept lines, the initialisations, "initregmax" last.
std::string initreg_file_text(const std::vector<InitregLine> &lines, const std::vector<InitregEntry> &entries);
// Writes the text to path through a temporary file in the same folder;
// false (errno set) when it could not be written, the old file then stays.
bool initreg_write_file(const char *path, const std::string &text);
// A table row's text.
std::string initreg_row_text(const InitregEntry &entry);

// The open window's state, for tests.
const std::vector<InitregEntry> &initreg_entries(void);
const std::vector<InitregLine> &initreg_lines(void);
bool initreg_applied(void);
