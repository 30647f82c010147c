// Reads and writes of one register as the register model describes it:
// through the instrument's register calls, through target memory for a
// memory-mapped register, or not at all for a hidden or inaccessible one.
//
// Apart from the rest of the register model so that tests of the layers
// above can put fakes of these two in their place.
#include <cstdio>

#include "instrument/gdi.h"
#include "support/error.h"
#include "support/output.h"
#include "cpu/reg.h"
#include "target/target.h"

static const uint32_t kNoReadAccess = 0xFEE1DEAD;
static const uint32_t kNoSuchKind = 0xDEAD;

static const char *InstrumentError(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    return text ? text : "no error message available";
}

// The instrument address of a memory-mapped register; an address word
// without a valid space is read in program space.
static DiAddrT SFRAddr(ADRT a, bool write) {
    int space = MemSpaceFAdrt(a);
    if (space == 0 || space > get_RMEM_max()) {
        if (write)
            Xprintf("PutBlock(): force memory space qualifier %ld to program space\n", (long)space);
        else
            Xprintf("GetBlock(): force memory space qualifier %ld to program space\n", (long)space);
        a = AdrtFMemSpaceOffset(1, OffsetFAdrt(a));
    }
    return DiAddrTFAdrt(a);
}

RegValue EmGetReg(int reg) {
    RegValue r{};
    r.fSigned = 0;
    r.ucSize = (uint8_t)GetRegisterWidth(reg);
    int info = get_specialized_register_info(reg);
    int kind = RegKindFInfo(info);
    if (kind == REG_KIND_HIDDEN) {
        r.status = DI_VS_UNKNOWN;
        return r;
    }
    uint32_t at = RegDescrTab[reg].value;
    if (!(info & REG_INFO_READABLE)) {
        WriteMsg("EmGetReg: No read access: register number %d, name \"%s\", address 0x%lx\n", reg,
                 RegNameFRegTabIdx(reg), (unsigned long)at);
        r.status = DI_VS_UNKNOWN;
        r.value = ValFUInt32(kNoReadAccess);
        return r;
    }
    if (kind == REG_KIND_INSTRUMENT) {
        DiRegisterValueT rv{};
        if (gdi_DiRegisterRead((DiUInt32T)reg, &rv) != DI_OK)
            UError("EmGetReg: cannot read GDI register number %d: %s\n", reg, InstrumentError());
        r.status = (int32_t)rv.dnStatus;
        r.value = rv.dvValue;
        return r;
    }
    if (kind == REG_KIND_MEMORY) {
        DiMemValueT unit{};
        if (gdi_DiMemoryRead(SFRAddr(at, false), &unit, 1) != DI_OK)
            UError("GetMemT: cannot read GDI memory: %s", InstrumentError());
        r.status = (int32_t)unit.dnStatus;
        r.value = unit.dvValue;
        return r;
    }
    WriteMsg("EmGetReg: No such REG_INFO_TYPE 0x%0x for register number %d\n", (unsigned)info, reg);
    r.status = DI_VS_UNKNOWN;
    r.value = ValFUInt32(kNoSuchKind);
    return r;
}

int EmPutReg(int reg, RegValue value) {
    (void)GetRegisterWidth(reg);
    int info = get_specialized_register_info(reg);
    int kind = RegKindFInfo(info);
    if (kind == REG_KIND_HIDDEN) return 0;
    uint32_t at = RegDescrTab[reg].value;
    if (!(info & REG_INFO_WRITABLE)) {
        WriteMsg("No write access: register \"%s\" at address %lx\n", RegNameFRegTabIdx(reg),
                 (unsigned long)at);
        return 0;
    }
    if (kind == REG_KIND_INSTRUMENT) {
        DiRegisterValueT rv{};
        rv.dvValue = value.value;
        rv.dnStatus = (DiUInt32T)value.status;
        if (gdi_DiRegisterWrite((DiUInt32T)reg, rv) != DI_OK)
            UError("EmPutReg: cannot write GDI register %d: %s\n", reg, InstrumentError());
        return 1;
    }
    if (kind == REG_KIND_MEMORY) {
        DiMemValueT unit{};
        unit.dvValue = value.value;
        unit.dnStatus = DI_VS_DEFINED;
        if (gdi_DiMemoryWrite(SFRAddr(at, true), &unit, 1) != DI_OK)
            UError("PutBlock: cannot write GDI memory: %s\n", InstrumentError());
        return 1;
    }
    WriteMsg("EmPutReg: No such REG_INFO_TYPE 0x%0x for register number %d\n", (unsigned)info, reg);
    return 0;
}
