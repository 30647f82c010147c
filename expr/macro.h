// User-defined macros: named command texts with numbered parameters $1,
// $2, ..., the expansion of a command line, and the macro file the save
// command writes. This module owns the macro table and its sorted list.
#pragma once

#include <cstdint>

struct NTEntry;

// One macro. The first two fields are the name table's entry head.
struct UDFRec {
    char *name;      // heap text, the key
    NTEntry *chain;  // name table chaining word
    int16_t maxArg;  // highest parameter number in the body; 0 none
    char *body;      // heap text
    UDFRec *next;    // next macro in name order
};

// Size of the expansion buffers; a pass's output holds at most 4095
// characters and the terminator.
enum { UDF_CB_EXPANSION = 4096 };

// Creates the macro table (idempotent).
void InitUDF(void);
// Defines name as body (both copied); an existing macro is redefined in
// place with "Redefining macro: %s\n".
void InsertUDF(const char *name, const char *body);
// Removes a macro; "Unknown macro \"%s\"" when there is none.
void DeleteUDF(const char *name);
void DeleteAllUDF(void);
// Prints the body and a newline; unknown name as for DeleteUDF.
void PrintUDFBody(const char *name);
// Lists the macros in name order: the name padded to 16 columns, a blank,
// the body.
void PrintUDFNames(void);
// Writes every macro as a "set" command line; the file reads back to the
// same macros.
void SaveAllUDF(const char *path);
// Prints the text from *position and a newline; *position moves to its end.
void EchoUDF(const char **position);
// The first macro of the name-ordered list; null when none.
UDFRec *GetUDFList(void);

// Expands the macros of src into dst (UDF_CB_EXPANSION bytes); dst. Errors
// unwind with "Macro expansion error: ..." and leave the macros unchanged.
char *UDFSbFCmdSb(const char *src, char *dst);

// Built-in macros taking one quoted text argument. An expander appends its
// replacement through the append function and answers nonzero on success.
typedef void (*UDFAppendFn)(const char *text);
typedef int (*UDFExpanderFn)(const char *argument, UDFAppendFn append);
// Appends text to the output of the expansion pass that runs;
// "Macro expansion error: expansion too large" when it does not fit.
void AppendExpansion(const char *text);
