// The DSP56xxx number formats the host lacks: the target float (a signed
// fractional mantissa and a biased exponent, n bytes each, n the CPU's fract
// size) and the signed fractions _fract and long _fract, with their
// conversions to and from host doubles, the n-byte fraction primitives and
// the fraction random generator.
//
// All byte arrays are big-endian. In a wide value (Nht) a target number sits
// right-aligned in the 8 value bytes.
#pragma once

#include <cstdint>

#include "target/nht.h"

// v in the target float format in dst's last 2n value bytes (mantissa, then
// exponent), dst's width becoming 16n bits; dst's other bytes are kept. A
// value that is not a finite number is a user error. bt (float, double, long
// double) names the type; the format is the same for all of them.
Nht *TargetFloatFHostDouble(Nht *dst, double v, int bt);
// The host double of the target float held in value; 0.0 for exponent 0.
double *HostDoubleFTargetFloat(double *out, Nht value, int bt);
// dst cleared, v limited to the range of the fractional type bt and written
// in its CbFBt(bt) bytes at the low end, sign and width set from bt.
Nht *TargetFractFHostDouble(Nht *dst, double v, int bt);
double HostDoubleFTargetFract(Nht value, int bt);

// An n-byte fraction (value = integer / 2^(8n-1)).
// Writes x; 1 when it had to be clipped to [-1, 1) (a NaN counts as clipped
// and is written as 0), else 0. n below 1 writes nothing and answers 0.
int fr_fract2bytes(double x, uint8_t *bytes, int n);
// The value of an n-byte fraction; at most 20 bytes are looked at.
double fr_bytes2fract(const uint8_t *bytes, int n);
// x clamped to [-1, 1 - 2^-(8n-1)].
double fr_limitd(double x, int n);
// Negates in place; 1 when -1 saturated to the largest value, else 0.
int fr_neg(uint8_t *bytes, int n);
void fr_max(uint8_t *bytes, int n);
void fr_min(uint8_t *bytes, int n);
// The ANSI C sample generator scaled to [0, 1); the state starts at 1.
double fr_rand(void);
void fr_srand(uint32_t seed);
