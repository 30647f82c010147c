// Values the process record keeps from one command to the next (the last
// displayed value, the user special variables) after the tables they were
// made from are released, as a reload of the program or of the register
// description does: nothing may still point into the old tables.
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "expr/expr_testing.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/special.h"
#include "expr/token.h"
#include "value/ty.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

class ReloadValues : public ExprSim {
protected:
    void SetUp() override
    {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        SetIntRes("init_special_max", 4);
        FreeLv(v);
        InitLv(v);
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
    }
    void TearDown() override
    {
        FreeLv(v);
        DeleteRes("init_special_max");
        vsbCmd = nullptr;
        vtk = tkEnd;
        ExprSim::TearDown();
    }
    static SER Parse(const char *text)
    {
        vsbCmd = text;
        TkNext();
        SER r = *vseInit;
        SeFExpr(&r);
        return r;
    }
    static bool IsBlank(const SER &se)
    {
        SER zero{};
        return memcmp(&se, &zero, sizeof se) == 0;
    }
    static SER *Lv(const char *name)
    {
        for (int i = 0; i < v->cLv; i++)
            if (v->rgLv[i].name && strcmp(v->rgLv[i].name, name) == 0)
                return &v->rgLv[i];
        return nullptr;
    }
};

TEST_F(ReloadValues, ReleasingTheSymbolTablesForgetsTheLastValue)
{
    for (const char *text : {"g_pt", "g_table", "$r0", "5"}) {
        *v->pseSpare = Parse(text);
        PrFreeSymbolTables(v);
        EXPECT_TRUE(IsBlank(*v->pseSpare)) << text;
        std::string why;
        ASSERT_TRUE(LoadDemo(why)) << why;
    }
}

TEST_F(ReloadValues, UserVariablesTypedFromTheProgramStartAgain)
{
    Parse("$w = g_color");
    Parse("$p = g_ptr");
    Parse("$n = 5");
    ASSERT_NE(Lv("$W"), nullptr);
    ASSERT_NE(Lv("$W")->tyRef, nullptr);
    PrFreeSymbolTables(v);
    // The enumeration's tag was in the tables: a new int, under its name.
    SER *w = Lv("$W");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tyRef, nullptr);
    EXPECT_EQ(w->tydefRef, nullptr);
    EXPECT_EQ(BasicTypeFSe(w), (unsigned)btInt);
    EXPECT_EQ(LocKindFSe(w), lkZrnLocal);
    EXPECT_EQ(SignedOf(w->val), 0);
    // Types of their own are kept with their values.
    ASSERT_NE(Lv("$N"), nullptr);
    EXPECT_EQ(SignedOf(Lv("$N")->val), 5);
    ASSERT_NE(Lv("$P"), nullptr);
    EXPECT_EQ(TqFSe(Lv("$P"), 0), tqPtr);
    EXPECT_EQ(v->cLv, 3);
}

TEST_F(ReloadValues, RereadingTheRegistersForgetsALastRegisterValue)
{
    *v->pseSpare = Parse("$r0");
    ASSERT_NE(v->pseSpare->name, nullptr);
    FreeCpuReg();
    InitCpuReg();
    EXPECT_TRUE(IsBlank(*v->pseSpare));
    // A value named from the program stays.
    *v->pseSpare = Parse("g_pt");
    FreeCpuReg();
    InitCpuReg();
    ASSERT_NE(v->pseSpare->name, nullptr);
    EXPECT_STREQ(v->pseSpare->name, "g_pt");
}

}  // namespace
