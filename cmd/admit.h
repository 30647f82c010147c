// Command word admission: the table of every command word of the language
// with its admission flags, and the check the dispatcher makes on each word.
#pragma once

#include <cstdint>

// Admission flags of a row.
enum : uint16_t {
    CA_RUNNING = 1,  // refused while the target runs
    CA_GUI = 2,      // only through the GUI
    CA_SYMBOLS = 8,  // needs a loaded program
};
// Paging word of a row: the command's output is paged.
enum : uint16_t { CA_PAGED = 0x8000 };

struct CmdAdmission {
    const char *name;  // compared exactly; the last row's is ""
    uint16_t flags;
    uint16_t paging;
};

// The 153 command words in table order, then the row with the empty name.
enum { CMD_ADMISSION_ROWS = 153 };
extern const CmdAdmission vrgCmdAdmission[CMD_ADMISSION_ROWS + 1];

// Answers of CheckCmdWord.
enum {
    CW_NOT_A_COMMAND = 0,
    CW_ALLOWED = 1,
    CW_RUNNING = 2,
    CW_GUI_ONLY = 3,
    CW_NO_SYMBOLS = 5,
};

// Whether the current token (vtk, vsbTok) is a command word that may run
// now. A word written directly against an operator or parenthesis is the
// start of an expression (0). An allowed paged word switches paging on.
int CheckCmdWord(void);
