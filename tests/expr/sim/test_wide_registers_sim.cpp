// Registers wider than any C type of the target (the 56-bit accumulators,
// held as wide integers of their own width) read, compare, compute and
// print as the numbers their parts hold, as the 48-bit ones do.
#include <cstdint>
#include <string>

#include "cmd/cmd.h"
#include "expr/display.h"
#include "expr/expr_testing.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "tests/expr/sim/expr_sim_testing.h"

namespace {

class WideRegisters : public ExprSim {
protected:
    void TearDown() override
    {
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
    // The value's low bits as an unsigned number.
    static uint64_t Value(const char *text)
    {
        SER r = Parse(text);
        EXPECT_NE(SymTypeFSe(&r), stNil) << text;
        EXPECT_EQ(r.val.status, nhtDefined) << text;
        uint64_t u = RawOf(r.val);
        return r.val.ucSize >= 64 ? u : u & ((UINT64_C(1) << r.val.ucSize) - 1);
    }
    // What the display prints for the text's value in its default format.
    std::string Shown(const char *text)
    {
        SER r = Parse(text);
        Output();
        DisplaySe(&r, nullptr, 1, 1, 1);
        return Output();
    }
};

TEST_F(WideRegisters, AccumulatorsReadAndCompareAsTheirParts)
{
    Parse("$a1 = 0x123456");
    Parse("$b = 0x80000001234567");
    struct Case {
        const char *text;
        uint64_t want;
    } cases[] = {
        {"$a", UINT64_C(0x00123456000000)},
        {"$a + 0", UINT64_C(0x00123456000000)},
        {"$a == 0", 0},
        {"$a != 0", 1},
        {"$a == 0x123456000000", 1},
        {"$a > 0x123455ffffff", 1},
        {"$a < 0x123456000001", 1},
        {"$b", UINT64_C(0x80000001234567)},
        {"$b2", 0x80},
        {"$b1", 0x000001},
        {"$b0", 0x234567},
        {"$b > $a", 1},
        {"$b - $a", UINT64_C(0x7FEDCBAB234567)},
        {"$b >> 4", UINT64_C(0x8000000123456)},
        {"$b & 0xffffff", 0x234567},
        {"$b + 0x80000000000000", UINT64_C(0x1234567)},  // wraps at 56 bits
        {"$x1 = 0x123456", 0x123456},
        {"$x == 0x123456000000", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Value(c.text), c.want) << c.text;
    SER a = Parse("$a");
    EXPECT_EQ(a.val.ucSize, 56);
}

TEST_F(WideRegisters, AccumulatorsAndTheirResultsPrintTheirValue)
{
    Parse("$a1 = 0x123456");
    struct Case {
        const char *text, *want;
    } cases[] = {
        {"$a", "$A = 0x00123456000000"},
        {"$a + 0", "20015990439936"},
        {"$a == 0x123456000000", "1"},
        {"$a == 0", "0"},
        {"$x + 0", "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shown(c.text), c.want) << c.text;
}

}  // namespace
