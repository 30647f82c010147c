// Values fetched from the simulator's registers and memory: bit-fields in
// memory and in registers, register variables and register images of outer
// frames, pointers given the memory space of their qualifier, and the
// modifiers of circular-buffer pointers.
#include <cstdlib>
#include <cstring>

#include "expr/expr_testing.h"
#include "expr/fetch.h"
#include "expr/lookup.h"
#include "value/se.h"
#include "value/ty.h"
#include "instrument/mem.h"
#include "cpu/frame.h"
#include "expr/modulo.h"
#include "cpu/reg.h"
#include "tests/expr/sim/expr_sim_testing.h"

namespace {

SER Var(const SER *type, int lk, ADRT adr)
{
    SER se = *type;
    SetSymTypeSe(&se, stMember);
    SetLocKindSe(&se, lk);
    se.adr = adr;
    se.ty[0] &= ~tyConst;
    return se;
}

SER BitField(const SER *type, int lk, ADRT adr, int offset, int width)
{
    SER se = Var(type, lk, adr);
    se.ibitOffset = offset;
    se.cbitField = width;
    return se;
}

TEST_F(ExprSim, BitFieldsInMemoryAreSignExtendedForIntOnly)
{
    PutTargetWord(X(0x200), 0x5u << 4);  // 101b at bit 4
    PutTargetWord(X(0x201), 0x3u << 2);  // 011b at bit 26 of the field's start
    struct Case {
        const SER *type;
        int offset;
        int32_t want;
    } cases[] = {
        {vseInt, 4, -3}, {vseUInt, 4, 5}, {vseChar, 4, 5}, {vseInt, 26, 3}, {vseInt, 3, 2},
    };
    for (const Case &c : cases) {
        SER se = BitField(c.type, lkBits, X(0x200), c.offset, 3);
        Nht got{};
        ValFSe(&got, &se);
        EXPECT_EQ(Int32FNht(got), c.want) << c.offset << " " << BasicTypeFSe(c.type);
        EXPECT_EQ(got.status, nhtDefined);
        EXPECT_EQ(BasicTypeFSe(&se), BasicTypeFSe(c.type));
    }
}

TEST_F(ExprSim, BitFieldsInRegistersAndTheOtherBitOrder)
{
    ASSERT_TRUE(SetReg(25, 0x5u << 4));  // r1
    SER se = BitField(vseInt, lkStack, 25, 4, 3);
    ValFSe(nullptr, &se);
    EXPECT_EQ(Int32FNht(se.val), -3);
    // Counted from the top: 24 - 3 - 17 = bit 4.
    vacpu56k.bitFieldOrder = 2;
    SER top = BitField(vseUInt, lkStack, 25, 17, 3);
    ValFSe(nullptr, &top);
    EXPECT_EQ(Int32FNht(top.val), 5);
}

TEST_F(ExprSim, RegisterVariablesAndNamesAreAlwaysRead)
{
    ASSERT_TRUE(SetReg(24, 0xFFFFFE));  // r0
    SER r0 = Var(vseInt, lkRegister, 24);
    SetSymTypeSe(&r0, stExprValue);
    r0.val = MakeNht(1, 24, 0);
    GetOrig(&r0);
    EXPECT_EQ(Int32FNht(r0.val), -2);
    // The register by its name, in any case.
    SER named = *vseInit;
    named.name = "$R0";
    SetSymTypeSe(&named, stUnresolved);
    GetOrig(&named);
    EXPECT_EQ(LocKindFSe(&named), lkRegister);
    EXPECT_EQ(UInt32FNht(named.val), 0xFFFFFEu);
    named.name = "$r0";
    SetSymTypeSe(&named, stUnresolved);
    GetAdr(&named);
    EXPECT_EQ(named.adr, 24u);
}

RegImgRecord *Image()
{
    RegImgRecord *img = (RegImgRecord *)calloc(1, sizeof *img);
    img->next = vRegImgList;
    vRegImgList = img;
    return img;
}

TEST_F(ExprSim, RegisterImagesReadTheSavedCopy)
{
    PutTargetWord(X(0x300), 0x001111);
    PutTargetWord(X(0x301), 0x002222);
    // A 2-byte value saved from a 3-byte register: at the image's address, or
    // one further on when narrow values sit at the high-address end.
    SER narrow = *vseNht;
    narrow.val.fSigned = 0;
    narrow.val.ucSize = 16;
    narrow = Var(&narrow, lkRegImage, 26);
    RegImgRecord *img = Image();
    img->location[0] = X(0x300);
    SetRegImageSe(&narrow, img);
    SER again = narrow;
    ValFSe(nullptr, &narrow);
    EXPECT_EQ(UInt32FNht(narrow.val), 0x1111u);
    vacpu56k.regPlacement = 2;
    ValFSe(nullptr, &again);
    EXPECT_EQ(UInt32FNht(again.val), 0x2222u);

    // A long in X: X0 saved by a callee, X1 still in its register.
    ASSERT_TRUE(SetReg(12, 0x000001));
    PutTargetWord(X(0x310), 0x000005);
    SER x = Var(vseLong, lkRegImage, 10);
    RegImgRecord *xi = Image();
    xi->flags[0] = 0;
    xi->location[0] = X(0x310);
    xi->flags[1] = 1;
    xi->location[1] = 12;
    SetRegImageSe(&x, xi);
    ValFSe(nullptr, &x);
    EXPECT_EQ(RawOf(x.val), UINT64_C(0x000001000005));

    // Once the images are freed nothing is known.
    SER stale = Var(vseInt, lkRegImage, 26);
    SetRegImageSe(&stale, img);
    FreeRegImgList(0);
    ValFSe(nullptr, &stale);
    EXPECT_EQ(stale.val.status, nhtUnknown);
    EXPECT_EQ(RawOf(stale.val), 0u);
}

TEST_F(ExprSim, PointersGetTheSpaceOfTheirQualifier)
{
    PutTargetWord(X(0x400), 0x100);
    SER p = Var(vseInt, lkData, X(0x400));
    AddTqPq(&p, tqPtr, 2);
    ValFSe(nullptr, &p);
    EXPECT_EQ(AdrFValueSe(&p), Y(0x100));
    SER q = Var(vseInt, lkData, X(0x400));
    AddTq(&q, tqPtr);
    ValFSe(nullptr, &q);
    EXPECT_EQ(AdrFValueSe(&q), P(0x100));
    ADRT a = 0;
    EXPECT_EQ(AdrTargFSe(&a, &q), 1);
    EXPECT_EQ(a, X(0x400));
}

SER Circular(int lk, ADRT adr)
{
    SER se = Var(vseInt, lk, adr);
    AddTq(&se, tqPtr);
    se.ty[0] |= tyCirc;
    return se;
}

TEST_F(ExprSim, CircularPointersTakeTheirModifierFromTheNextRegisterOrWord)
{
    ASSERT_TRUE(SetReg(42, 0x00000F));  // m2, beside r2
    SER inReg = Circular(lkRegister, 26);
    EXPECT_EQ(ModuloFSe(&inReg), 0xF);
    PutTargetWord(X(0x500), 0x15);
    PutTargetWord(X(0x501), 0xFF0007);
    SER inMem = Circular(lkData, X(0x500));
    EXPECT_EQ(ModuloFSe(&inMem), 7);
    EXPECT_EQ(AdrFAdrOffsMod(1, X(0x15), 3, (unsigned)ModuloFSe(&inMem)), X(0x10));
    // The pointer itself is two units wide: address, then modifier.
    ValFSe(nullptr, &inMem);
    EXPECT_EQ(AdrFValueSe(&inMem), P(0x15));
}

}  // namespace
