// Guarded target floating and fractional conversions: results as the target
// model gives them, a failing conversion's zero and unknown result with the
// command going on, an interrupt that still abandons the command, and the
// recovery point restored in every case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "expr/expr_testing.h"
#include "expr/fpcvt.h"
#include "value/se.h"

namespace {

class FpCvt : public ::testing::Test {
protected:
    CpuTarget saved;
    void SetUp() override
    {
        saved = vacpu56k;
        InitSe();
    }
    void TearDown() override
    {
        vacpu56k = saved;
        InitSe();
    }
};

TEST_F(FpCvt, ConversionsThatSucceedGiveTheTargetModelsResult)
{
    RecoveryPoint outer;
    Nht n = MakeNht(1, 48, 0);
    EXPECT_EQ(QpkTargetFloatFHostDouble(&n, -0.75, btFloat), &n);
    EXPECT_EQ(RawOf(n), UINT64_C(0xA0000000007F));
    EXPECT_EQ(n.status, nhtDefined);
    double d = 9;
    EXPECT_EQ(QpkHostDoubleFTargetFloat(&d, n, btFloat), &d);
    EXPECT_EQ(d, -0.75);
    QpkTargetFractFHostDouble(&n, -0.5, btFract);
    EXPECT_EQ(RawOf(n), 0xC00000u);
    EXPECT_EQ(n.ucSize, 24);
    QpkHostDoubleFTargetFract(&d, n, btFract);
    EXPECT_EQ(d, -0.5);
    EXPECT_EQ(venv, &outer);
}

TEST_F(FpCvt, AFailedConversionIsZeroAndUnknownAndTheCommandGoesOn)
{
    static std::string text;
    text.clear();
    print_uerror_hook = [](const char *t, void *) -> const char * {
        text += t;
        return t;
    };
    bool ranToItsEnd = false;
    {
        RecoveryPoint rp;
        RecoveryPoint *before = venv;
        Nht n = MakeNht(1, 48, 0x123456789ABC);
        QpkTargetFloatFHostDouble(&n, std::numeric_limits<double>::infinity(), btFloat);
        EXPECT_EQ(RawOf(n), 0u);
        EXPECT_EQ(n.status, nhtUnknown);
        EXPECT_EQ(venv, before);

        Nht f = MakeNht(1, 24, 0x777);
        QpkTargetFractFHostDouble(&f, 0.5, btStruct);  // no fraction of that type
        EXPECT_EQ(RawOf(f), 0u);
        EXPECT_EQ(f.status, nhtUnknown);
        EXPECT_EQ(venv, before);

        double d = 5;
        QpkHostDoubleFTargetFract(&d, f, btStruct);
        EXPECT_EQ(d, 0.0);
        EXPECT_EQ(venv, before);
        ranToItsEnd = true;
    }
    print_uerror_hook = nullptr;
    EXPECT_TRUE(ranToItsEnd);
    // The errors were reported and the work ran to its end.
    EXPECT_NE(text.find("Cannot convert infinity into the target's floating format"), std::string::npos);
    EXPECT_NE(text.find("illegal basic type specified (12)"), std::string::npos);
}

TEST_F(FpCvt, AnInterruptStillAbandonsTheCommand)
{
    RecoveryPoint *start = venv, *outer = nullptr;
    int reached = 0;
    try {
        RecoveryPoint rp;
        outer = venv;
        QpkGuardedConversion([](void *) { UnwindTo(UNWIND_INTERRUPT); }, nullptr);
        reached = 1;
    } catch (const QpkUnwind &u) {
        EXPECT_EQ(u.code, UNWIND_INTERRUPT);
    }
    EXPECT_EQ(reached, 0);
    EXPECT_NE(outer, start);
    EXPECT_EQ(venv, start);

    RecoveryPoint rp;
    int ran = 0;
    EXPECT_EQ(QpkGuardedConversion([](void *c) { *static_cast<int *>(c) = 1; }, &ran), 1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(venv, &rp);
}

}  // namespace
