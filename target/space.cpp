// The target description's record and queries: the CPU target record with
// the target's C type sizes, memory-space widths, names and the map handed
// to the instrument, and the text forms of address words. Every value comes
// from a hook of the target-dependent module (target/tdp_hooks.cpp); the
// CPU set-up that fills the record from the module and the instrument is the
// CPU model's (cpu/cpu.cpp).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/output.h"
#include "target/target.h"

// The DSP563xx sizes (every size a whole number of 24-bit units), as the
// record holds them until InitCpu asks the module.
CpuTarget vacpu56k = {
    /* cbChar */ 3, /* cbShort */ 3, /* cbInt */ 3, /* cbLong */ 6,
    /* cbLongLong */ 6, /* cbLongDouble */ 0, /* cbFloat */ 6, /* cbDouble */ 6,
    /* cbPointer */ 3, /* cbRegister */ 3, /* cbShortFract */ 3, /* cbFract */ 3,
    /* cbLongFract */ 6, /* cbMaxValue */ 6,
    /* cbFastFloat */ 6, /* cbFastDouble */ 6, /* cbAccum */ 6,
    /* cReg */ 0, /* rgReg */ nullptr,
    /* bitFieldOrder */ 1, /* unitOrder */ 1, /* regPlacement */ 1,
    /* sReserved */ 10, /* lReserved1 */ -1, /* lReserved2 */ 0, /* lReserved3 */ -1,
};

CpuTarget *vcpuTarget = &vacpu56k;

char vsbAdr[CB_ADR_TEXT + 1];
char vsbFmt[CB_ADR_TEXT + 1];

namespace {

const char kDefaultAdrFmt[] = "0x%lX";

// Checks that fmt holds exactly one integer conversion (d i o u x X, with
// flags, width and precision, any length letters) and rewrites it into out
// with the length "l", so that it can take an unsigned long. 0 when it does
// not.
int SafeOffsetFormat(const char *fmt, char *out, size_t size, int *fSigned)
{
    size_t o = 0;
    int conversions = 0;
    auto put = [&](char c) {
        if (o + 1 >= size)
            return false;
        out[o++] = c;
        return true;
    };
    for (const char *p = fmt; *p; p++) {
        if (*p != '%') {
            if (!put(*p))
                return 0;
            continue;
        }
        if (p[1] == '%') {
            if (!put('%') || !put('%'))
                return 0;
            p++;
            continue;
        }
        if (!put('%'))
            return 0;
        p++;
        while (*p && strchr("-+ #0", *p))
            if (!put(*p++))
                return 0;
        for (int digits = 0; isdigit((unsigned char)*p); digits++)
            if (digits >= 3 || !put(*p++))
                return 0;
        if (*p == '.') {
            if (!put(*p++))
                return 0;
            for (int digits = 0; isdigit((unsigned char)*p); digits++)
                if (digits >= 3 || !put(*p++))
                    return 0;
        }
        while (*p && strchr("hlLqjzt", *p))
            p++;
        if (!*p || !strchr("diouxX", *p))
            return 0;
        *fSigned = *p == 'd' || *p == 'i';
        if (!put('l') || !put(*p))
            return 0;
        conversions++;
    }
    out[o] = '\0';
    return conversions == 1;
}

// The address text of a word into vsbAdr, the offset written by fmt.
const char *FormatAdr(ADRT a, const char *fmt)
{
    char conv[CB_ADR_TEXT * 2 + 8];
    int fSigned = 0;
    if (!fmt || !SafeOffsetFormat(fmt, conv, sizeof conv, &fSigned)) {
        SafeOffsetFormat(kDefaultAdrFmt, conv, sizeof conv, &fSigned);
    }
    size_t n = 0;
    int space = MemSpaceFAdrt(a);
    if (FValidMemSpace(space)) {
        int w = snprintf(vsbAdr, sizeof vsbAdr, "%s:", get_name_from_memspace(space));
        n = w < 0 ? 0 : (size_t)w < sizeof vsbAdr ? (size_t)w : sizeof vsbAdr - 1;
    }
    vsbAdr[n] = '\0';
    unsigned long off = OffsetFAdrt(a);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (fSigned)
        snprintf(vsbAdr + n, sizeof vsbAdr - n, conv, (long)off);
    else
        snprintf(vsbAdr + n, sizeof vsbAdr - n, conv, off);
#pragma GCC diagnostic pop
    return vsbAdr;
}

}  // namespace

// --- Memory spaces ----------------------------------------------------------------

int MauSizeFMemSpace(int space)
{
    if (FValidMemSpace(space))
        return get_width_from_memspace(space);
    Xprintf("MauSizeFMemSpace(): illegal memory space id 0x%x\n", (unsigned)space);
    return get_width_from_memspace(1);
}

int BusSizeFMemSpace(int space)
{
    return MauSizeFMemSpace(space == 0 ? 1 : space);
}

int MauOrderFMemSpace(int space)
{
    return FValidMemSpace(space) ? 1 : 0;
}

const char *GetMemoryCName(int space)
{
    return FValidMemSpace(space) ? get_name_from_memspace(space) : "";
}

int BasicMemSpaceFMemSpace(int space)
{
    switch (space) {
    case 5: return 1;
    case 6: case 9: return 2;
    case 7: case 10: return 3;
    case 8: return 4;
    default: return space;
    }
}

long round_up_to_known_MAU_multiple(long n, long s)
{
    if (s == 0)
        return 0;
    for (long k = 1; k <= 4; k *= 2)
        if (k * n >= s)
            return k * n;
    return 8 * n;
}

void GdiGetMemorySpaceMap(int *count, GdiMemorySpaceMapEntry **array)
{
    int n = get_number_of_memspace_keywords();
    if (n < 0)
        n = 0;
    *count = 0;
    *array = static_cast<GdiMemorySpaceMapEntry *>(calloc((size_t)(n ? n : 1), sizeof **array));
    if (!*array)
        return;
    for (int i = 0; i < n; i++) {
        const char *text = get_name_from_memspace(i);
        if (text[0] == '_' && text[1])
            text++;
        int id = get_index_from_memspace(i);
        if (id == 255)
            continue;
        GdiMemorySpaceMapEntry *e = &(*array)[(*count)++];
        e->szMemSpaceName = text;
        e->dnMemSpaceId = (DiUInt32T)id;
        e->fGdiSupport = 0;
    }
}

// --- Address text ----------------------------------------------------------------

const char *SbFAdr(ADRT a)
{
    return FormatAdr(a, vsbFmt[0] ? vsbFmt : kDefaultAdrFmt);
}

const char *SbFOffset(ADRT a)
{
    return SbFAdr(a);
}

const char *SbFFmtAdr(ADRT a, const char *fmt)
{
    return FormatAdr(a, fmt ? fmt : kDefaultAdrFmt);
}

const char *SbExprFAdr(ADRT a)
{
    return FormatAdr(a, kDefaultAdrFmt);
}

