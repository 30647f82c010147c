// Result types of the operators and value conversion between types.
//
// Before an operator computes, its operands are brought to a common type;
// before a value is stored or printed in a given type it is converted. The
// floors below the expression language reach the conversion and the
// host-double view through their hook tables.
#pragma once

#include "value/se.h"

// Converts x's value in place to t's type and gives x that type.
void Coerce(const SER *t, SER *x);
// The value of x as a host double (integer, floating and fractional types).
double DoubleFSe(const SER *x);

// Set by a loaded module to veto operand combinations; null otherwise.
extern int (*math_valid_binary_operation)(const char *op, const SER *a, const SER *b);

// 1 when both operands are scalar and result has their common type.
int ResTyFOperands(SER *result, const SER *a, const SER *b);
// With exactly one fractional operand, the result takes the other's basic type.
SER *AdjustFractResultBt(SER *result, unsigned a, unsigned b);
// The object a pointer record points to.
SER DerefSe(const SER *pointer);
// The constant, unnamed result record of a unary operator on x.
SER *ResFUnaryOp(SER *result, SER *x);
// x takes t's type, its value switching between number and address word as
// the types need; with flag set a floating t is narrowed to the value's width.
void CopyTyAndStoreValueAccordingly(SER *x, const SER *t, int flag);
