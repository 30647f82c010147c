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

// Codes of the keywords and of the operators the parser names.
enum : TkCode {
    tkNot = 258, tkHash = 260, tkPercent = 262, tkAmp = 263, tkLParen = 265, tkRParen = 266,
    tkStar = 267, tkPlus = 268, tkComma = 269, tkMinus = 270, tkDot = 271, tkSlash = 272,
    tkColon = 273, tkSemicolon = 274, tkLT = 275, tkAssign = 276, tkGT = 277, tkQuestion = 278,
    tkLBracket = 280, tkRBracket = 282, tkCaret = 283, tkBar = 286, tkTilde = 288,
    tkAddAssign = 289, tkSubAssign = 290, tkMulAssign = 291, tkDivAssign = 292, tkModAssign = 293,
    tkXorAssign = 294, tkAndAssign = 295, tkOrAssign = 296, tkShlAssign = 297, tkShrAssign = 298,
    tkAndAnd = 299, tkOrOr = 300, tkLE = 301, tkGE = 302, tkEQ = 303, tkNE = 304, tkShl = 305,
    tkShr = 306, tkArrow = 307, tkDiv = 308,
    tkSizeof = 316, tkIn = 317, tkArg = 318, tkInc = 319, tkDec = 320,
    tkUnsigned = 322, tkCharKw = 323, tkShortKw = 324, tkIntKw = 325, tkLongKw = 326,
    tkFloatKw = 327, tkDoubleKw = 328, tkStructKw = 329, tkUnionKw = 330, tkEnumKw = 331,
    tkPower = 332, tkSigned = 335, tkFractKw = 341, tkClassKw = 345, tkScope = 346,
};

// A keyword row; the tables are searched in row order.
struct TkKeyword {
    const char *name;
    TkCode code;
    uint16_t flags;
};
extern const TkKeyword vrgKwZrn[2];
extern const TkKeyword vrgKwC[14];
extern const TkKeyword vrgKwPas[5];
extern const TkKeyword vrgKwFor[11];

// Source language of the keywords and operator spellings, fixed at start-up.
enum { lcC = 1, lcPascal = 2, lcFortran = 3 };
extern int16_t vlc;
extern int16_t vlcDefault;

// Read position in the command text being executed, which the scanner
// reads and the interpreter points at each line; the commands left there
// run next.
extern const char *vsbCmd;
// Scanner state of the command being executed: the current token's code,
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

// 1 when text is a name in the tokenizer's sense (0 for an empty text).
int tk_valid_C_identifier(const char *text);
int isodigit(int ch);
int FTkIdentStart(int ch);
int FTkIdentChar(int ch);
// Decodes one character of a string or character constant at *cursor
// (caret letters, backslash escapes) and moves *cursor past it.
int ChFEscape(const char **cursor);
