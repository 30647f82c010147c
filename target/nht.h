// Wide integers: `Nht`, the value cell of the expression language.
//
// One integer of 1 to 64 bits with a signedness flag and a status that says
// whether the value could be obtained at all. The 8 value bytes are
// big-endian; only the low `ucSize` bits count. This module holds the record,
// its conversions to and from 32-bit numbers, host doubles and MUFOM values,
// and its text form in decimal, octal, hexadecimal and binary.
#pragma once

#include <cstdint>

struct ExpValue;

struct Nht {
    int32_t fSigned;   // nonzero: two's complement signed
    uint8_t ucSize;    // width in bits, 1 to 64
    int32_t status;    // NhtStatus; 0 when the value is defined
    uint8_t value[8];  // big-endian, right-aligned
};
static_assert(sizeof(Nht) == 20, "Nht is the 20-byte wide integer");

// Status codes; of two statuses the larger is the more severe.
enum NhtStatus {
    nhtDefined = 0,
    nhtFloating = 1,
    nhtUninitialized = 2,
    nhtUnknown = 3,
    nhtReadOnly = 4,
    nhtWriteOnly = 5,
    nhtNoMemory = 6,
};

// Construction and 32-bit conversion. Readers extend narrow values from
// `ucSize` by the signed flag; wider ones are truncated to their low 32 bits.
Nht NhtFInt32(int32_t v);
Nht NhtFUInt32(uint32_t v);
int32_t Int32FNht(Nht n);
uint32_t UInt32FNht(Nht n);
Nht UndefinedNht();
int NhtValueIsUndefined(const Nht *n);
void SplitNht64Into32bits(Nht src, Nht *low, Nht *high);
void CombineNht32Into64bits(Nht low, Nht high, Nht *out);

// Arithmetic on the record.
double DoubleFIntegerNht(Nht n);
int IsNegativeNht(Nht n);
int SignBitFNht(const Nht *n);
Nht *NegateNht(Nht *n);
int IsZeroNht(Nht n);
Nht *TruncateNht(Nht *n);
Nht *NhtSwapEndianess(Nht *n, int width);
// To and from the 8-byte MUFOM form: ExprFNht extends to 64 bits,
// NhtFExpr truncates to the destination's width and marks it defined.
ExpValue *ExprFNht(ExpValue *dst, const Nht *src);
Nht *NhtFExpr(Nht *dst, const ExpValue *src);

// Text out, into a caller's buffer of `len` characters (terminator included).
// The number writers return 0, or -1 when the text does not fit.
int SbDecFNht(char *buf, int len, Nht n);
int SbOctFNht(char *buf, unsigned len, Nht n);
int SbHexFNht(char *buf, int len, Nht n, int upper, int width);
char *SbBinaryFNht(char *buf, int len, Nht n);
// Status text for a display field of the given width (a constant string).
const char *StrFNhtStatus(int status, int width);

// Text in: digit strings already checked by the tokenizer; each gives a new
// unsigned, defined value keeping at most the low 64 bits.
Nht NhtFSbDec(char *digits);
Nht NhtFSbHex(const char *digits);
Nht NhtFSbOct(const char *digits);
Nht NhtFSbBinary(const char *digits);
// Halves the decimal digit string [first, end) in place; returns the remainder.
int HalveSbDec(char *first, char *end);
