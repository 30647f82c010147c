// The list command's module and function listings over tables the builder
// lays out: columns, long names, modules without code, included files,
// prefixes and indices, and the empty cases.
#include <gtest/gtest.h>

#include <string>

#include "cmd/cmd.h"
#include "cmd/listcmd.h"
#include "expr/token.h"
#include "symbols/symlist.h"
#include "tests/symbols/symbols_testing.h"

namespace {

// Runs the list command as typed text and compares its whole output with the expected rows. List
// feeds the words through the tokenizer to ListSomething and returns either the output or the
// error text, while Row lays out a module line with the same column widths. Expected addresses are
// formatted with SbFAdr, so the tests don't depend on how an address is written.
ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }

struct SymList : SymTest {
    // Output of the list command with these words; a user error's text
    // after "error: ".
    std::string List(const char *words)
    {
        std::string line = std::string("l ") + words;
        // vsbCmd points into the local string, so it is set to an empty literal before this
        // function returns.
        vsbCmd = line.c_str();
        TkNext();
        std::string err = Catch([] { ListSomething(); });
        // Taken even when an error is returned, so that partial output can't leak into the next
        // call.
        std::string out = TakeOutput();
        vsbCmd = "";
        return err.empty() ? out : "error: " + err;
    }
};

std::string Row(const std::string &label, const std::string &start, const std::string &end)
{
    // The address columns are as wide as the text of P(0xFFFFFF); labels are padded or cut to 35
    // characters.
    int w = (int)strlen(SbFAdr(P(0xFFFFFF)));
    char buf[200];
    snprintf(buf, sizeof buf, "%-35.35s  %*s  %*s\n", label.c_str(), w, start.c_str(), w, end.c_str());
    return buf;
}

TEST_F(SymList, ModulesInNameOrderWithColumnsLongNamesAndIncludedFiles)
{
    SymBuild b;
    int hll = b.module("zeta", P(0x100), P(0x200), false, "zeta.c");
    b.function("f", P(0x100), P(0x200));
    b.line(10, 0);
    b.end_function();
    b.srcfile(P(0x180), "a_header_file_name_longer_than_30.h");
    b.srcfile(P(0x1A0), "short.h");
    b.end_module();
    b.module("a_module_name_of_31_characters_", P(0x200), P(0x300), true);
    b.end_module();
    b.module("nocode", ADRT_NONE, ADRT_NONE, true);
    b.end_module();
    build(b);
    // The module's own file zeta.c is not among the includes. The header name of 35 characters is
    // cut to three dots and its last 27.
    b.mod(hll)->sbDefaultFile = "zeta.c";
    int w = (int)strlen(SbFAdr(P(0xFFFFFF)));
    std::string dash(std::min(w, 26), '-');
    std::string startZ = SbFAdr(P(0x100)), endZ = SbFAdr(P(0x200));
    std::string startA = SbFAdr(P(0x200)), endA = SbFAdr(P(0x300));
    // The builder's program module (module 0) has no name and no end.
    std::string want = Row("A:   ", SbFAdr(0), dash) + Row("A:   ...dule_name_of_31_characters_", startA, endA) + Row("A:   nocode", dash, dash) +
                       Row("HLL: zeta", startZ, endZ) + "     includes: ..._file_name_longer_than_30.h\n" +
                       "     includes: short.h\n";
    EXPECT_EQ(List("f"), want);
    EXPECT_EQ(List("f *"), want);
    // The word is a name prefix: "no" selects nocode alone, and a prefix without a match prints
    // nothing, not even a message.
    EXPECT_EQ(List("f no"), Row("A:   nocode", dash, dash));
    EXPECT_EQ(List("f q"), "");
}

TEST_F(SymList, FunctionsKeepTheirArrayIndicesUnderAPrefix)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x400));
    b.function("alpha", P(0x100), P(0x200));
    b.end_function();
    b.function("beta", P(0x200), P(0x300));
    b.end_function();
    b.function("alphabet_soup_of_a_long_name", P(0x300), P(0x400));
    b.end_function();
    b.end_module();
    build(b);
    char a[80], c[120];
    snprintf(a, sizeof a, "%2d: %-15s  %s\n", 0, "alpha", SbFAdr(P(0x100)));
    // The index is the position among all functions, so it stays 2 although beta is filtered out.
    // The 15-character column pads short names but doesn't cut long ones.
    snprintf(c, sizeof c, "%2d: %-15s  %s\n", 2, "alphabet_soup_of_a_long_name", SbFAdr(P(0x300)));
    std::string b1 = " 1: beta             " + std::string(SbFAdr(P(0x200))) + "\n";
    EXPECT_EQ(List("p *"), std::string(a) + b1 + c);
    EXPECT_EQ(List("p"), std::string(a) + b1 + c);
    EXPECT_EQ(List("p alpha"), std::string(a) + c);
}

TEST_F(SymList, EmptyTablesSayWhatIsMissing)
{
    // No table is built here, so each listing meets the empty state.
    EXPECT_EQ(List("p"), "no functions present\n");
    EXPECT_EQ(List("f"), "no modules present\n");
    EXPECT_EQ(List("g"), "No symbols loaded\n");
    EXPECT_EQ(List("l"), "No symbols loaded\n");
    EXPECT_EQ(List("L x"), "No symbols loaded\n");
    EXPECT_EQ(List("a"), "No assertions\n");
    EXPECT_EQ(List("k"), "No kernel present\n");
    EXPECT_EQ(List(""), "error: Establish a function context first");
}

}  // namespace
