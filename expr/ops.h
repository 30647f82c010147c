// Binary arithmetic and bitwise operators and the evaluation cores they and
// the comparisons share. Each operator takes the result record to fill and
// its two operands, which are fetched and converted to the common type on
// the way; a fault abandons the command through UError.
#pragma once

#include "value/se.h"

// Prepares both operands of op and gives result their common type.
SER *ResultingTypeFOperands(const char *op, SER *result, SER *a, SER *b);
// result := pointer's type; n scaled to the pointed-to size in memory units.
void ResTyFPtrAndInt(SER *result, SER *pointer, SER *n);

int Mul(SER *result, SER *left, SER *right);
int Divide(SER *result, SER *left, SER *right);
int Add(SER *result, SER *left, SER *right);
int Subtract(SER *result, SER *left, SER *right);
int Mod(SER *result, SER *left, SER *right);
int LShift(SER *result, SER *left, SER *right);
int RShift(SER *result, SER *left, SER *right);
int BAnd(SER *result, SER *left, SER *right);
int BOr(SER *result, SER *left, SER *right);
int XOr(SER *result, SER *left, SER *right);

// Integer evaluation of op on 64-bit values, cut to the result's width.
void EvalBinaryExpr(const char *op, SER *result, SER *left, SER *right);
// Floating evaluation of op on host doubles.
void EvalBinaryFloatExpr(const char *op, SER *result, SER *left, SER *right);
// EvalBinaryExpr on two bare values.
Nht NhtFBinaryMathOperation(const char *op, Nht a, Nht b);

// Comparison and logical operators: 1 or 0 in the result (1.0 or 0.0 for
// floating, the largest value for a fractional "true").
int LT(SER *result, SER *left, SER *right);
int GTR(SER *result, SER *left, SER *right);
int LE(SER *result, SER *left, SER *right);
int GE(SER *result, SER *left, SER *right);
int EQ(SER *result, SER *left, SER *right);
int NE(SER *result, SER *left, SER *right);
int LOr(SER *result, SER *left, SER *right);
int LAnd(SER *result, SER *left, SER *right);

// Unary operators `!` and `~`, and the cores that also know negation "-".
int Bang(SER *result, SER *operand);
int Tilda(SER *result, SER *operand);
void EvalUnaryExpr(const char *op, SER *result, SER *operand);
void EvalUnaryFloatExpr(const char *op, SER *result, SER *operand);
