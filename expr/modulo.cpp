// Modulo addressing (see modulo.h). A modifier M of 1 to 0x7FFF makes a
// buffer of M + 1 addresses based at a multiple of the next power of two; a
// modifier 0x7FFF + 2^k wraps within blocks of 2^k addresses; 0xFFFF is
// linear. The buffer base keeps the low k bits of the address clear.
#include "expr/modulo.h"

#include <cmath>

#include "expr/assign.h"
#include "expr/coerce.h"
#include "expr/fetch.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/output.h"

namespace {

const unsigned kLinear = 0xFFFF;

// The registers that may hold a circular pointer (R0-R7) and the distance to
// their modifier registers (M0-M7).
const int kFirstPtrReg = 24, kLastPtrReg = 31, kModRegDistance = 16;

[[noreturn]] void IllegalModifier(unsigned mod)
{
    UError("Illegal modulo modifier %ld", (long)mod);
}

// (x mod m) in 0 to m - 1.
long Mod(long x, long m)
{
    long r = x % m;
    return r < 0 ? r + m : r;
}

}  // namespace

ADRT AdrFAdrOffsMod(int inc, ADRT a, unsigned off, unsigned mod)
{
    off &= 0xFFFF;
    mod &= 0xFFFF;
    long h = (long)(a & 0xFFFF);
    long d = inc ? (long)off : -(long)off;
    long r;
    if (mod == kLinear) {
        r = h + d;
    } else if (mod >= 1 && mod <= 0x7FFF) {
        long M = (long)mod + 1;
        int k = 0;
        while ((1L << k) < M)
            k++;
        long t = h & (0xFFFFL << k) & 0xFFFF;
        if ((long)off <= M) {
            r = t + Mod(h - t + d, M);
        } else {
            double q = (double)off / (double)(1L << k);
            if (!(q > 0.99999 && std::fabs(q - std::floor(q)) < 1e-5))
                UError("Illegal offset %ld in circular buffer with modulo modifier %ld", (long)off, (long)mod);
            r = h + d;
        }
    } else if (mod > 0x8001 && mod <= 0xBFFF) {
        long m = (long)mod - 0x7FFF;
        int j = 0;
        while (j <= 15 && (1L << j) != m)
            j++;
        // A block size that is no power of two is a reserved modifier.
        if (j > 15)
            IllegalModifier(mod);
        long t = h & (0xFFFFL << j) & 0xFFFF;
        r = t + Mod(h - t + d, m);
    } else {
        IllegalModifier(mod);
    }
    return (a & UINT32_C(0xF8000000)) | ((uint32_t)r & 0xFFFF);
}

int ModuloFSe(SER *se)
{
    if (!se || !(se->ty[0] & tyCirc) || TqFSe(se, 1) != tqNil)
        return (int)kLinear;
    int tq = TqFSe(se, 0);
    if (tq == tqArray)
        return (int)((se->rgBound[0] + 1) & 0xFFFF);
    if (tq != tqPtr)
        return (int)kLinear;
    SER m = *se;
    if (LocKindFSe(se) == lkRegister) {
        int reg = (int)(se->adr & 0xFFFF);
        if (reg < kFirstPtrReg || reg > kLastPtrReg) {
            Xprintf("ModuloFSe: illegal register index\n");
            return (int)kLinear;
        }
        m.adr = (ADRT)(reg + kModRegDistance);
    } else {
        m.adr = AdrtAddOffset(se->adr, 1);
    }
    Nht value;
    ValFSe(&value, &m);
    return (int)(UInt32FNht(value) & 0xFFFF);
}

void WriteModuloModifier(SER *dst, SER *src)
{
    if (!dst || !(dst->ty[0] & tyCirc) || TqFSe(dst, 1) != tqNil || TqFSe(dst, 0) != tqPtr)
        return;
    // Only registers and target memory have a modifier beside the pointer:
    // next to a debugger variable is another debugger variable.
    switch (LocKindFSe(dst)) {
    case lkZrnLocal: case lkZrnSystem: case lkRegImage: case lkInfo: case lkBits: case lkStack:
        return;
    default:
        break;
    }
    int mod = ModuloFSe(src);
    SER m = *dst;
    if (LocKindFSe(dst) == lkRegister) {
        int reg = (int)(dst->adr & 0xFFFF);
        if (reg < kFirstPtrReg || reg > kLastPtrReg) {
            Xprintf("WriteModuloModifier: illegal register index\n");
            return;
        }
        m.adr = (ADRT)(reg + kModRegDistance);
    } else {
        m.adr = AdrtAddOffset(dst->adr, 1);
    }
    // The modifier is a plain int, not a second pointer: stored with the
    // pointer's type it would be written as an address.
    CopyTy(&m, vseInt);
    SER value = NhtSerFInt32(mod);
    Coerce(vseCnInt, &value);
    WriteVal(&m, &value);
}
