// Name indexes of the function array and the global symbols (symindex.cpp).
#pragma once

#include <cstdint>
#include <vector>

struct PRR;

// Candidate function indices for a name, ascending; compare each with FSbCmp.
const std::vector<int32_t> &symindex_functions(PRR *prr, const char *name);
// Candidate symbol indices in the global area for a name, ascending.
const std::vector<int32_t> &symindex_globals(PRR *prr, const char *name);
// Limit of the indexed global records (the first Nil, else isymMax); -1
// when the global area holds scope openers and must be walked instead.
int32_t symindex_global_limit(PRR *prr);
// Forgets the record's indexes (its tables are released or rebuilt).
void symindex_drop(PRR *prr);
