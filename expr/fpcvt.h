// Guarded target floating and fractional conversions: the target model's
// conversions run under a recovery point of their own, so that a user error
// inside one does not abandon the command. A failed conversion gives a zero
// result; a wide result is then marked unknown so that storing it can be
// refused. A Ctrl-C inside a conversion still abandons the command.
#pragma once

#include "target/nht.h"

Nht *QpkTargetFloatFHostDouble(Nht *dst, double v, int bt);
double *QpkHostDoubleFTargetFloat(double *out, Nht value, int bt);
Nht *QpkTargetFractFHostDouble(Nht *dst, double v, int bt);
double *QpkHostDoubleFTargetFract(double *out, Nht value, int bt);

// Runs convert(context) under a recovery point: 1 when it returned, 0 after
// a user error (printed as usual). An interrupt unwinds on once the caller's
// recovery point is current again.
int QpkGuardedConversion(void (*convert)(void *), void *context);
