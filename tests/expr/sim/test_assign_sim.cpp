// Assignments against the simulator's memory and registers, each read back:
// scalars, arrays and aggregates, bit-fields under both bit orders, blocks,
// debugger variables, the program counter, circular-buffer pointers, and
// values that are not stored.
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/process.h"
#include "expr/assign.h"
#include "expr/coerce.h"
#include "expr/expr_testing.h"
#include "expr/fetch.h"
#include "expr/fpcvt.h"
#include "expr/parser.h"
#include "value/se.h"
#include "value/ty.h"
#include "instrument/mem.h"
#include "cpu/frame.h"
#include "cpu/reg.h"
#include "tests/expr/sim/expr_sim_testing.h"

namespace {

// A global variable of a type at an address.
SER Var(const SER *type, int lk, ADRT adr)
{
    SER se = *type;
    SetSymTypeSe(&se, stGSep);
    SetLocKindSe(&se, lk);
    se.adr = adr;
    // The type templates may carry the const bit; clearing it lets the result stand as a
    // destination.
    se.ty[0] &= ~tyConst;
    return se;
}

// Keeps the template's signedness and size and replaces only the value, so K(vseCnInt, -2) is a -2
// of the int constant's width.
SER K(const SER *type, int64_t x)
{
    SER se = *type;
    se.val = MakeNht(se.val.fSigned, se.val.ucSize, (uint64_t)x);
    return se;
}

// Returns a copy, so a test can retype the register or give it a bit slice without changing the
// CPU's register table.
SER Reg(int reg)
{
    return vcpuTarget->rgReg[reg];
}

// Folds the eight big-endian bytes into one number, the inverse of SetReg.
uint64_t RegOf(int reg)
{
    RegValue r = GetReg(reg);
    uint64_t u = 0;
    for (int i = 0; i < 8; i++)
        u = u << 8 | r.value.b[i];
    return u;
}

// A struct type of the given size in memory units.
SER Struct(SymRecord *tag, int lk, ADRT adr)
{
    // The tag is only pointed to and must outlive the result. Its size counts 24-bit words, so a
    // size of 4 is reported as 12 bytes.
    SER se = Var(vseInit, lk, adr);
    SetBasicTypeSe(&se, btStruct);
    se.tyRef = tag;
    return se;
}

// Both operands are taken by value, so what Assign does to them never reaches the caller's
// variables. The result is "<no error>" when nothing was raised, even if a message was printed
// instead; such a message has to be fetched with Output().
std::string AssignError(SER dst, SER src)
{
    return UErrorText([&] { Assign(&dst, &src); });
}

}  // namespace

TEST_F(ExprSim, ScalarsAreConvertedToTheDestinationAndWritten)
{
    PutTargetWord(X(0x400), 0);
    SER i = Var(vseInt, lkData, X(0x400));
    SER big = K(vseCnLong, 0x123456789ABC);
    // The 48-bit source is cut to the 24-bit int: of 0x123456789ABC the low word 0x789ABC stays.
    Assign(&i, &big);
    EXPECT_EQ(GetTargetWord(X(0x400)), 0x789ABCu);

    // The source variable is read first.
    PutTargetWord(X(0x401), 0xFFFFFE);
    SER c = Var(vseChar, lkData, X(0x401));
    SER l = Var(vseLong, lkData, X(0x402));
    // The char reads as -2 and is sign-extended to the 48 bits of a long, giving 0xFFFFFFFFFFFE.
    Assign(&l, &c);
    Nht back{};
    // The size must be set before ReadData, since the Nht tells it how much to read; 48 bits cover
    // both words of the long.
    back.ucSize = 48;
    ReadData(&back, X(0x402));
    EXPECT_EQ(RawOf(back) & 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFEu);

    EXPECT_EQ(AssignError(Var(vseInt, lkData, X(0x400)), Var(vseInit, lkData, X(0x401))),
              "You may not assign from a void type object");
    // A destination of kind lkInfo is passed over without an error. It has the address of the int
    // above, so a stray store of 1 would show there.
    SER dead = Var(vseInt, lkInfo, X(0x400));
    SER one = K(vseCnInt, 1);
    Assign(&dead, &one);
    EXPECT_EQ(GetTargetWord(X(0x400)), 0x789ABCu);
}

TEST_F(ExprSim, ArraysAreConstantsButMayBeGivenToAPointer)
{
    SER arr = Var(vseInt, lkData, X(0x420));
    AddTq(&arr, tqArray);
    arr.rgBound[0] = 1;
    SER other = arr;
    other.adr = X(0x430);
    PutTargetWord(X(0x420), 0x111111);
    // The refusal comes before any write, which the marker 0x111111 at the destination confirms.
    EXPECT_EQ(AssignError(arr, other), "You may not assign to a constant");
    EXPECT_EQ(GetTargetWord(X(0x420)), 0x111111u);

    SER p = Var(vseInt, lkData, X(0x440));
    AddTq(&p, tqPtr);
    SER src = other;
    // The array decays to its address: the pointer receives the offset 0x430, not the contents of
    // that word.
    Assign(&p, &src);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(GetTargetWord(X(0x440)), 0x430u);
}

TEST_F(ExprSim, AStructIsNotMixedWithAScalarButAUnionIs)
{
    SymRecord tag{"s", 2, 0, 0};
    PutTargetWord(X(0x450), 0x222222);
    PutTargetWord(X(0x460), 0xABCDEF);
    PutTargetWord(X(0x461), 0x123456);
    // This mismatch is printed rather than raised, so AssignError reports no error and the text is
    // checked through Output(). Each Output() call empties the capture, which keeps the second
    // message below apart from this one.
    EXPECT_EQ(AssignError(Var(vseInt, lkData, X(0x450)), Struct(&tag, lkData, X(0x460))), "<no error>");
    EXPECT_EQ(Output(), "You may not mix assignment of a scalar and an aggregate\n");
    EXPECT_EQ(GetTargetWord(X(0x450)), 0x222222u);
    // Nor the other way round.
    SER n = K(vseCnInt, 5);
    SER s = Struct(&tag, lkData, X(0x460));
    Assign(&s, &n);
    EXPECT_EQ(Output(), "You may not mix assignment of a scalar and an aggregate\n");
    EXPECT_EQ(GetTargetWord(X(0x460)), 0xABCDEFu);

    // A union stored into an int gives its leading word.
    SER u = Struct(&tag, lkData, X(0x460));
    // Only the basic type changes; tag and address stay those of the refused struct, so the union
    // type alone makes the assignment legal.
    SetBasicTypeSe(&u, btUnion);
    SER i = Var(vseInt, lkData, X(0x450));
    Assign(&i, &u);
    EXPECT_EQ(Output(), "");
    // The two-word union is cut to one int: 0xABCDEF from its first word is stored and 0x123456
    // from its second is not.
    EXPECT_EQ(GetTargetWord(X(0x450)), 0xABCDEFu);
}

TEST_F(ExprSim, AggregatesAreCopiedInTargetMemory)
{
    // Of equal size (a value's size or less): copied whole, without notes.
    SymRecord two{"pair", 2, 0, 0};
    PutTargetWord(X(0x480), 0x010101);
    PutTargetWord(X(0x481), 0x020202);
    SER dst = Struct(&two, lkData, X(0x490)), src = Struct(&two, lkData, X(0x480));
    Assign(&dst, &src);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(GetTargetWord(X(0x490)), 0x010101u);
    EXPECT_EQ(GetTargetWord(X(0x491)), 0x020202u);

    // Larger than a value and of different sizes: the smaller size moves.
    SymRecord four{"quad", 4, 0, 0}, three{"triple", 3, 0, 0};
    // The source words differ from each other and from the filler 0xEEEEEE, so a misplaced or
    // surplus word would be seen.
    for (uint32_t k = 0; k < 4; k++) {
        PutTargetWord(X(0x4A0 + k), 0x100000 + k);
        PutTargetWord(X(0x4B0 + k), 0xEEEEEE);
    }
    SER big = Struct(&four, lkData, X(0x4B0)), small = Struct(&three, lkData, X(0x4A0));
    Assign(&big, &small);
    // Sizes are reported in bytes at three per word: four words are 12 bytes, three words are 9.
    EXPECT_EQ(Output(), "Warning: X=Y: X is 12 bytes and Y is 9 bytes\n  Moving 9 bytes\n");
    for (uint32_t k = 0; k < 3; k++)
        EXPECT_EQ(GetTargetWord(X(0x4B0 + k)), 0x100000 + k) << k;
    // The fourth word lies beyond the 9 bytes moved and keeps its filler.
    EXPECT_EQ(GetTargetWord(X(0x4B3)), 0xEEEEEEu);
}

TEST_F(ExprSim, ABitFieldReplacesItsSliceOnlyInMemoryAndInARegister)
{
    // A 3-bit field at offset 5 of a 24-bit word, given 0xA (its low bits 010).
    struct Case {
        uint8_t order;
        // Only the low three bits of 0xA, the value 2, are stored. Under order 1 the field is bits
        // 5 to 7: 2 << 5 is 0x40, so 0xA5A5A5 becomes 0xA5A545. Under order 2 the offset counts
        // from the top, the shift is 24 - 5 - 3 = 16, and 0xA5A5A5 becomes 0xA2A5A5.
        uint32_t before, after;
    } cases[] = {
        {1, 0xFFFFFF, 0xFFFF5F},
        {1, 0xA5A5A5, 0xA5A545},
        {2, 0xFFFFFF, 0xFAFFFF},  // bits 16 to 18
        {2, 0x000000, 0x020000},
        {2, 0xA5A5A5, 0xA2A5A5},
    };
    for (const Case &c : cases) {
        // This changes the global CPU description; TearDown puts back the copy saved in SetUp, so
        // the order does not leak into other tests.
        vacpu56k.bitFieldOrder = c.order;
        SER ten = K(vseCnInt, 0xA);
        PutTargetWord(X(0x500), c.before);
        SER mem = Var(vseUInt, lkBits, X(0x500));
        mem.ibitOffset = 5;
        mem.cbitField = 3;
        Assign(&mem, &ten);
        EXPECT_EQ(GetTargetWord(X(0x500)), c.after) << (int)c.order << " " << std::hex << c.before;

        // The register starts from the same word as the memory cell, so one expected value serves
        // both.
        ASSERT_TRUE(SetReg(25, c.before));  // r1
        SER reg = Reg(25);
        SetLocKindSe(&reg, lkStack);
        CopyTy(&reg, vseUInt);
        reg.ibitOffset = 5;
        reg.cbitField = 3;
        // Assign gets a writable source, so the constant is built anew rather than used a second
        // time.
        ten = K(vseCnInt, 0xA);
        Assign(&reg, &ten);
        EXPECT_EQ(RegOf(25), c.after) << (int)c.order << " " << std::hex << c.before;
    }
    // A field in a later word of its aggregate: offset 29 is bit 5 of the next word.
    vacpu56k.bitFieldOrder = 1;
    PutTargetWord(X(0x510), 0);
    PutTargetWord(X(0x511), 0);
    SER far = Var(vseUInt, lkBits, X(0x510));
    far.ibitOffset = 29;
    far.cbitField = 3;
    SER seven = K(vseCnInt, 7);
    Assign(&far, &seven);
    // The field lies wholly in the second word, where 7 << 5 is 0xE0; the first word must stay
    // zero.
    EXPECT_EQ(GetTargetWord(X(0x510)), 0u);
    EXPECT_EQ(GetTargetWord(X(0x511)), 0xE0u);
}

TEST_F(ExprSim, ADebuggerVariableGivenACharArrayBecomesAPointerToIt)
{
    // The process's variable table is swapped for a private one and put back at the end. The
    // checks in between are EXPECTs, which do not leave the function, so the restoring code is
    // reached even when one fails.
    SER *saved = v->rgLv;
    int16_t savedCount = v->cLv;
    // Room for two entries is taken at once, because the second part raises cLv to 2 without
    // allocating again.
    v->rgLv = static_cast<SER *>(calloc(2, sizeof(SER)));
    v->cLv = 1;
    SER lv = *vseInt;
    lv.name = "$s";
    SetLocKindSe(&lv, lkZrnLocal);
    // For a debugger variable adr is its index in rgLv, not a target address.
    lv.adr = 0;
    v->rgLv[0] = lv;

    SER text = Var(vseChar, lkData, X(0x700));
    AddTq(&text, tqArray);
    text.rgBound[0] = 9;
    // The variable takes over the source's type as well as its value: it was an int and becomes a
    // char pointer. Both the table entry and the operand passed in are updated, as the checks on
    // home and lv show.
    Assign(&lv, &text);
    SER &home = v->rgLv[0];
    EXPECT_EQ(BasicTypeFSe(&home), (unsigned)btChar);
    EXPECT_EQ(TqFSe(&home, 0), tqPtr);
    EXPECT_EQ(TqFSe(&home, 1), tqNil);
    EXPECT_FALSE(IsConstSe(&home));
    EXPECT_EQ(AdrFValueSe(&home), X(0x700));
    EXPECT_EQ(AdrFValueSe(&lv), X(0x700));

    // A circular pointer has no modifier beside it here: the next variable
    // keeps its value.
    v->cLv = 2;
    v->rgLv[1] = lv;
    v->rgLv[1].adr = 1;
    // The value 0x55 marks the neighbouring entry; a modifier written behind the pointer would
    // replace it with the 7 stored at X:0x721.
    v->rgLv[1].val = MakeNht(1, 24, 0x55);
    PutTargetWord(X(0x720), 0x123);
    PutTargetWord(X(0x721), 7);
    SER circ = Var(vseInt, lkData, X(0x720));
    AddTq(&circ, tqPtr);
    circ.ty[0] |= tyCirc;
    SER lv2 = lv;
    Assign(&lv2, &circ);
    // The pointer type names no memory space, so the stored offset 0x123 reads back as a P
    // address.
    EXPECT_EQ(AdrFValueSe(&v->rgLv[0]), P(0x123));
    EXPECT_EQ(RawOf(v->rgLv[1].val), 0x55u);

    // Too large for a value part.
    SymRecord four{"quad", 4, 0, 0};
    EXPECT_EQ(AssignError(lv, Struct(&four, lkData, X(0x710))),
              "You may not assign more than 12 bytes to a special variable");

    free(v->rgLv);
    v->rgLv = saved;
    v->cLv = savedCount;
}

TEST_F(ExprSim, AStoreToTheProgramCounterMovesTheCurrentPosition)
{
    SER pc = Reg(REG_PC);
    SER target = K(vseCnUInt, 0x40);
    // Both copies of the program counter must follow: the register itself and the process's adrPC,
    // which holds it as a P address.
    Assign(&pc, &target);
    EXPECT_EQ(RegOf(REG_PC), 0x40u);
    EXPECT_EQ(v->adrPC, P(0x40));
}

TEST_F(ExprSim, RegistersKeepEveryBitTheyHold)
{
    // The 56-bit accumulator is wider than unsigned long long (48 bits).
    SER a = Reg(16);
    SER wide = *vseCnUnsignedNht;
    wide.val = MakeNht(0, 64, 0x00C0FFEE123456);
    Assign(&a, &wide);
    EXPECT_EQ(RegOf(16) & 0xFFFFFFFFFFFFFF, 0xC0FFEE123456u);
    // This value has bits set above bit 47, so passing it through a 48-bit integer would lose its
    // top byte. The mask in the check keeps the 56 bits of the accumulator.
    wide.val = MakeNht(0, 64, 0x81000000000001);
    Assign(&a, &wide);
    EXPECT_EQ(RegOf(16) & 0xFFFFFFFFFFFFFF, 0x81000000000001u);
    SER minus = K(vseCnInt, -2);
    SER r3 = Reg(27);
    Assign(&r3, &minus);
    // In the 24-bit address register -2 is stored as 0xFFFFFE.
    EXPECT_EQ(RegOf(27), 0xFFFFFEu);
    // A floating value is written in the target's format, unconverted.
    SER x = Reg(10), one = *vseCnDouble;
    QpkTargetFloatFHostDouble(&one.val, 1.0, btDouble);
    // StoreReg is called directly, so the bits of the double go into the register as they are.
    StoreReg(&x, &one);
    EXPECT_EQ(RegOf(10), 0x400000000080u);
}

TEST_F(ExprSim, ACircularPointerGetsItsModifierWrittenFirst)
{
    // An 8-element circular array (modifier 7) at X:0x100.
    SER ring = Var(vseInt, lkData, X(0x100));
    AddTq(&ring, tqArray);
    ring.ty[0] |= tyCirc;
    ring.rgBound[0] = 6;

    SER r2 = Reg(26);
    CopyTy(&r2, vseInt);
    AddTq(&r2, tqPtr);
    r2.ty[0] |= tyCirc;
    // The modifier register starts with another value, so the 7 found afterwards must come from
    // the assignment.
    ASSERT_TRUE(SetReg(42, 0xFFFF));
    SER src = ring;
    Assign(&r2, &src);
    // The modifier register's index is that of the pointer register plus 16: r2 is 26 and m2 is
    // 42.
    EXPECT_EQ(RegOf(42), 7u);  // m2
    EXPECT_EQ(RegOf(26), 0x100u);

    // In memory the modifier is the word after the pointer.
    PutTargetWord(X(0x521), 0xFFFF);
    SER p = Var(vseInt, lkData, X(0x520));
    AddTq(&p, tqPtr);
    p.ty[0] |= tyCirc;
    src = ring;
    Assign(&p, &src);
    EXPECT_EQ(GetTargetWord(X(0x520)), 0x100u);
    EXPECT_EQ(GetTargetWord(X(0x521)), 7u);

    // Outside R0-R7 nothing is written.
    SER n0 = Reg(32);
    CopyTy(&n0, vseInt);
    AddTq(&n0, tqPtr);
    n0.ty[0] |= tyCirc;
    src = ring;
    Assign(&n0, &src);
    EXPECT_EQ(Output(), "WriteModuloModifier: illegal register index\n");
    EXPECT_EQ(RegOf(32), 0x100u);
}

TEST_F(ExprSim, AnUnknownValueIsNotStored)
{
    // A double beyond the host's range cannot become a float.
    PutTargetWord(X(0x540), 0x333333);
    PutTargetWord(X(0x541), 0x333333);
    SER f = Var(vseFloat, lkData, X(0x540));
    SER huge = *vseCnDouble;
    huge.val = MakeNht(1, 48, UINT64_C(0x400000FFFFFF));
    std::string e = AssignError(f, huge);
    // The failed conversion is reported first and leaves the value unknown; the store is then
    // refused with a second message. Both appear in the one error text.
    EXPECT_NE(e.find("Cannot convert infinity"), std::string::npos) << e;
    EXPECT_NE(e.find("Cannot assign an unknown value"), std::string::npos) << e;
    EXPECT_EQ(GetTargetWord(X(0x540)), 0x333333u);
    // A float fills two words, so both must still hold their marker.
    EXPECT_EQ(GetTargetWord(X(0x541)), 0x333333u);

    // Nor a value that could not be read.
    SER unread = K(vseCnInt, 0);
    // The bits are an ordinary 0; the status alone makes Assign refuse the value.
    unread.val.status = nhtUnknown;
    EXPECT_EQ(AssignError(Var(vseInt, lkData, X(0x540)), unread), "Cannot assign an unknown value");
    EXPECT_EQ(GetTargetWord(X(0x540)), 0x333333u);

    // A double that fits is stored.
    SER d = *vseCnDouble;
    // -0.75 is exact in binary, so it survives the way from double to float and back and can be
    // compared for equality.
    QpkTargetFloatFHostDouble(&d.val, -0.75, btDouble);
    Assign(&f, &d);
    SER back = Var(vseFloat, lkData, X(0x540));
    ValFSe(nullptr, &back);
    EXPECT_EQ(DoubleFSe(&back), -0.75);
}

TEST_F(ExprSim, TheUntakenBranchOfAConditionalStoresNothing)
{
    PutTargetWord(X(0x560), 0x444444);
    // This global is set by hand here, as for an operand the parser skips. It has to be cleared
    // before the test ends, or later assignments would store nothing.
    vfInFalse = 1;
    SER i = Var(vseInt, lkData, X(0x560));
    SER one = K(vseCnInt, 1);
    Assign(&i, &one);
    SER *saved = v->rgLv;
    int16_t savedCount = v->cLv;
    SER home = *vseInt;
    SetLocKindSe(&home, lkZrnLocal);
    home.adr = 0;
    home.val = MakeNht(1, 24, 9);
    // The table now points at a local of this test, so the saved pointer must be back before the
    // function returns.
    v->rgLv = &home;
    v->cLv = 1;
    // A double is assigned to an int variable because a real store would also change the
    // variable's type, which the check on home would show.
    SER lv = home, d = *vseCnDouble;
    Assign(&lv, &d);
    v->rgLv = saved;
    v->cLv = savedCount;
    vfInFalse = 0;
    EXPECT_EQ(GetTargetWord(X(0x560)), 0x444444u);
    EXPECT_EQ(BasicTypeFSe(&home), (unsigned)btInt);
    EXPECT_EQ(SignedOf(home.val), 9);
}

TEST_F(ExprSim, ARegisterVariableOfAnOuterFrameGoesWhereItsValueIs)
{
    // r0 saved by a callee at X:0x5A0; r1 still in its register.
    RegImgRecord saved{}, live{};
    saved.location[0] = X(0x5A0);
    // With this flag set, location[0] is a register index; in the other record, where it is clear,
    // location[0] is a memory address.
    live.flags[0] = 1;
    live.location[0] = 25;
    saved.next = &live;
    // The two records live on this function's stack and are put in front of the existing list.
    live.next = vRegImgList;
    vRegImgList = &saved;
    PutTargetWord(X(0x5A0), 0);
    ASSERT_TRUE(SetReg(24, 0x000111));

    SER r0 = Var(vseInt, lkRegImage, 24);
    SetRegImageSe(&r0, &saved);
    SER five = K(vseCnInt, 5);
    Assign(&r0, &five);
    EXPECT_EQ(GetTargetWord(X(0x5A0)), 5u);
    // The write went to the callee's save slot, so the live r0 keeps the value set before.
    EXPECT_EQ(RegOf(24), 0x111u);

    SER r1 = Var(vseInt, lkRegImage, 25);
    SetRegImageSe(&r1, &live);
    five = K(vseCnInt, 5);
    Assign(&r1, &five);
    EXPECT_EQ(RegOf(25), 5u);

    // Takes both stack records off the list again; otherwise FreeRegImgList in TearDown would
    // reach them after they are gone.
    vRegImgList = live.next;
    // Once the images are gone nothing is written.
    PutTargetWord(X(0x5A0), 0);
    five = K(vseCnInt, 5);
    // The record r0 refers to still exists here; being absent from vRegImgList is what makes
    // Assign refuse it.
    EXPECT_NE(AssignError(r0, five), "<no error>");
    EXPECT_EQ(GetTargetWord(X(0x5A0)), 0u);
}

TEST_F(ExprSim, SystemVariablesAreTheDebuggersOwnMemory)
{
    Nht host = MakeNht(1, 24, 0);
    Nht *p = &host;
    SER sys = *vseInt;
    SetLocKindSe(&sys, lkZrnSystem);
    // A system variable's value bytes hold the host address of an Nht, so the pointer itself is
    // copied in, not the number it points to.
    memcpy(sys.val.value, &p, sizeof p);
    SER k = K(vseCnLong, 0x1000007);
    Assign(&sys, &k);
    // 0x1000007 is cut to the 24 bits of the host variable, which leaves 7.
    EXPECT_EQ(SignedOf(host), 7);

    SER text = sys;
    AddTq(&text, tqArray);
    // Arrays of the host are refused on either side: here as the source, below as the destination.
    EXPECT_EQ(AssignError(Var(vseInt, lkData, X(0x5C0)), text), "You may not assign from a host system string/array");
    SER name = Var(vseChar, lkData, X(0x5C0));
    AddTq(&name, tqArray);
    EXPECT_EQ(AssignError(text, name), "Assigning system special variables is obsolete.\nUse the opt command instead\n");
}

TEST_F(ExprSim, AssignmentsWrittenInTheCommandLanguage)
{
    SER r{};
    ASSERT_EQ(ParseExpr("$r1 = 0x12 + 3", &r, 0), 1);
    EXPECT_EQ(RegOf(25), 0x15u);
    ASSERT_EQ(ParseExpr("$r1 += 2", &r, 0), 1);
    // The sum is read from and written to the register itself: 0x15 + 2 is 0x17.
    EXPECT_EQ(RegOf(25), 0x17u);
    // The expression parses and yields a result, yet $r1 keeps 0x17 because its assignment stands
    // in the branch not taken.
    ASSERT_EQ(ParseExpr("0 ? $r1 = 1 : 2", &r, 0), 1);
    EXPECT_EQ(RegOf(25), 0x17u);
    ASSERT_EQ(ParseExpr("$pc = 0x30", &r, 0), 1);
    EXPECT_EQ(v->adrPC, P(0x30));
    // The new position is shown.
    EXPECT_NE(Output().find("_P:0x30"), std::string::npos);
}
