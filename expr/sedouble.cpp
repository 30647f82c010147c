// The host-double view of a value, which the conversions and the floating
// and fractional operators share. Kept apart from the conversions so that a
// program may supply its own view without taking the conversions' one too.
#include "expr/fpcvt.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/output.h"
#include "target/adr.h"
#include "value/fract.h"

double DoubleFSe(const SER *x)
{
    if (!x)
        return 0.0;
    unsigned bt = UnsignedBtFEnumSe(x, BtFSe(x, 0));
    switch (BtClassFBt(bt)) {
    case 1: {
        ADRT a = AdrFValueSe(x);
        return (double)(OffsetFAdrt(a) & AdrtMaskFMemSpace(MemSpaceFAdrt(a)));
    }
    case 2: case 3: case 4: case 5: {
        Nht v = x->val;
        if (bt != btNht) {
            NhtSignFBt(&v.fSigned, bt);
            v.ucSize = (uint8_t)(CbFBt(bt) * 8);
        }
        return DoubleFIntegerNht(v);
    }
    case 6: {
        double d = 0.0;
        QpkHostDoubleFTargetFloat(&d, x->val, (int)bt);
        return d;
    }
    case 7:
        return HostDoubleFTargetFract(x->val, (int)bt);
    default:
        Xprintf("DoubleFSe(): called with illegal basic type: %d\n", (int)bt);
        return 0.0;
    }
}
