// Symbol-and-value record `SER` and the basic types.
//
// Every operand and result of the expression language is an SER: a symbol,
// a register, a special or debugger variable, a literal, a cast type or the
// value of a sub-expression. It carries the object's identity and location,
// its C-like type (a basic type plus up to six levels of pointer, function
// or array) and its value. This module defines the record, the basic-type
// numbers with their names and classes, the classification rules, and the
// ready-made basic-type records (`vseInt`, `vseCnUInt`, ...) that the
// operators and conversions take as type arguments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "target/nht.h"
#include "record/symrec.h"
#include "target/target.h"

// Type word: basic type in bits 26-31, qualifier levels, constant flag.
typedef uint32_t TyWord;

enum BasicType {
    btNil = 0,
    btAdr = 1,
    btChar = 2,
    btUChar = 3,
    btShort = 4,
    btUShort = 5,
    btInt = 6,
    btUInt = 7,
    btLong = 8,
    btULong = 9,
    btFloat = 10,
    btDouble = 11,
    btStruct = 12,
    btUnion = 13,
    btEnum = 14,
    btTypedef = 15,
    btHuge = 16,
    btHwFpDouble = 17,
    btBit = 18,
    btFract = 19,
    btLongFract = 20,
    btShortFract = 21,
    btPackedBytes = 22,
    btUPackedBytes = 23,
    btPackedHalfWords = 24,
    btUPackedHalfWords = 25,
    btNht = 26,
    btLongLong = 27,
    btULongLong = 28,
    btLongDouble = 29,
    btClass = 30,
    btFastFloat = 31,
    btFastDouble = 32,
    btAccum = 33,
    btMax = 34,
};

// Symbol types (symbol word bits 26-31).
enum SymType {
    stNil = 0,
    stGSep = 1,
    stSeparate = 2,
    stParam = 3,
    stLocal = 4,
    stLabel = 5,
    stProc = 6,
    stBlock = 7,
    stEnd = 8,
    stMember = 9,
    stTypedef = 10,
    stFile = 11,
    stGGRel = 12,
    stForward = 13,
    stGroupRel = 14,
    stEMember = 15,
    stStatic = 17,
    stUnresolved = 60,  // a name nobody has looked up yet
    stLiteral = 61,     // a literal as the parser builds it
    stExprValue = 62,   // a computed value
    stParenDecl = 63,   // a parenthesised abstract declarator in a cast
};

// Location kinds (symbol word bits 22-25).
enum LocKind {
    lkNil = 0,
    lkText = 1,
    lkData = 2,
    lkBss = 3,
    lkRegister = 4,
    lkAbs = 5,
    lkUndefined = 6,
    lkZrnLocal = 7,
    lkBits = 8,
    lkZrnSystem = 9,
    lkRegImage = 10,
    lkInfo = 11,
    lkUserStruct = 12,
    lkStack = 13,
};

// Type qualifiers of a level.
enum TypeQual {
    tqNil = 0,
    tqPtr = 1,
    tqProc = 2,
    tqArray = 3,
};

// Type word 0 flags.
const TyWord tyCirc = UINT32_C(1) << 25;     // _circ pointer of level 0 (double width under scheme 4)
const TyWord tyConst = UINT32_C(1) << 12;    // value held, no fetch, not assignable
const TyWord tyRelease = UINT32_C(1) << 11;  // a store clears this and the constant flag
// Symbol word flags.
const uint32_t symLifetime = UINT32_C(1) << 20;  // symbol tables only: address word is a lifetime list
const uint32_t symCirc = UINT32_C(1) << 19;      // _circ object

struct SER {
    const char *name;      // owned elsewhere; null for unnamed results
    ADRT adr;              // address word, register number, frame offset, ...; -1 none
    uint32_t sym;          // symbol type and location kind
    uint32_t aux;          // index of the type description in the aux array
    TyWord ty[2];          // type words 0 and 1
    SymRecord *tyRef;      // tag or typedef symbol named by the basic type
    SymRecord *tydefRef;   // typedef through which the type was reached
    Nht val;               // value, or an address word in its first word
    int32_t cbitField;     // bit-field width (read as 16-bit signed)
    int32_t ibitOffset;    // bit-field offset
    uint32_t rgBound[4];   // element count minus one, per array level
};

// A symbol entry is copied into the first four fields unchanged.
static_assert(offsetof(SER, name) == offsetof(SymRecord, name));
static_assert(offsetof(SER, adr) == offsetof(SymRecord, value));
static_assert(offsetof(SER, sym) == offsetof(SymRecord, type));
static_assert(offsetof(SER, aux) == offsetof(SymRecord, aux));

// Fields of the symbol and type words.
inline int SymTypeFSe(const SER *se) { return (int)(se->sym >> 26); }
inline int LocKindFSe(const SER *se) { return (int)((se->sym >> 22) & 0xF); }
inline void SetSymTypeSe(SER *se, int st) { se->sym = (se->sym & ~(UINT32_C(0x3F) << 26)) | ((uint32_t)st & 0x3F) << 26; }
inline void SetLocKindSe(SER *se, int lk) { se->sym = (se->sym & ~(UINT32_C(0xF) << 22)) | ((uint32_t)lk & 0xF) << 22; }
inline unsigned BasicTypeFSe(const SER *se) { return se->ty[0] >> 26; }
inline void SetBasicTypeSe(SER *se, unsigned bt) { se->ty[0] = (se->ty[0] & ~(UINT32_C(0x3F) << 26)) | (bt & 0x3F) << 26; }
inline int IsConstSe(const SER *se) { return (se->ty[0] & tyConst) != 0; }

// The address word an address-valued record holds in its value's first word.
inline ADRT AdrFValueSe(const SER *se) { return (ADRT)se->val.fSigned; }
inline void SetValueAdrSe(SER *se, ADRT a) { se->val.fSigned = (int32_t)a; }

// The basic-type entries, rebuilt by InitSe from the CPU target record.
extern SER *vseInit;
extern SER *vseAdr, *vseCodeAdr, *vseDataAdr, *vseCnAdr;
extern SER *vseChar, *vseCnChar, *vseUChar, *vseCnUChar;
extern SER *vseShort, *vseCnShort, *vseUShort, *vseCnUShort;
extern SER *vseInt, *vseCnInt, *vseUInt, *vseCnUInt;
extern SER *vseLong, *vseCnLong, *vseULong, *vseCnULong;
extern SER *vseLongLong, *vseCnLongLong, *vseULongLong, *vseCnULongLong;
extern SER *vseFloat, *vseCnFloat, *vseDouble, *vseCnDouble;
extern SER *vseLongDouble, *vseCnLongDouble;
extern SER *vseNht, *vseCnNht, *vseCnUnsignedNht;
extern SER *vseShortFract, *vseCnShortFract, *vseFract, *vseCnFract;
extern SER *vseLongFract, *vseCnLongFract;
extern SER *vsePackedBytes, *vseCnPackedBytes, *vseUPackedBytes, *vseCnUPackedBytes;
extern SER *vsePackedHalfWords, *vseCnPackedHalfWords;
extern SER *vseUPackedHalfWords, *vseCnUPackedHalfWords;
extern SER *vsePagNearAdr, *vsePagNearCnAdr, *vsePagLongAdr, *vsePagLongCnAdr;

// Builds the template and every basic-type entry; returns 512.
int InitSe();

// Classification of basic types.
const char *SbFBt(int bt);
int BtClassFBt(unsigned bt);
int ArithKindFBt(unsigned bt);
int IsIntegralBt(unsigned bt);
int IsNhtFBt(unsigned bt);
// Stores the signedness of a basic type in *pfSigned (left alone for Nht
// and numbers above btMax); a user error for void, typedef, huge and btMax.
void NhtSignFBt(int *pfSigned, unsigned bt);
Nht FullNhtFBt(Nht value, unsigned bt);
Nht FullNhtFSe(Nht value, const SER *se);
int FScalarSe(const SER *se);
int fFValueIsNht(const SER *se);
int fFValueIsAdr(const SER *se);
// dst takes the type of src and keeps its own identity and value part.
SER *CopyTy(SER *dst, const SER *src);
unsigned UnsignedBtFEnumSe(const SER *se, unsigned bt);

// Value records of the wide-integer type holding a 32-bit number.
SER NhtSerFInt32(int32_t v);
SER NhtSerFUInt32(uint32_t v);

// Small helpers.
inline long Min(long a, long b) { return a < b ? a : b; }
inline long Max(long a, long b) { return a > b ? a : b; }
// a rounded up to a multiple of b (a itself for b below 1).
long LongRound(long a, long b);
void ZeroBlock(void *buf, size_t n);
// d times 2^n (n > 0) or divided by 2^-n (n < 0).
double ShiftDouble(double d, int n);

