// Address words, instrument addresses and the wide address form (see
// adr.h). Every offset mask comes from the target-dependent hook, cut below
// the space bits, so no sum or difference ever changes a word's space.
#include "target/adr.h"

#include <cstring>

#include "target/target.h"
#include "target/val.h"

namespace {

const uint32_t kOffsetBits = 0x07FFFFFFu;  // below the space bits

uint32_t Low32Offset(const address_t *p)
{
    DiValueT v;
    memcpy(v.b, p->offset.value, sizeof v.b);
    return UInt32FVal(&v);
}

Nht OffsetNht(int space, const uint8_t bytes[8])
{
    Nht n;
    memset(&n, 0, sizeof n);
    n.fSigned = 0;
    n.ucSize = (uint8_t)BusSizeFMemSpace(space);
    n.status = 0;
    memcpy(n.value, bytes, sizeof n.value);
    return n;
}

}  // namespace

int MemSpaceFAdrt(ADRT a)
{
    return (int)((a >> 27) & 0xF);
}

uint32_t AdrtMaskFMemSpace(int space)
{
    return get_ADDRESS_BUS_MASK(space) & kOffsetBits;
}

uint32_t OffsetFAdrt(ADRT a)
{
    return a & AdrtMaskFMemSpace(MemSpaceFAdrt(a));
}

ADRT AdrtFMemSpaceOffset(int space, uint32_t n)
{
    return ((uint32_t)space & 0xF) << 27 | (n & AdrtMaskFMemSpace(MemSpaceFAdrt(n)));
}

int FValidMemSpace(int space)
{
    return space >= 1 && space <= get_RMEM_max();
}

ADRT *AdrtApplyAddressBusMask(ADRT *p)
{
    *p = AdrtFMemSpaceOffset(MemSpaceFAdrt(*p), OffsetFAdrt(*p));
    return p;
}

ADRT AdrtAddOffset(ADRT a, int32_t n)
{
    int space = MemSpaceFAdrt(a);
    uint32_t sum = OffsetFAdrt(a) + (uint32_t)n;
    return (ADRT)space << 27 | (sum & AdrtMaskFMemSpace(space));
}

int AdrtPlusOffset(ADRT *result, ADRT a, int32_t n)
{
    *result = AdrtAddOffset(a, n);
    AdrtApplyAddressBusMask(result);
    return 0;
}

int AdrtMinusAdrt(ADRT *result, ADRT a, ADRT b)
{
    int space = MemSpaceFAdrt(a);
    if (space != MemSpaceFAdrt(b))
        return -1;
    *result = (OffsetFAdrt(a) - OffsetFAdrt(b)) & AdrtMaskFMemSpace(space);
    return 0;
}

ADRT *AddDefaultMemSpaceToAddr(ADRT *p)
{
    if (!FValidMemSpace(MemSpaceFAdrt(*p)))
        *p = AdrtFMemSpaceOffset(1, OffsetFAdrt(*p));
    return p;
}

ADRT *EnsureValidMemSpace(ADRT *p)
{
    return AddDefaultMemSpaceToAddr(p);
}

ADRT *CopyMemSpace(ADRT *p, ADRT a, int force)
{
    if (!force && FValidMemSpace(MemSpaceFAdrt(*p)))
        return p;
    *p = AdrtFMemSpaceOffset(MemSpaceFAdrt(a), OffsetFAdrt(*p));
    return p;
}

DiAddrT DiAddrTFAdrt(ADRT a)
{
    AddDefaultMemSpaceToAddr(&a);
    DiAddrT d;
    d.dnMemSpace = (DiUInt32T)MemSpaceFAdrt(a);
    d.dvOffset = ValFUInt32(OffsetFAdrt(a));
    return d;
}

DiAddrT DiAddrTFADRT(ADRT a)
{
    return DiAddrTFAdrt(a);
}

ADRT AdrtFDiAddrT(const DiAddrT *d)
{
    return AdrtFMemSpaceOffset((int)(d->dnMemSpace & 0xF), UInt32FVal(&d->dvOffset));
}

ADRT ADRTFDiAddrT(DiAddrT d)
{
    return AdrtFDiAddrT(&d);
}

address_t address_tFADRT(ADRT a)
{
    address_t r;
    memset(&r, 0, sizeof r);
    if (a == ADRT_NONE)
        return r;
    int space = MemSpaceFAdrt(a);
    DiValueT v = ValFUInt32(OffsetFAdrt(a));
    r.offset = OffsetNht(space, v.b);
    r.flags = ADDRESS_T_VALID;
    r.space = (uint32_t)space;
    return r;
}

ADRT ADRTFaddress_t(const address_t *p)
{
    if (!(p->flags & ADDRESS_T_VALID))
        return ADRT_NONE;
    return AdrtFMemSpaceOffset((int)(p->space & 0xF), Low32Offset(p));
}

address_t address_tFDiAddrT(const DiAddrT *d)
{
    address_t r;
    memset(&r, 0, sizeof r);
    r.offset = OffsetNht((int)d->dnMemSpace, d->dvOffset.b);
    r.flags = ADDRESS_T_VALID;
    r.space = d->dnMemSpace;
    return r;
}

DiAddrT DiAddrTFaddress_t(const address_t *p)
{
    DiAddrT d;
    memset(&d, 0, sizeof d);
    if (!(p->flags & ADDRESS_T_VALID))
        return d;
    d.dnMemSpace = p->space;
    memcpy(d.dvOffset.b, p->offset.value, sizeof d.dvOffset.b);
    return d;
}

DiAddrT cpu_translate_address(const DiAddrT *d)
{
    return *d;
}

int address_t_compare(const address_t *a, const address_t *b)
{
    if (a->space != b->space)
        return 1;
    uint32_t x = Low32Offset(a), y = Low32Offset(b);
    return x > y ? 1 : x == y ? 0 : -1;
}

int32_t address_t_sub(const address_t *a, const address_t *b)
{
    return (int32_t)(Low32Offset(a) - Low32Offset(b));
}

int address_t_in_range(const address_t *x, const address_t *low, const address_t *high,
                       int inclusive)
{
    if (address_t_compare(x, low) == -1)
        return 0;
    int c = address_t_compare(x, high);
    return inclusive ? c != 1 : c == -1;
}

address_t address_t_add_UINT32_to_address_t(const address_t *p, uint32_t n)
{
    if (!(p->flags & ADDRESS_T_VALID))
        return *p;
    // The sum wraps inside the space's bus mask; it never carries into or
    // borrows from the space.
    int space = (int)(p->space & 0xF);
    uint32_t off = (Low32Offset(p) + n) & AdrtMaskFMemSpace(space);
    return address_tFADRT((ADRT)space << 27 | off);
}

address_t address_t_add_INT32_to_address_t(const address_t *p, int32_t n)
{
    return address_t_add_UINT32_to_address_t(p, (uint32_t)n);
}

int address_t_is_nil(const address_t *p)
{
    if (!(p->flags & ADDRESS_T_VALID))
        return 0;
    int bits = p->offset.ucSize;
    if (bits <= 0 || bits > 64)
        bits = 64;
    for (int k = 0; k < bits; k++)
        if (p->offset.value[7 - k / 8] >> (k % 8) & 1)
            return 0;
    return 1;
}
