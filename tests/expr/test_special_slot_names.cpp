// A user special variable owns its name for as long as its process record
// lives: storing into it through any record located in its slot, also an
// unnamed result such as that of x--, leaves the slot named (so the name is
// neither lost nor leaked, and the next use finds the same variable).
#include <gtest/gtest.h>

#include <string>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "expr/expr_testing.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/special.h"
#include "expr/token.h"
#include "support/res.h"

namespace {

class SlotNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitSe();
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        SetIntRes("init_special_max", 4);
        FreeLv(v);
        InitLv(v);
    }
    void TearDown() override
    {
        FreeLv(v);
        DeleteRes("init_special_max");
        vsbCmd = nullptr;
        vtk = tkEnd;
    }
    // Evaluates text as a command's expression; the error's text if any.
    static std::string Eval(const char *text)
    {
        return UErrorText([&] {
            vsbCmd = text;
            TkNext();
            SER r = *vseInit;
            SeFExpr(&r);
        });
    }
};

TEST_F(SlotNames, StoresThroughResultsInTheSlotKeepItsName)
{
    for (const char *text : {"$pq------1", "$pq----", "$pq--++", "($pq--)--"}) {
        FreeLv(v);
        InitLv(v);
        Eval("$pq = 7");
        Eval(text);
        ASSERT_EQ(v->cLv, 1) << text;
        ASSERT_NE(v->rgLv[0].name, nullptr) << text;
        EXPECT_STREQ(v->rgLv[0].name, "$PQ") << text;
        // The next use is the same variable, not a new one.
        Eval("$pq");
        EXPECT_EQ(v->cLv, 1) << text;
    }
}

}  // namespace
