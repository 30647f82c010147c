// Name lookup for expressions: binding an unresolved name (symbol type 60)
// to its object in the fixed search order (special variables, locals of the
// current frame, globals and file statics, functions, labels of the current
// module, global labels), the rule that says whether an operand still needs
// its value fetched, enumerator and member lookups and two name tests. All
// searches work on the current process record.
#pragma once

#include <cstddef>

struct PRR;
struct SER;

// Binds an unresolved name; any other record is returned untouched.
SER *GetAdr(SER *se);
// Binds as GetAdr, then fetches the value.
void GetVal(SER *se);
// Binds and fetches unless the operand holds its value already.
void GetOrig(SER *se);
// 1 when the operand holds its value: a constant, or an expression value
// that is not a register.
int FHoldsValueSe(const SER *se);
// Binds in the global scope only: the record's name for variables and
// labels, name for functions. Returns name.
const char *GetGlobalAdr(const char *name, SER *se);
// name becomes the enumerator of operand's enum type that bears name's name,
// with its value (a constant).
void EnumLookup(SER *operand, SER *name);
// The named member of the aggregate into out; 1, or a user error.
int search_next_struct_member_cmd(PRR *prr, SER *aggregate, const char *member, SER *out);
// Class-qualified member lookup is not provided: 0.
int search_class_member_cmd(PRR *prr, SER *aggregate, const char *member, SER *out);
// 1 when text holds "::" at its first ':', the parts cut to their buffers.
int split_class_from_member_name(const char *text, char *cls, int clsSize, char *member, int memberSize);
int is_valid_function_name(PRR *prr, const char *name);
