// Target address types: address words, instrument addresses and the wide
// form, their conversions and address arithmetic, with the built-in hooks
// (bus mask 0xFFFFFF, spaces 1 to 4) and with a module's wider mask.
#include <gtest/gtest.h>

#include <cstring>

#include "support/avl.h"
#include "cpu/cpu.h"
#include "target/target.h"
#include "test_target_fakes.h"

namespace {

// The space sits from bit 27 upwards and the offset below it, so W(2, 0x100) is 0x10000100. The
// offset is not masked, which lets a test pass bits above the 24-bit bus mask.
ADRT W(int space, uint32_t offset)
{
    return (ADRT)space << 27 | offset;
}

class AdrTest : public TargetTest {};

TEST_F(AdrTest, InstrumentAddressGetsAValidSpace)
{
    // Spaces outside 1 to 4 become space 1, as 0 and 10 do. Converting back therefore gives the
    // corrected address and not always the input.
    struct Case {
        ADRT in;
        uint32_t space, offset;
    } cases[] = {
        {W(0, 0x1234), 1, 0x1234}, {W(10, 0x1234), 1, 0x1234}, {W(2, 0x1234), 2, 0x1234},
        {W(4, 0x1FFFFFF), 4, 0xFFFFFF},  // bits above the bus mask are dropped
    };
    for (const Case &c : cases) {
        DiAddrT d = DiAddrTFAdrt(c.in);
        EXPECT_EQ(d.dnMemSpace, c.space) << std::hex << c.in;
        EXPECT_EQ(UInt32FVal(&d.dvOffset), c.offset) << std::hex << c.in;
        // The offset is right-aligned in its eight bytes, so the upper four must be zero.
        EXPECT_EQ(d.dvOffset.b[0] | d.dvOffset.b[1] | d.dvOffset.b[2] | d.dvOffset.b[3], 0);
        EXPECT_EQ(AdrtFDiAddrT(&d), W((int)c.space, c.offset));
    }
    DiAddrT odd = {0x13, ValFUInt32(0x20)};
    EXPECT_EQ(ADRTFDiAddrT(odd), W(3, 0x20));  // the low four bits of the space id
}

TEST_F(AdrTest, OffsetArithmeticWrapsInsideTheSpace)
{
    EXPECT_EQ(AdrtAddOffset(W(1, 0xFFFFFF), 1), W(1, 0));
    EXPECT_EQ(AdrtAddOffset(W(2, 0), -1), W(2, 0xFFFFFF));
    // 0x100 + 0x7FFFFFFF is 0x800000FF; the bus mask leaves 0xFF, and space 3 is unaffected by the
    // carry.
    EXPECT_EQ(AdrtAddOffset(W(3, 0x100), 0x7FFFFFFF), W(3, 0xFF));
    ADRT r = 0;
    EXPECT_EQ(AdrtPlusOffset(&r, W(4, 0xFFFFF0), 0x20), 0);
    EXPECT_EQ(r, W(4, 0x10));

    EXPECT_EQ(AdrtMinusAdrt(&r, W(1, 0x10), W(1, 0x20)), 0);
    // The difference is taken modulo 2^24 and has no space bits: 0x10 - 0x20 gives 0xFFFFF0.
    EXPECT_EQ(r, (ADRT)(0x1000000 - 16));
    // The marker value shows that a refused subtraction, with two different spaces, does not write
    // its result.
    r = 77;
    EXPECT_EQ(AdrtMinusAdrt(&r, W(1, 0x10), W(2, 0x10)), -1);
    EXPECT_EQ(r, 77u);
}

TEST_F(AdrTest, DefaultAndCopiedSpaces)
{
    ADRT a = W(0, 0x55);
    EXPECT_EQ(*AddDefaultMemSpaceToAddr(&a), W(1, 0x55));
    a = W(7, 0x55);
    EXPECT_EQ(*EnsureValidMemSpace(&a), W(1, 0x55));
    a = W(3, 0x55);
    EXPECT_EQ(*AddDefaultMemSpaceToAddr(&a), W(3, 0x55));

    a = W(2, 0x10);
    // The last argument decides about an existing space: 0 keeps it and fills in only a missing
    // one, 1 overwrites it.
    EXPECT_EQ(*CopyMemSpace(&a, W(3, 0x99), 0), W(2, 0x10));
    EXPECT_EQ(*CopyMemSpace(&a, W(3, 0x99), 1), W(3, 0x10));
    a = W(0, 0x10);
    EXPECT_EQ(*CopyMemSpace(&a, W(4, 0), 0), W(4, 0x10));
    // Bit 26 lies above the 24-bit mask but below the space field, so masking removes it and
    // leaves the space alone.
    a = W(2, 0xABCDEF) | 0x4000000;
    EXPECT_EQ(*AdrtApplyAddressBusMask(&a), W(2, 0xABCDEF));
}

TEST_F(AdrTest, WideFormConversions)
{
    address_t none = address_tFADRT(ADRT_NONE);
    EXPECT_EQ(none.flags, 0u);
    EXPECT_EQ(none.space, 0u);
    EXPECT_EQ(ADRTFaddress_t(&none), ADRT_NONE);
    // No address and a nil address are different things: ADRT_NONE has no valid flag and is not
    // nil, while a valid address with offset 0 is.
    EXPECT_EQ(address_t_is_nil(&none), 0);

    address_t a = address_tFADRT(W(2, 0x100));
    EXPECT_EQ(a.flags, ADDRESS_T_VALID);
    EXPECT_EQ(a.space, 2u);
    EXPECT_EQ(a.offset.ucSize, 24);
    EXPECT_EQ(a.offset.fSigned, 0);
    EXPECT_EQ(ADRTFaddress_t(&a), W(2, 0x100));
    EXPECT_EQ(address_t_is_nil(&a), 0);
    address_t zero = address_tFADRT(W(1, 0));
    EXPECT_NE(address_t_is_nil(&zero), 0);

    DiAddrT d = DiAddrTFaddress_t(&a);
    EXPECT_EQ(d.dnMemSpace, 2u);
    EXPECT_EQ(UInt32FVal(&d.dvOffset), 0x100u);
    DiAddrT nd = DiAddrTFaddress_t(&none);
    EXPECT_EQ(nd.dnMemSpace, 0u);
    EXPECT_EQ(UInt32FVal(&nd.dvOffset), 0u);

    // As 64 bits -2 is seven bytes of 0xFF and then 0xFE, so a narrowing to 24 bits would show in
    // the top byte.
    DiAddrT wide = {3, ValFInt32(-2)};
    address_t w = address_tFDiAddrT(&wide);
    EXPECT_EQ(w.flags, ADDRESS_T_VALID);
    EXPECT_EQ(w.offset.value[0], 0xFF);  // the full 64-bit offset is kept
    DiAddrT t = cpu_translate_address(&wide);
    EXPECT_EQ(t.dnMemSpace, 3u);
    EXPECT_EQ(memcmp(t.dvOffset.b, wide.dvOffset.b, 8), 0);
}

TEST_F(AdrTest, CompareAndRange)
{
    address_t p1 = address_tFADRT(W(1, 0x10)), p2 = address_tFADRT(W(1, 0x20));
    address_t x1 = address_tFADRT(W(2, 0x10));
    EXPECT_EQ(address_t_compare(&p1, &p2), -1);
    EXPECT_EQ(address_t_compare(&p2, &p1), 1);
    EXPECT_EQ(address_t_compare(&p1, &p1), 0);
    // Addresses in different spaces compare as 1 both ways round. The result is no ordering across
    // spaces, so it cannot serve to sort mixed addresses.
    EXPECT_EQ(address_t_compare(&p1, &x1), 1);
    EXPECT_EQ(address_t_compare(&x1, &p1), 1);
    EXPECT_EQ(address_t_sub(&p1, &p2), -16);

    address_t mid = address_tFADRT(W(1, 0x18));
    // The lower bound belongs to the range, and the last argument says whether the upper one does
    // too. If the bounds lie in different spaces nothing is inside, even where the offsets alone
    // would fit.
    EXPECT_EQ(address_t_in_range(&mid, &p1, &p2, 0), 1);
    EXPECT_EQ(address_t_in_range(&p2, &p1, &p2, 0), 0);
    EXPECT_EQ(address_t_in_range(&p2, &p1, &p2, 1), 1);
    EXPECT_EQ(address_t_in_range(&p1, &p1, &p2, 0), 1);
    address_t hx = address_tFADRT(W(2, 0x20));
    EXPECT_EQ(address_t_in_range(&mid, &p1, &hx, 1), 0);
}

// The wide form's addition wraps inside the space: no carry or borrow ever
// reaches the space bits.
TEST_F(AdrTest, WideAdditionNeverChangesTheSpace)
{
    // The sum is cut to 24 bits: 0xFFFFF0 + 0x1000020 = 0x2000010 leaves 0x10. Adding 0xFFFFFFFF
    // acts as -1.
    struct Case {
        ADRT start;
        uint32_t n;
        ADRT expect;
    } cases[] = {
        {W(1, 0), 0xFFFFFFFF, W(1, 0xFFFFFF)},
        {W(1, 0xFFFFFF), 1, W(1, 0)},
        {W(2, 0x10), 0x20, W(2, 0x30)},
        {W(4, 0xFFFFF0), 0x1000020, W(4, 0x10)},
        {W(3, 5), (uint32_t)-6, W(3, 0xFFFFFF)},
    };
    for (const Case &c : cases) {
        address_t a = address_tFADRT(c.start);
        address_t r = address_t_add_UINT32_to_address_t(&a, c.n);
        EXPECT_EQ(r.flags, ADDRESS_T_VALID);
        EXPECT_EQ(r.space, (uint32_t)MemSpaceFAdrt(c.start));
        EXPECT_EQ(ADRTFaddress_t(&r), c.expect) << std::hex << c.start << " + " << c.n;
        // The same 32 bits taken as a signed number must lead to the same address, because both
        // sums agree modulo 2^24.
        address_t s = address_t_add_INT32_to_address_t(&a, (int32_t)c.n);
        EXPECT_EQ(ADRTFaddress_t(&s), c.expect);
    }
    // Adding to an invalid address leaves it invalid instead of producing a small valid offset.
    address_t none = address_tFADRT(ADRT_NONE);
    address_t r = address_t_add_UINT32_to_address_t(&none, 5);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(ADRTFaddress_t(&r), ADRT_NONE);
}

uint32_t WideMask(int)
{
    return 0xFFFFFFFF;
}
int SixSpaces()
{
    return 6;
}

// A module whose mask reaches into the space bits still cannot move an
// offset into them.
TEST_F(AdrTest, AModuleMaskNeverReachesTheSpaceBits)
{
    AVT *root = nullptr;
    // Plays the part of a module's initialisation entry. The two imports are joined by &&, so a
    // refused one makes it return 0 and the ASSERT below stops the test.
    auto entry = [](TdpSetImportFn set, TdpTableContext *imp, TdpGetExportFn,
                    TdpTableContext *) -> int {
        return set("get_ADDRESS_BUS_MASK", reinterpret_cast<TdpFn>(&WideMask), imp) &&
               set("get_RMEM_max", reinterpret_cast<TdpFn>(&SixSpaces), imp);
    };
    ASSERT_EQ(do_ini_call(entry, &root), 1);
    EXPECT_EQ(AdrtMaskFMemSpace(2), 0x07FFFFFFu);
    // Unmasked, the sum 0x8000000 would be bit 27 and turn space 2 into space 3. Cutting the
    // module's mask to 27 bits makes the offset wrap to 0.
    EXPECT_EQ(AdrtAddOffset(W(2, 0x7FFFFFF), 1), W(2, 0));
    EXPECT_EQ(OffsetFAdrt(W(2, 0x123)), 0x123u);
    address_t a = address_tFADRT(W(6, 0x7FFFFFF));
    address_t r = address_t_add_UINT32_to_address_t(&a, 1);
    EXPECT_EQ(ADRTFaddress_t(&r), W(6, 0));
    EXPECT_EQ(DiAddrTFAdrt(W(6, 4)).dnMemSpace, 6u);  // valid up to get_RMEM_max
    // The hooks are global to the program, so they are removed here; the check that follows
    // confirms that the 24-bit mask is back.
    do_fini_call(nullptr, &root);
    EXPECT_EQ(get_ADDRESS_BUS_MASK(2), 0xFFFFFFu);
}

}  // namespace
