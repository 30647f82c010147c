// Command-language tokenizer: one scanner for command words, options,
// separators and the tokens of expressions.
#pragma once
#include <cstdint>

struct SER;

typedef uint16_t TkCode;

enum : TkCode {
    tkEnd = 257,
    tkNumber = 309,
    tkName = 310,
    tkString = 311,
    tkChar = 312,
    tkFloat = 313,
    tkOther = 333,
    tkMemSpace = 339,
};

// Scanner state of the command being executed (vsbCmd, its read position,
// is declared with the interpreter in cmd/cmd.h): the current token's code,
// text (257 bytes) and length, and the look-ahead token.
extern TkCode vtk;
extern char vsbTok[257];
extern int16_t vcbTok;
extern TkCode vtkPeek;
extern char vsbTokPeek[257];
extern int16_t vcbPeek;

// Value and type of the last numeric literal scanned.
extern SER yylval;

// Scans one token from *cursor (advanced past it) into text (capacity size);
// *length gets the text's length. Errors unwind as user errors.
TkCode TkFStr(const char **cursor, char *text, int size, int16_t *length);
// The next token of vsbCmd into vtk/vsbTok/vcbTok.
TkCode TkNext(void);
// The token after the current one, without moving vsbCmd.
TkCode TkPeek(void);
