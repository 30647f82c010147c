// Block reads and writes of target memory at an address word, straight to
// the instrument. Apart from the other entry points so that tests of the
// target model can put fakes of these two in their place.
#include <cstdio>

#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "support/error.h"
#include "support/output.h"
#include "target/target.h"

static const char *InstrumentError(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    return text ? text : "no error message available";
}

// An address word without a valid space is used in program space.
static DiAddrT BlockAddr(ADRT a, const char *who) {
    int space = MemSpaceFAdrt(a);
    if (space == 0 || space > get_RMEM_max()) {
        Xprintf("%s(): force memory space qualifier %ld to program space\n", who, (long)space);
        a = AdrtFMemSpaceOffset(1, OffsetFAdrt(a));
    }
    return DiAddrTFAdrt(a);
}

void GetBlock(ADRT a, DiMemValueT *units, int count) {
    if (count <= 0)
        return;
    if (gdi_DiMemoryRead(BlockAddr(a, "GetBlock"), units, (DiUInt32T)count) != DI_OK)
        UError("GetMemT: cannot read GDI memory: %s", InstrumentError());
}

void PutBlock(ADRT a, DiMemValueT *units, int count) {
    if (count <= 0)
        return;
    if (gdi_DiMemoryWrite(BlockAddr(a, "PutBlock"), units, (DiUInt32T)count) != DI_OK)
        UError("PutBlock: cannot write GDI memory: %s\n", InstrumentError());
}
