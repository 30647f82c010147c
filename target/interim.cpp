// Minimal bodies of target-model services whose own parts are not built yet.
// Each does the least its callers rely on; the CPU record carries the
// DSP563xx sizes (every size a whole number of 24-bit units).
#include "support/compiler.h"
#include "target/target.h"

QPK_INTERIM CpuTarget vacpu56k = {
    /* cbChar */ 3, /* cbShort */ 3, /* cbInt */ 3, /* cbLong */ 6,
    /* cbLongLong */ 6, /* cbLongDouble */ 0, /* cbFloat */ 6, /* cbDouble */ 6,
    /* cbPointer */ 3, /* cbRegister */ 3, /* cbShortFract */ 3, /* cbFract */ 3,
    /* cbLongFract */ 6, /* cbFastFloat */ 6, /* cbFastDouble */ 6, /* cbAccum */ 6,
    /* cbMaxValue */ 8,
    /* bitFieldOrder */ 1, /* regPlacement */ 1, /* unitOrder */ 1,
    /* cReg */ 0, /* rgReg */ nullptr,
};

QPK_INTERIM CpuTarget *vcpuTarget = &vacpu56k;

QPK_INTERIM int MemSpaceFAdrt(ADRT a)
{
    return (int)((a >> 27) & 0xF);
}

// Every DSP563xx memory space is made of 24-bit words.
QPK_INTERIM int MauSizeFMemSpace(int)
{
    return 24;
}

// No user stack known yet: the built-in answer.
QPK_INTERIM int get_stack_mem_space()
{
    return 2;
}

QPK_INTERIM int GetRegisterWidth(int)
{
    return vcpuTarget->cbRegister * 8;
}
