// Value display: a value record printed in a display format.
//
// Display formats (format.cpp): the format record, its letters and widths,
// the default format of a value, stepping from one block of items to the
// next and the character rule of every printer of target characters. The
// value printer (display.cpp) prints items in a format; the type and
// aggregate printers (typeprint.cpp) print declarations, aggregates with
// their members and enumerators.
#pragma once

#include <cstdint>
#include <cstdio>

#include "target/adr.h"

struct SER;
struct SymRecord;
struct SymProcedure;

// A display format: format code, width of one item in memory units (-1: the
// value's type; the 'a' format keeps a negative length here) and the number
// of items.
struct DisplayMode {
    int32_t format;
    int32_t width;
    int16_t count;
};

// Format codes. 9, 20, 24, 25 and 27 are never made by a letter.
enum DisplayFormat : int32_t {
    dfNone = 0,
    dfDecimal = 1,
    dfUnsigned = 2,
    dfOctal = 3,
    dfHex = 4,
    dfFixed = 5,
    dfExponent = 6,
    dfGeneral = 7,
    dfChar = 8,
    dfString = 10,
    dfCharArray = 11,
    dfSymbolic = 12,
    dfAddress = 13,
    dfAggregate = 14,
    dfType = 15,
    dfEnum = 16,
    dfSourcePosition = 17,
    dfInstruction = 18,
    dfMixed = 19,
    dfFract = 21,
    dfBinary = 22,
    dfPacked = 23,
    dfAccum = 26,
};

// The print commands' current display format.
extern DisplayMode *vmode;

// Default format codes of signed, unsigned, floating and char values, and
// whether char pointers and arrays stay addresses even when deep display is
// asked for.
extern int32_t viIntDf, viUintDf, viFltDf, viCharDf;
extern int32_t vfNoShowASCII;

// Reads a format text from the command's token stream into *mode; answers
// the code of the token after it.
int GetMode(DisplayMode *mode);
// Sets the whole record from a format text (x, c10, ...) and a count.
DisplayMode *SetMode(DisplayMode *mode, const char *format, int count);
// Sets format and width only.
DisplayMode *fmt_get_display_radix_width(DisplayMode *mode, const char *format);
// Format code of a letter; any other letter is the user error
// "Unknown display mode".
int DfFChar(int letter);
// Width in memory units that a format text (letter included) asks for.
int WidthFSbFmt(const char *format);
// Default format code of a value; deep asks for strings and aggregate dumps.
int DfFSe(SER *se, int16_t deep);
// Moves the value's address by n blocks of mode->count items.
SER *IncFSeMode(SER *se, DisplayMode *mode, int n);

// The character rule: the byte itself when printable, ^X for a control
// character, \xNN otherwise. out receives at most 4 characters and a NUL.
char *SbFAsciiChar(char out[5], int c);
void PrintAscii(int c);
void fputc_ascii(int c, FILE *stream);
// The string and a newline.
void fputs_ascii(const char *s, FILE *stream);
void fwrite_ascii(const void *p, size_t size, int n, FILE *stream);
// Prints up to n characters of target memory from a (at the first NUL when
// fStop is set, which is not printed); answers how many were printed.
int PrintAsciiFAdr(ADRT a, int16_t n, int16_t fStop);
// Copies a string of at most n bytes from target memory into buf (n + 1
// bytes), NUL-terminated; answers the bytes copied, its NUL included when
// one was met.
int GetStr(ADRT a, char *buf, int16_t n);

// Prints the record in the display mode (null: its default format): its
// name when fName is set, its value (fValue set) or only its address, and
// with fLayout aggregates one item per line.
void DisplaySe(SER *se, const DisplayMode *mode, int fName, int fValue, int fLayout);

// Type and aggregate printing. vcNest (expr/parser.h) is the nesting depth;
// each level indents by four blanks.
extern int vcNest;
// The declaration of the value's type in C, without ";" or newline.
void PxSe(SER *se, int16_t deep, int depth);
// The aggregate from its header to its closing brace, with member values
// (fValues) or member declarations.
void PxStruct(SER *se, int16_t fValues, int16_t deep, int depth);
// The enumerator that names the value.
void PxEnum(SER *se);
// Pointer-qualifier text of a level under the current scheme (null: none).
SER *GetPtrQualStr(SER *se, int16_t level, const char **out);
void PxProc(SymProcedure *pd, int depth);
void PxProcNamed(const char *name, SymRecord *fn, int depth);
void printMemberIndentation(int n);
void PxMember(SER *aggregate, SymRecord *member, void *context);
int PxParamName(SymRecord *param, void *first);
int PxParamDecl(SymRecord *param, void *depth);
