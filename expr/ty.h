// Type qualifier levels and type sizes of SER records.
//
// Level 0 is the constructor applied first to the basic type; levels are
// used without gaps. Sizes come from the CPU target record; the pointer
// representation follows the process record's pointer-qualifier scheme.
#pragma once

#include "expr/se.h"

// Qualifier of a level 0 to 5 (any other level is fatal).
int TqFSe(const SER *se, int level);
int PqFSe(const SER *se, int level);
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

// Pointer qualifier of a memory-qualifier code of the symbol tables.
int pqFMemQual(int code);
