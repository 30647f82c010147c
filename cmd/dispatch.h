// Command dispatcher: FDoCommand runs one command line, command by command,
// and hands each admitted command word to its family's handler by the
// word's first character.
//
// FDoCommand, vcmdDef, vsbCmd and vsbCmdStart are declared in cmd/cmd.h.
#pragma once

#include <cstdint>

struct SER;

// What a family's handler gets of the command and may set for the loop.
struct CmdArgs {
    int16_t fCount;      // the command began with a count prefix
    int32_t count;       // its value
    char c[4];           // the first four characters of the word (vsbTok)
    SER *seCount;        // the count expression's record
    SER *seSecond;       // for commands that read another expression
    int16_t result;      // FDoCommand's result (2: leave assertion mode)
    int fSkipCommonEnd;  // no breakpoint withdrawal after this command
    int fEndLine;        // the rest of the line is not executed
};

typedef void (*CmdGroupFn)(CmdArgs *cmd);

// One row per first character of the command words: the family's handler.
// The table ends with a row whose character is 0.
struct CmdGroup {
    char c0;
    CmdGroupFn fn;
};
extern const CmdGroup vrgCmdGroup[];

// Words whose family shares its first character with words built apart
// (a family is often built a few words at a time): a row here takes the
// whole word before its character's row is asked. The table ends with a
// row whose word is null.
struct CmdWord {
    const char *word;
    CmdGroupFn fn;
};
extern const CmdWord vrgCmdWord[];

// Handler of what reaches a group that handles no such word: the word and
// its arguments (up to the command's end) do nothing.
void CmdUnhandledWord(CmdArgs *cmd);
// "q": quit (with a question, "s" saving the desktop, "y" saving nothing).
void CmdQuit(CmdArgs *cmd);
// "I": the debugger's state.
void CmdShowState(CmdArgs *cmd);

// Interpreter state kept between lines.
extern char vcmdDefStr[4];    // the last step command: "s", "si", "S" or "Si"
extern int16_t vdLineStep;    // amount of the last line move
extern int16_t vfHexLines;    // "P": code addresses in hexadecimal
extern char vchSearch;        // '/' or '?'
extern char vsbSearch[256];   // the last search text
extern int vcSecPause;        // seconds to wait before each command
// The length of the current command's count expression text, which begins
// at vsbCmdStart (cmd/cmd.h).
extern int16_t vcchCountText;
