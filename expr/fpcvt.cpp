// Guarded target floating and fractional conversions (see fpcvt.h). The
// SIGINT handler only sets a flag and never touches venv, so switching the
// recovery point needs no masking of the signal.
#include "expr/fpcvt.h"

#include <cstring>

#include "support/error.h"
#include "value/fract.h"

namespace {

// A failed conversion's wide result: zero, and unknown.
void FailedNht(Nht *dst)
{
    memset(dst->value, 0, sizeof dst->value);
    dst->status = nhtUnknown;
}

struct ToTarget {
    Nht *dst;
    double v;
    int bt;
};

struct ToHost {
    double *out;
    Nht value;
    int bt;
};

}  // namespace

int QpkGuardedConversion(void (*convert)(void *), void *context)
{
    try {
        RecoveryPoint rp;
        convert(context);
        return 1;
    } catch (const QpkUnwind &u) {
        if (u.code != UNWIND_USER_ERROR)
            throw;
        return 0;
    }
}

Nht *QpkTargetFloatFHostDouble(Nht *dst, double v, int bt)
{
    ToTarget c{dst, v, bt};
    auto convert = [](void *p) {
        auto *c = static_cast<ToTarget *>(p);
        TargetFloatFHostDouble(c->dst, c->v, c->bt);
    };
    if (!QpkGuardedConversion(convert, &c))
        FailedNht(dst);
    return dst;
}

double *QpkHostDoubleFTargetFloat(double *out, Nht value, int bt)
{
    ToHost c{out, value, bt};
    auto convert = [](void *p) {
        auto *c = static_cast<ToHost *>(p);
        HostDoubleFTargetFloat(c->out, c->value, c->bt);
    };
    if (!QpkGuardedConversion(convert, &c))
        *out = 0.0;
    return out;
}

Nht *QpkTargetFractFHostDouble(Nht *dst, double v, int bt)
{
    ToTarget c{dst, v, bt};
    auto convert = [](void *p) {
        auto *c = static_cast<ToTarget *>(p);
        TargetFractFHostDouble(c->dst, c->v, c->bt);
    };
    if (!QpkGuardedConversion(convert, &c))
        FailedNht(dst);
    return dst;
}

double *QpkHostDoubleFTargetFract(double *out, Nht value, int bt)
{
    ToHost c{out, value, bt};
    auto convert = [](void *p) {
        auto *c = static_cast<ToHost *>(p);
        *c->out = HostDoubleFTargetFract(c->value, c->bt);
    };
    if (!QpkGuardedConversion(convert, &c))
        *out = 0.0;
    return out;
}
