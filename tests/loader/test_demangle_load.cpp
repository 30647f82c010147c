// Names of functions and variables as the loader stores them with
// "load_application_c++_nd" on (demangled, blanks removed, the encoded name
// kept where it does not decode) and off (as written).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "loader/demangle.h"
#include "loader/ieeeblk.h"
#include "loader/loader_testing.h"
#include "support/res.h"
#include "symbols/symbols.h"

namespace {

// The setting for the test's lifetime; it is removed afterwards.
class DemangleSetting {
public:
    explicit DemangleSetting(const char *value) { SetRes("load_application_c++_nd", value); }
    ~DemangleSetting() { DeleteRes("load_application_c++_nd"); }
    DemangleSetting(const DemangleSetting &) = delete;
    DemangleSetting &operator=(const DemangleSetting &) = delete;
};

std::string LongName()
{
    std::string id = "f__F";
    for (int i = 0; i < 30; i++)
        id += "3Foo";
    return id;
}

std::string LongNameRead()
{
    std::string read = "f(";
    for (int i = 0; i < 30; i++)
        read += i ? ",Foo" : "Foo";
    return read + ")";
}

// The least program with C++ names: the function, a second function whose
// readable name is longer than the first call's buffer, and a variable
// whose encoding is malformed.
I3wProgram CxxProgram()
{
    I3wProgram p = i3w_least_program();
    I3wModule &m = p.modules[0];
    m.functions[0].name = "__ct__3FooFRC3Foo";
    I3wFunction big = m.functions[0];
    big.name = LongName();
    big.start = 0x110;
    big.last = 0x11F;
    m.functions.push_back(big);
    m.lines[0].lines.push_back({9, 0, 0x110});
    m.vars[0].name = "f__Q23Foo3BarFv";
    m.vars.push_back({I3W_GLOBAL, "x__3Foo", 0x100, 2, 0x12});
    return p;
}

TEST(DemangleLoad, FunctionIsStoredAndFoundUnderItsReadableName)
{
    DemangleSetting on("TRUE");
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(CxxProgram())) << prog.text();
    SymProcedure *pd = sym_search_function_by_name(prog.prr(), "Foo::Foo(constFoo&)");
    ASSERT_NE(pd, nullptr);
    EXPECT_EQ(pd->adr, Code(0x100));
    EXPECT_EQ(sym_search_function_by_name(prog.prr(), "__ct__3FooFRC3Foo"), nullptr);
}

TEST(DemangleLoad, NameLongerThanTheFirstBufferIsStoredWhole)
{
    char small[128];
    int error, overflow;
    unsigned required;
    decode_identifier(LongName().c_str(), small, sizeof small, &error, &overflow, &required);
    ASSERT_EQ(overflow, 1);
    ASSERT_GT(required, 128u);
    DemangleSetting on("TRUE");
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(CxxProgram())) << prog.text();
    SymProcedure *pd = sym_search_function_by_name(prog.prr(), LongNameRead().c_str());
    ASSERT_NE(pd, nullptr);
    EXPECT_EQ(pd->adr, Code(0x110));
}

TEST(DemangleLoad, VariableIsDemangledUnlessItsEncodingIsMalformed)
{
    DemangleSetting on("TRUE");
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(CxxProgram())) << prog.text();
    EXPECT_NE(prog.Named("Foo::x"), nullptr);
    EXPECT_EQ(prog.Named("x__3Foo"), nullptr);
    EXPECT_NE(prog.Named("f__Q23Foo3BarFv"), nullptr);
}

TEST(DemangleLoad, SettingOffKeepsTheEncodedNames)
{
    DemangleSetting off("FALSE");
    LoadedProgram prog;
    ASSERT_TRUE(prog.Load(CxxProgram())) << prog.text();
    EXPECT_NE(sym_search_function_by_name(prog.prr(), "__ct__3FooFRC3Foo"), nullptr);
    EXPECT_NE(sym_search_function_by_name(prog.prr(), LongName().c_str()), nullptr);
    EXPECT_EQ(sym_search_function_by_name(prog.prr(), "Foo::Foo(constFoo&)"), nullptr);
    EXPECT_NE(prog.Named("f__Q23Foo3BarFv"), nullptr);
    EXPECT_NE(prog.Named("x__3Foo"), nullptr);
}

// The copy the loader stores, before blanks are removed.
TEST(DemangleLoad, DemangleReturnsTheReadableNameOrACopy)
{
    const struct {
        std::string id, stored;
    } cases[] = {
        {"__ct__3FooFRC3Foo", "Foo::Foo(const Foo &)"},
        {LongName(), "f(Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, "
                     "Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo, Foo)"},
        {"f__Q23Foo3BarFv", "f__Q23Foo3BarFv"},
        {"main", "main"},
        {"", ""},
        // A compressed name whose expansion alone fills the first buffer
        // asks a second time for its whole size; the one retry keeps it.
        {"__CPR130__f__F126" + std::string(126, 'a'), "__CPR130__f__F126" + std::string(126, 'a')},
        // An announced expansion that cannot be true is not allocated.
        {"__CPR4000000000__f", "__CPR4000000000__f"},
    };
    for (const auto &c : cases) {
        char *d = ieeeconv_demangle(c.id.c_str());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d, c.stored) << c.id;
        free(d);
    }
    char *d = ieeeconv_demangle(nullptr);
    EXPECT_STREQ(d, "");
    free(d);
}

}  // namespace
