// Assignment and storing values.
#include "expr/assign.h"

#include <cstring>

#include "cmd/error.h"
#include "cmd/output.h"
#include "exec/process.h"
#include "expr/ty.h"
#include "instrument/mem.h"
#include "target/target.h"
#include "target/val.h"

Nht InsertBitField(Nht value, int from, int width, Nht src)
{
    int start;
    switch (vcpuTarget ? vcpuTarget->bitFieldOrder : 0) {
    case 1:
        start = from;
        break;
    case 2:
        start = value.ucSize - width - from;
        break;
    default:
        Death("Internal error: bit-ordering not set.");
    }
    // A field that does not lie inside its container changes nothing.
    if (width < 1 || start < 0 || start + width > 64)
        return value;
    ReplaceBitSliceInByteArray(value.value, (int)sizeof value.value, src.value, (int)sizeof src.value, start, width);
    return value;
}

ADRT AdrFStore(const char *data, int len)
{
    if (v->adrStrBufNext == ADRT_NONE) {
        DisplayNote("Cannot store string: Quorvex temp buffer not linked into program being debugged");
        UError("Compile and link with '-g' and be sure to reserve target memory for the temp buffer in the "
               "locator description file.\nExample:   reserved label=qpkbuffer length=15;");
    }
    if (len < 0)
        len = 0;
    auto reachesLimit = [&] { return (uint64_t)OffsetFAdrt(v->adrStrBufNext) + (uint64_t)len >= OffsetFAdrt(v->adrStrBufEnd); };
    if (reachesLimit()) {
        v->adrStrBufNext = v->adrStrBufStart;
        if (reachesLimit())
            UError("Too much data for Quorvex temp buffer in target memory.\nIncrease length 'qpkbuffer' in PWZ or "
                   "the locator description file.");
    }
    ADRT start = v->adrStrBufNext;
    AdrtPlusOffset(&v->adrStrBufNext, start, len);
    for (int i = 0; i < len; i++) {
        ADRT a = AdrtFMemSpaceOffset(MemSpaceFAdrt(start), OffsetFAdrt(start) + (uint32_t)i);
        DiAddrT d = DiAddrTFAdrt(a);
        Nht byte = NhtFUInt32((uint8_t)data[i]);
        byte.ucSize = 8;
        PutNht(&d, &byte);
    }
    return start;
}

void WriteScalarToTarget(SER *dst, SER *src, ADRT address, int size)
{
    bool pointer = BasicTypeFSe(dst) == btAdr || TqFSe(dst, 0) == tqPtr;
    bool shortPtr = fShortPtrFSeIdx(dst, 0) != 0;
    if ((pointer && size == 2) || shortPtr) {
        Coerce(shortPtr && v->pq.scheme == 3 ? vseCnUChar : vseCnUInt, src);
        Nht n = src->val;
        n.ucSize = (uint8_t)(size * 8 > 64 ? 64 : size * 8);
        WriteData(address, &n);
        Coerce(vseCnAdr, src);
        return;
    }
    SER copy = *src;
    CvtPtrToMemRepr(&copy, size);
    Nht n = copy.val;
    if (TqFSe(&copy, 0) != tqNil || BasicTypeFSe(&copy) == btAdr) {
        DiValueT d = ValFUInt32((uint32_t)AdrFValueSe(&copy));
        n = Nht{};
        memcpy(n.value, d.b, sizeof n.value);
        int w = CbFSe(&copy) * 8;
        n.ucSize = (uint8_t)(w > 64 ? 64 : w);
    }
    WriteData(address, &n);
}
