// Type qualifier levels and type sizes of SER records, and the placing of a
// member inside its aggregate.
//
// Level 0 is the constructor applied first to the basic type; levels are
// used without gaps. Sizes come from the CPU target record; the pointer
// representation follows the process record's pointer-qualifier scheme.
#pragma once

#include "value/se.h"

struct PRR;

// Qualifier of a level 0 to 5 (any other level is fatal).
int TqFSe(const SER *se, int level);
int PqFSe(const SER *se, int level);
// The qualifier of the highest used level (the outermost constructor); 0
// for an unqualified type.
int LastTqFSe(const SER *se);
// Stores tq (and the low 2 bits of pq) in the lowest unused level; a user
// error when all six levels are used.
SER *AddTq(SER *se, unsigned tq);
SER *AddTqPq(SER *se, unsigned tq, int pq);
// Clears the highest used level with its pointer qualifier (at level 0 also
// the double-width flag) and returns its qualifier; 0 and no change for an
// unqualified type.
int RemoveTq(SER *se);
// Adr when the level has any qualifier, else the basic type.
unsigned BtFSe(const SER *se, int level);
// 1 when the level is a pointer the scheme in force makes short.
int fShortPtrFSeIdx(const SER *se, int level);

// Size in bytes of a basic type on the target; a user error for aggregate,
// typedef and Nht basic types.
int CbFBt(unsigned bt);
// Size in bytes of a record's type on the target; 0 for a null record.
int CbFSe(const SER *se);
// Size in bits of the type seen at a level; -1 when the scheme gives none.
int CBitsFBtTqPq(const SER *se, int level);
// The same in bytes, rounded up (-1 when the scheme gives none).
int CbFBtTqPq(const SER *se, int level);
// CbFSe of the record taken as living in data memory.
int CbFBitfieldSe(const SER *se);
// CbFSe as the target stores the object (short pointers under scheme 2).
int CbOnTargetFSe(const SER *se);
// Size in memory units of the space the object lives in (at least 1 for a
// positive size); with flag set a value that is its address counts as one
// pointer.
int MauFSe(const SER *se, int flag);
// 1 when the value shown for the object is an address: a pointer, function
// or array at level 0, or a label.
int value_of_C_object_is_its_address(const SER *se);

// The pointer-qualifier scheme of prr with its bounds of valid memory
// qualifiers; a scheme other than 0 to 9 is fatal.
void InitPtrQualifiers(PRR *prr, int scheme);
// Pointer qualifiers under the current process record's scheme: of a
// function pointer, of a data pointer (far or not), of a memory-qualifier
// code of the symbol tables, and of two qualifiers met for one object.
int pqFProc(void);
int pqFPtr(int far);
int pqFMemQual(int code);
int pqFPqPq(int a, int b);

// Pointer representations. The pointer value as read from the target becomes
// an address word in the value's first word; the inverse for writing;
// the actual-address form is the address word itself.
SER *CvtActualAdrToFlatPtr(SER *se, int size);
SER *CvtPtrToMemRepr(SER *se, int size);
SER *CvtPtrToActualAdr(SER *se);

// Places a member found inside an aggregate at the aggregate's address (a
// bit field's offset split into memory units and bits); returns the
// aggregate.
SER *AdjustFieldOffset(SER *aggregate, SER *member);
