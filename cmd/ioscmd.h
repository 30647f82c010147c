// The I/O stream commands: the target program's FIO streams opened on host
// files or terminals, closed, rewound, read into and written from target
// memory (text, binary or hexadecimal), and values read and printed by a
// format. Also the file-system simulation's redirection commands "FSS",
// "FSS_stdio_open" and "FSS_stdio_close".
//
// Every failure of an argument is a user error that abandons the line;
// the transfers of "ios_read" and "ios_readf" report their own failures and
// let the line go on.
#pragma once

#include <cstdint>

#include "target/adr.h"

struct CmdArgs;
struct SER;

enum {
    IOS_MAX_STREAM = 1023,   // highest stream number of a command
    IOS_CHUNK = 4096,        // characters per read of "ios_read"
    IOS_WRITEF_BYTES = 2048, // formatted output of one "ios_writef"
};

// --- Argument readers (at vsbCmd) ---------------------------------------------

// A stream number expression up to a character of delims, or a quoted host
// file name (its FIO stream, opened when none has it).
int IosStreamArg(const char *delims);
// ", address": the address a "(int *)" cast of the text points at.
ADRT IosAddressArg(void);
// ", count": the number of memory units.
int32_t IosCountArg(void);
// [", mode"]: 1 for hexadecimal ("x" or "X"), 0 without a mode.
int IosModeArg(void);
// ", \"format\"" into buf (capacity bytes).
void IosFormatArg(char *buf, int capacity);
// Stream flags of an "ios_open" mode text: 0 with *flags set, -1 for a mode
// not beginning with "a", "r" or "w".
int OpenFlagsFMode(const char *mode, int *flags);

// --- Transfers ------------------------------------------------------------------

// Without the GUI there is no terminal window to type into: a read of the
// stream that would wait for one is refused at once with a user error
// instead of waiting until Ctrl-C. With the GUI it does nothing.
void IosRefuseTerminalInput(int stream);
// Likewise a write whose bytes would go to a terminal window alone, which
// nobody would see.
void IosRefuseTerminalOutput(int stream);

// count units at adr from the stream (fHex: two digits a byte); the units of
// the last chunk, -1 after a failure (reported, not raised).
int IosReadToMemory(int stream, ADRT adr, int32_t count, int fHex);
// count units at adr to the stream; characters written (halved in
// hexadecimal mode, in units for a binary stream), -1 on failure.
int IosWriteFromMemory(int stream, ADRT adr, int32_t count, int fHex);
// Reads values by format from the stream into the arguments' targets;
// failures are reported and end the scan, not the line.
void IosScanFormat(int stream, const char *format, char **argv, int argc);
// Prints the arguments by format to the stream.
void IosPrintFormat(int stream, const char *format, char **argv, int argc);

// The checked value text of one "ios_readf" conversion (c, d, f, s or x) as
// a constant record; 0 when the text is not a value of that conversion.
// A string is placed in the program's temporary buffer (a loaded program
// is needed for it).
int IosValueSe(int conversion, const char *value, SER *out);
// Where "ios_readf" sends each checked value: the argument text as given,
// the conversion letter and the value text. The default assigns it to the
// object the argument names.
typedef void (*IosStoreFn)(const char *argument, int conversion, const char *value);
extern IosStoreFn vIosReadfStore;
void IosStoreValue(const char *argument, int conversion, const char *value);

// --- Commands --------------------------------------------------------------------

void IosReadCmd(int16_t fCount);
void IosWriteCmd(int16_t fCount);
void IosReadfCmd(int16_t fCount);
void IosWritefCmd(int16_t fCount);
void IosRewindCmd(int16_t fCount);
void IosOpenCmd(int16_t fCount);
void IosWopenCmd(int16_t fCount);
void IosCloseCmd(int16_t fCount);

void FssStdioOpenCmd(void);
void FssStdioCloseOne(void);
void FssStdioCloseCmd(void);
void FssCmd(void);

// Dispatcher rows.
void CmdIosOpen(CmdArgs *cmd);
void CmdIosWopen(CmdArgs *cmd);
void CmdIosClose(CmdArgs *cmd);
void CmdIosRead(CmdArgs *cmd);
void CmdIosReadf(CmdArgs *cmd);
void CmdIosRewind(CmdArgs *cmd);
void CmdIosWrite(CmdArgs *cmd);
void CmdIosWritef(CmdArgs *cmd);
void CmdFss(CmdArgs *cmd);
void CmdFssStdioOpen(CmdArgs *cmd);
void CmdFssStdioClose(CmdArgs *cmd);
