// Command argument readers: the services with which command routines read
// their arguments from the rest of the command line at vsbCmd, at character
// level or through the tokenizer, and the small checks they share.
//
// Readers copy an argument into the caller's buffer (capacity N admits N-1
// characters and the terminating NUL unless a reader says otherwise),
// advance vsbCmd past it and never write into the command text. A blank is a
// space or a tab. Every failure is a user error.
#pragma once

#include <cstdint>

#include "target/adr.h"

struct SER;

// Address of the lvalue the argument names (a number, a symbol or a pointer
// expression all name the address of a byte); *result holds the lvalue.
ADRT AdrFExpr(SER *result, const char *delims);
// The argument's value as a signed 32-bit integer.
int32_t CountFExpr(SER *result, const char *delims);
// The text up to a delimiter; a capacity of 1 or less gives "" unread.
char *SbFArgWord(char *buf, int capacity, const char *delims);
// The remaining tokens up to ";" (consumed) joined without separators,
// strings and characters back between their quotes.
char *SbFExprText(char *buf, int capacity);
// Start of the command list that follows (a braced block or the rest of
// the command), null when there is none; *length gets its length. vsbCmd is
// left on the closing brace or the ";" (or the end).
const char *EatCmdList(int16_t *length);
// End of the command starting at text: its ";" (outside strings and braces,
// not after a backslash) or the end; in block mode the position behind the
// "}" that closes the block.
const char *EndOfCmdList(const char *text, int inBlock);
// The rest of the command at *cursor up to ";" or "}" as free text, leading
// blanks skipped, at most maximum characters (buf holds maximum+1 bytes);
// *cursor moves behind it.
char *SbFRestOfCmd(char *buf, const char **cursor, int maximum);
// As SbFRestOfCmd, but a trailing " /x" option is left for the tokenizer.
char *SbFRestOfCmdWithOption(char *buf, const char **cursor, int maximum);
// Consumes tokens through the next ";".
void SkipToNextCmd(void);
void SkipBlanks(void);
void SkipToCmdEnd(void);
// Cuts the characters of set from the end of text; returns text.
char *StripTrailingChars(char *text, const char *set);
// 1 when ch is next (consumed); else 0, or with report "'%c' expected".
int FExpectChar(char ch, int report);
// A double-quoted argument (no escapes), blanks around it skipped.
char *SbFQuotedArg(char *buf, int capacity);
// The text between a pair of braces, inner braces and quoted strings kept.
char *SbFBracedArg(char *buf, int capacity);
// A quoted, braced or plain (up to "," or ";", trailing blanks cut) value;
// non-zero when it is not empty.
int SbFArgValue(char *buf, int capacity);
// An option "name" or "name=value" (blanks around "=" dropped); 0 when no
// name is there.
int SbFOptionArg(char *buf, int capacity);
// A buffer name "$name"; 1 when read. Otherwise 0, or with report "Failed to
// parse buffer name" with vsbCmd left where the name should have started.
int SbFBufferName(char *buf, int capacity, int report);
// "No count allowed" when the command line began with a count.
void NoCountAllowed(int16_t fCount);
// One value a window hands to the next command that takes it; taking it
// resets it to 0.
void SetExtraCommandArgument(int32_t value);
int32_t GetExtraCommandArgument(void);
