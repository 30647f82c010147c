// Instrument values: the DiValueT constructors and readers, bit operations on
// one value and on big-endian byte arrays of any length, and the memory-unit
// conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "target/val.h"

namespace {

// Fixes the byte layout that the conversions share: a DiValueT is eight bytes, most significant
// first, so values sit right-aligned and bit 0 is the low bit of b[7]. Bit offsets count from that
// low end, in single values and in byte arrays alike. The tests build inputs from byte lists, run
// one operation and compare whole vectors. Destinations are often prefilled with 0xEE, so a byte
// that should have been left alone, or should have been written, shows up.
typedef std::vector<uint8_t> Bytes;

Bytes BytesOf(const DiValueT &v)
{
    return Bytes(v.b, v.b + 8);
}

// Needs at least eight bytes: at() throws on a shorter list, and further bytes are ignored.
DiValueT ValOf(const Bytes &b)
{
    DiValueT v;
    for (int i = 0; i < 8; i++)
        v.b[i] = b.at(i);
    return v;
}

TEST(ValTest, ConstructorsPlaceThe32BitsRightAligned)
{
    // The signed constructor fills the upper four bytes with the sign, the unsigned one with
    // zeros. The low 32 bits are the same, so 0xFFFFFFFF reads back as -1 or as 0xFFFFFFFF
    // depending on the reader.
    EXPECT_EQ(BytesOf(ValFInt32(-1)), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(BytesOf(ValFInt32(0x12345678)), (Bytes{0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}));
    DiValueT u = ValFUInt32(0xFFFFFFFF);
    EXPECT_EQ(BytesOf(u), (Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Int32FVal(&u), -1);
    EXPECT_EQ(UInt32FVal(&u), 0xFFFFFFFFu);
    // The readers ignore bytes 0 to 3.
    DiValueT high = ValOf({0xAA, 0xBB, 0xCC, 0xDD, 0, 0, 0x01, 0x02});
    EXPECT_EQ(UInt32FVal(&high), 0x102u);
}

TEST(ValTest, ByteArraysInAndOut)
{
    const uint8_t three[] = {0x12, 0x34, 0x56};
    EXPECT_EQ(BytesOf(ValFBigEndianByteArray(three, 3)), (Bytes{0, 0, 0, 0, 0, 0x12, 0x34, 0x56}));
    EXPECT_EQ(BytesOf(ValFBigEndianByteArray(three, 0)), Bytes(8, 0));
    const uint8_t ten[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Only the first eight are taken: the low eight bytes are the given ones.
    EXPECT_EQ(BytesOf(ValFBigEndianByteArray(ten, 10)), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

    DiValueT v = ValOf({1, 2, 3, 4, 5, 6, 7, 8});
    // One byte longer than what is written, so the last 0xEE catches an overrun.
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    BigEndianByteArrayFVal(&v, out, 3);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{6, 7, 8, 0xEE}));
    LittleEndianByteArrayFVal(&v, out, 3);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{8, 7, 6, 0xEE}));
    // A length of zero writes nothing: the little-endian result from before is still there.
    BigEndianByteArrayFVal(&v, out, 0);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{8, 7, 6, 0xEE}));
}

TEST(ValTest, HexTextNeedsRoomForAllDigits)
{
    DiValueT v = ValFUInt32(0xAB12CD);
    // The size must cover the digits and the terminator, so 24 bits need 7. Bits are rounded up to
    // whole bytes: 20 bits take 3 bytes and print 6 digits. When the room is short the answer is
    // -1 and the text is empty, not cut off.
    struct Case {
        int size, nbits, result;
        std::string text;
    } cases[] = {
        {7, 24, 0, "ab12cd"}, {6, 24, -1, ""}, {7, 20, 0, "ab12cd"},
        {17, 64, 0, "0000000000ab12cd"}, {3, 8, 0, "cd"}, {1, 0, 0, ""},
    };
    for (const Case &c : cases) {
        char buf[32];
        memset(buf, 'x', sizeof buf);
        EXPECT_EQ(HexStrFVal(buf, c.size, &v, c.nbits), c.result) << c.size << "/" << c.nbits;
        EXPECT_EQ(std::string(buf), c.text) << c.size << "/" << c.nbits;
    }
}

TEST(ValTest, SignAndZeroExtension)
{
    // Bit 23, the top bit of a 24-bit field, is set, so sign extension fills the five bytes above
    // it and zero extension clears them again.
    DiValueT v = ValOf({0, 0, 0, 0, 0, 0x80, 0, 0});
    GdiValueTSignExtend(&v, 24);
    EXPECT_EQ(BytesOf(v), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0}));
    GdiValueTZeroExtend(&v, 24);
    EXPECT_EQ(BytesOf(v), (Bytes{0, 0, 0, 0, 0, 0x80, 0, 0}));
    DiValueT ones = ValFInt32(-1);
    GdiValueTZeroExtend(&ones, 1);
    EXPECT_EQ(BytesOf(ones), (Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
    // In a one-bit field bit 0 is itself the sign, so the value 1 becomes all ones.
    GdiValueTSignExtend(&ones, 1);
    EXPECT_EQ(BytesOf(ones), Bytes(8, 0xFF));
}

TEST(ValTest, ShiftRightOfOneValue)
{
    DiValueT a = ValOf({0x80, 0, 0, 0, 0, 0, 0, 0});
    DiValueT l = a;
    // The last argument picks the kind of shift: 1 copies the sign down (0x80 becomes 0xF8), 0
    // brings in zeros (0x08).
    ShiftRightDiValueT(&a, 4, 1);
    ShiftRightDiValueT(&l, 4, 0);
    EXPECT_EQ(BytesOf(a), (Bytes{0xF8, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(BytesOf(l), (Bytes{0x08, 0, 0, 0, 0, 0, 0, 0}));
    DiValueT far = ValOf({0x80, 0, 0, 0, 0, 0, 0, 1});
    // A count beyond the 64 bits leaves nothing but copies of the sign, and a negative count
    // changes nothing.
    ShiftRightDiValueT(&far, 1000, 1);
    EXPECT_EQ(BytesOf(far), Bytes(8, 0xFF));
    DiValueT same = ValFUInt32(5);
    ShiftRightDiValueT(&same, -3, 0);
    EXPECT_EQ(UInt32FVal(&same), 5u);
}

TEST(ValTest, BitCopyMovesWholeBytesOnly)
{
    DiValueT src = ValOf({0, 0, 0, 0, 0, 0x11, 0x22, 0x33});
    DiValueT dst = ValOf(Bytes(8, 0xEE));
    // A source offset of 4 is not on a byte boundary, so the copy is refused and the destination
    // keeps its bytes.
    EXPECT_EQ(BitCopyDiValueT(&src, 4, 8, &dst, 0, 64), 7);
    EXPECT_EQ(BytesOf(dst), Bytes(8, 0xEE));
    EXPECT_EQ(BitCopyDiValueT(&src, 0, 24, &dst, 24, 64), 0);
    EXPECT_EQ(BytesOf(dst), (Bytes{0xEE, 0xEE, 0x11, 0x22, 0x33, 0xEE, 0xEE, 0xEE}));
    // A source field past the limit, or a destination field past bit 63,
    // copies nothing.
    EXPECT_EQ(BitCopyDiValueT(&src, 16, 24, &dst, 0, 32), 7);
    EXPECT_EQ(BitCopyDiValueT(&src, 0, 24, &dst, 48, 64), 7);
    EXPECT_EQ(BitCopyDiValueT(&src, 0, 24, &dst, 0, 1000), 0);
    // The limit of 1000 does not help: the field would end at bit 72, beyond the value's own 64
    // bits. The call before it passes the same limit and succeeds because its field fits.
    EXPECT_EQ(BitCopyDiValueT(&src, 48, 24, &dst, 0, 1000), 7);
}

TEST(ValTest, BitSliceOfAByteArray)
{
    // off counts from the low end: 0x123456 with offset 4 and 8 bits gives 0x45. With sign set,
    // the field's top bit fills the rest of the destination. Bits past the top of the source read
    // as zero, so offset 20 with 12 bits finds just the top digit, 1.
    struct Case {
        Bytes src;
        int dlen, off, nbits, sign;
        Bytes expect;
    } cases[] = {
        {{0x12, 0x34, 0x56}, 1, 4, 8, 0, {0x45}},
        {{0x12, 0x34, 0x56}, 2, 8, 8, 1, {0x00, 0x34}},
        {{0x00, 0x80, 0x00}, 2, 8, 8, 1, {0xFF, 0x80}},
        {{0x00, 0x80, 0x00}, 2, 8, 8, 0, {0x00, 0x80}},
        {{0x12, 0x34, 0x56}, 3, 0, 24, 0, {0x12, 0x34, 0x56}},
        {{0x12, 0x34, 0x56}, 4, 12, 12, 1, {0x00, 0x00, 0x01, 0x23}},
        {{0x12, 0x34, 0x56}, 2, 20, 12, 0, {0x00, 0x01}},  // field past the top
        {{0x12, 0x34, 0x56}, 2, 40, 8, 0, {0x00, 0x00}},   // field outside
        {{0xFF}, 1, 3, 2, 1, {0xFF}},
        {{0xFF}, 1, 3, 2, 0, {0x03}},
    };
    for (const Case &c : cases) {
        Bytes dst(c.dlen, 0xEE);
        BitSliceFByteArray(c.src.data(), (int)c.src.size(), dst.data(), c.dlen, c.off, c.nbits,
                           c.sign);
        EXPECT_EQ(dst, c.expect) << "off " << c.off << " nbits " << c.nbits;
    }
}

TEST(ValTest, ReplaceBitSliceIsClippedAtTheTop)
{
    // The buffer has 16 bits, so a field at 12 of width 8 keeps its low four bits and gives
    // 0xF000. A width of 20 is cut to the 8 bits supplied: 0xFF shifted by 2 is 0x03FC.
    struct Case {
        int off, nbits;
        Bytes expect;
    } cases[] = {
        {4, 8, {0x0F, 0xF0}}, {12, 8, {0xF0, 0x00}}, {16, 8, {0x00, 0x00}},
        {0, 3, {0x00, 0x07}}, {0, 0, {0x00, 0x00}},
        {2, 20, {0x03, 0xFC}},  // no more bits than the data holds
    };
    const uint8_t data[] = {0xFF};
    for (const Case &c : cases) {
        Bytes buf{0, 0};
        ReplaceBitSliceInByteArray(buf.data(), 2, data, 1, c.off, c.nbits);
        EXPECT_EQ(buf, c.expect) << "off " << c.off;
    }
    // Bits around the field keep their values.
    Bytes buf{0xFF, 0xFF};
    const uint8_t zero[] = {0x00};
    // Clears bits 5 to 7 of the low byte, 0xFF to 0x1F, and leaves the rest set.
    ReplaceBitSliceInByteArray(buf.data(), 2, zero, 1, 5, 3);
    EXPECT_EQ(buf, (Bytes{0xFF, 0x1F}));
}

TEST(ValTest, ExtendAndReplaceLowBits)
{
    Bytes a{0x12, 0x34, 0x96};
    extend_least_significant_n_bits(a.data(), 3, 8, 1);
    EXPECT_EQ(a, (Bytes{0xFF, 0xFF, 0x96}));
    // The low five bits of 0x96 are 10110, hence 0x16; everything above them is cleared.
    extend_least_significant_n_bits(a.data(), 3, 5, 0);
    EXPECT_EQ(a, (Bytes{0x00, 0x00, 0x16}));
    extend_least_significant_n_bits(a.data(), 3, 0, 1);   // no field: unchanged
    extend_least_significant_n_bits(a.data(), 3, 99, 1);  // beyond the array: unchanged
    EXPECT_EQ(a, (Bytes{0x00, 0x00, 0x16}));

    Bytes dst{0xAA, 0xAA, 0xAA};
    const uint8_t src[] = {0x12, 0x34};
    // The low 12 bits of 0x1234 are 0x234, so half of the middle byte is replaced and its upper
    // half stays 0xA.
    replace_least_significant_n_bits(dst.data(), 3, src, 2, 12);
    EXPECT_EQ(dst, (Bytes{0xAA, 0xA2, 0x34}));
    replace_least_significant_n_bits(dst.data(), 3, src, 2, 17);  // more than the source holds
    EXPECT_EQ(dst, (Bytes{0xAA, 0xA2, 0x34}));
}

TEST(ValTest, ByteArrayShifts)
{
    Bytes a{0x12, 0x34, 0x56};
    ShiftByteArrayLeft(a.data(), 3, 4);
    EXPECT_EQ(a, (Bytes{0x23, 0x45, 0x60}));
    // Counts above 8 combine a move by bytes with a shift by bits: 0x234560 moved left by 12 is
    // 0x560000. The bits pushed out at the top are lost.
    ShiftByteArrayLeft(a.data(), 3, 12);
    EXPECT_EQ(a, (Bytes{0x56, 0x00, 0x00}));
    Bytes b{0x12, 0x34, 0x56};
    ShiftByteArrayRight(b.data(), 3, 4);
    EXPECT_EQ(b, (Bytes{0x01, 0x23, 0x45}));
    // 0x012345 shifted right by 9 is 0x91, and a shift by the full 24 bits leaves zero.
    ShiftByteArrayRight(b.data(), 3, 9);
    EXPECT_EQ(b, (Bytes{0x00, 0x00, 0x91}));
    ShiftByteArrayRight(b.data(), 3, 24);
    EXPECT_EQ(b, (Bytes{0, 0, 0}));
}

TEST(ValTest, MemoryUnitsFromAndToAByteStream)
{
    const uint8_t stream[] = {1, 2, 3, 4, 5, 6};
    DiMemValueT recs[2];
    for (DiMemValueT &r : recs) {
        memset(r.dvValue.b, 0xEE, 8);
        r.dnStatus = 9;
    }
    // Each 24-bit unit takes three stream bytes into b[5] to b[7]. The upper five bytes are not
    // cleared, so the 0xEE stays, but the status is set to 0.
    ASSERT_EQ(ConvCharArrayToDiMemValueTArray(stream, 24, recs, 2), 0);
    EXPECT_EQ(BytesOf(recs[0].dvValue), (Bytes{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3}));
    EXPECT_EQ(BytesOf(recs[1].dvValue), (Bytes{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 4, 5, 6}));
    EXPECT_EQ(recs[1].dnStatus, 0u);
    uint8_t back[6] = {};
    ASSERT_EQ(ConvDiMemValueTArrayToCharArray(recs, 2, back, 24), 0);
    EXPECT_EQ(Bytes(back, back + 6), Bytes(stream, stream + 6));
    // Unit widths must be whole bytes and fit the 64-bit value, so 12 and 72 are both refused.
    EXPECT_EQ(ConvCharArrayToDiMemValueTArray(stream, 12, recs, 1), -1);
    EXPECT_EQ(ConvDiMemValueTArrayToCharArray(recs, 1, back, 72), -1);

    // Swaps the order of the records, not the bytes inside them.
    DiMemValueTArrayReverseSequence(recs, 2);
    EXPECT_EQ(recs[0].dvValue.b[7], 6);
    EXPECT_EQ(recs[1].dvValue.b[7], 3);
}

TEST(ValTest, UnitHalvesExchange)
{
    Bytes b{1, 2, 3, 4, 5, 6};
    // The arguments after the length are the size of a half and of a unit: with 3 and 6 the two
    // halves of one six-byte unit change places.
    EXPECT_EQ(ConvCharArrayMauOrder(b.data(), 6, 3, 6), 0);
    EXPECT_EQ(b, (Bytes{4, 5, 6, 1, 2, 3}));
    Bytes two{1, 2, 3, 4, 5, 6, 7, 8};
    ConvCharArrayMauOrder(two.data(), 8, 2, 4);
    EXPECT_EQ(two, (Bytes{3, 4, 1, 2, 7, 8, 5, 6}));
    // Halves that would reach into the next unit are not exchanged.
    ConvCharArrayMauOrder(two.data(), 8, 3, 4);
    EXPECT_EQ(two, (Bytes{3, 4, 1, 2, 7, 8, 5, 6}));
}

TEST(ValTest, RegisterValueRecordsKeepOrDropTheStatus)
{
    DiValueT v = ValFUInt32(0x123456);
    DiMemValueT m;
    // A nonzero status shows the difference: the memory record keeps its 3, while the register
    // record is reset to 0.
    m.dnStatus = 3;
    ConvDiValueTToDiMemT(&v, &m);
    EXPECT_EQ(m.dnStatus, 3u);
    DiRegisterValueT r;
    r.dnStatus = 3;
    ConvDiValToRegVal(&v, &r);
    EXPECT_EQ(r.dnStatus, 0u);
    DiValueT out;
    ConvRegValToDiVal(&r, &out);
    EXPECT_EQ(UInt32FVal(&out), 0x123456u);
    ConvDiMemTToDiValueT(&m, &out);
    EXPECT_EQ(UInt32FVal(&out), 0x123456u);
}

}  // namespace
