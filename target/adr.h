// Target address types: the address word ADRT (memory space and offset in 32
// bits), the wide form address_t with a validity flag, and the instrument's
// DiAddrT; conversions between them and address arithmetic.
//
// Offset masks come from the hook get_ADDRESS_BUS_MASK and the highest valid
// space id from get_RMEM_max, so other bus widths need no change here. A mask
// never reaches the space bits: offsets are kept below bit 27 whatever the
// hook answers, so arithmetic wraps inside its space.
#pragma once

#include <cstdint>

#include "target/nht.h"
#include "target/di.h"

// Bit 31 is set only in the no-address word; bits 27-30 the memory-space id
// (0: none given); bits 0-26 the offset, of which the space's bus mask tells
// the significant ones.
typedef uint32_t ADRT;
const ADRT ADRT_NONE = 0xFFFFFFFFu;

// The wide form. A nil address has all fields zero.
struct address_t {
    Nht offset;      // unsigned, size = bus width of the space, value right-aligned
    uint32_t flags;  // ADDRESS_T_VALID or 0
    uint32_t space;
};
const uint32_t ADDRESS_T_VALID = UINT32_C(1) << 31;

// --- Address words ----------------------------------------------------------

int MemSpaceFAdrt(ADRT a);  // bits 27-30
// The bus mask of a space, kept below the space bits.
uint32_t AdrtMaskFMemSpace(int space);
uint32_t OffsetFAdrt(ADRT a);
// (s << 27) | (n masked with the mask of the space in n's own bits 27-30).
ADRT AdrtFMemSpaceOffset(int space, uint32_t n);
// 1 when 1 <= space <= get_RMEM_max().
int FValidMemSpace(int space);
ADRT *AdrtApplyAddressBusMask(ADRT *p);
// a's space with its offset + n, wrapped inside the space.
ADRT AdrtAddOffset(ADRT a, int32_t n);
int AdrtPlusOffset(ADRT *result, ADRT a, int32_t n);
// 0 and the offset difference (masked) for words of one space; else -1.
int AdrtMinusAdrt(ADRT *result, ADRT a, ADRT b);
// A word without a valid space gets space 1 (its offset kept).
ADRT *AddDefaultMemSpaceToAddr(ADRT *p);
ADRT *EnsureValidMemSpace(ADRT *p);
// Gives *p a's space unless *p has a valid one and force is 0.
ADRT *CopyMemSpace(ADRT *p, ADRT a, int force);

// --- Conversions ------------------------------------------------------------

DiAddrT DiAddrTFAdrt(ADRT a);
DiAddrT DiAddrTFADRT(ADRT a);
ADRT AdrtFDiAddrT(const DiAddrT *d);
ADRT ADRTFDiAddrT(DiAddrT d);
address_t address_tFADRT(ADRT a);
ADRT ADRTFaddress_t(const address_t *p);
address_t address_tFDiAddrT(const DiAddrT *d);
DiAddrT DiAddrTFaddress_t(const address_t *p);
// Where a target with address translation would map addresses: unchanged.
DiAddrT cpu_translate_address(const DiAddrT *d);

// --- address_t ----------------------------------------------------------------

// 1 when the spaces differ; else 1, 0, -1 by the low 32 offset bits.
int address_t_compare(const address_t *a, const address_t *b);
int32_t address_t_sub(const address_t *a, const address_t *b);
int address_t_in_range(const address_t *x, const address_t *low, const address_t *high,
                       int inclusive);
// The address n further on, wrapped inside its space; nil stays nil.
address_t address_t_add_UINT32_to_address_t(const address_t *p, uint32_t n);
address_t address_t_add_INT32_to_address_t(const address_t *p, int32_t n);
// Non-zero for a valid address whose offset is zero.
int address_t_is_nil(const address_t *p);
