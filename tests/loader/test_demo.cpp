// The demonstration program loads with its modules, functions, globals and
// run-time labels, and every C line of demo.c that has code maps to its
// code address and back. demo.abs is taken from the build directory, or
// made here from the sources (a56 and the fixture writer) when the build
// has not made it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "loader/loader_testing.h"
#include "loader/symarr.h"
#include "testing/scratch.h"

namespace {

const std::string kDemo = std::string(QPK_SOURCE_DIR) + "/examples/demo/";

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bytes of demo.abs; empty when it cannot be had.
I3wBytes DemoFile(std::string &why)
{
    const char *build = getenv("QPK_BUILD_DIR");
    std::string built = build ? std::string(build) + "/demo.abs" : "";
    std::string text = built.empty() ? "" : Slurp(built);
    if (!text.empty())
        return I3wBytes(text.begin(), text.end());
    TestDir dir;
    dir.enter("demo");
    std::string cmd = "a56 -o demo.lod " + kDemo + "demo.asm >/dev/null 2>&1";
    I3wBytes bytes;
    if (system(cmd.c_str()) != 0) {
        why = "a56 failed or is missing";
    } else {
        I3wProgram p;
        if (!i3w_parse_description(Slurp(kDemo + "demo.desc"), p, why))
            why = "demo.desc: " + why;
        else
            bytes = i3w_write(p);
    }
    dir.leave();
    return bytes;
}

class Demo : public ::testing::Test {
protected:
    LoadedProgram prog;
    void SetUp() override
    {
        std::string why;
        I3wBytes bytes = DemoFile(why);
        ASSERT_FALSE(bytes.empty()) << why;
        ASSERT_TRUE(prog.Load(bytes)) << prog.text();
    }
    SymProcedure *Function(const char *name)
    {
        for (int i = 0; i < prog.prr()->hdr.ipdMax; i++)
            if (prog.Pd(i)->psym && prog.Pd(i)->psym->name && std::string(prog.Pd(i)->psym->name) == name)
                return prog.Pd(i);
        return nullptr;
    }
};

TEST_F(Demo, LoadsWithItsFunctionsGlobalsAndLabels)
{
    for (const char *f : {"main", "square", "sum_squares", "fill_table"})
        EXPECT_NE(Function(f), nullptr) << f;
    for (const char *g : {"g_pt", "g_table", "g_ptr", "g_color", "F_exit", "F_lc_bs"})
        EXPECT_NE(prog.Named(g), nullptr) << g;
    for (const char *l : {"c", "uc", "s", "us", "i", "u", "l", "ul", "f", "d", "total", "k"})
        EXPECT_NE(prog.Named(l), nullptr) << l;
    EXPECT_EQ(SymTypeFTw(prog.Named("n")->type), SYM_ST_PARAM);
    bool found = false;
    for (int i = 1; i < prog.prr()->hdr.ifdMax; i++)
        found |= prog.prr()->rgfd[i].sbName && std::string(prog.prr()->rgfd[i].sbName) == "demo.c";
    EXPECT_TRUE(found);
    EXPECT_NE(prog.prr()->hdr.entrypoint, 0xFFFFFFFFu);
    EXPECT_EQ(prog.text().find("Warning: line record without function"), std::string::npos) << prog.text();
}

TEST_F(Demo, EveryCodeLineMapsToItsAddressAndBack)
{
    // Lines of demo.c that carry code: function heads and closing braces
    // (entry and exit code) and every statement or initialised declaration.
    std::vector<std::string> source;
    std::istringstream in(Slurp(kDemo + "demo.c"));
    for (std::string line; std::getline(in, line);)
        source.push_back(line);
    std::set<int32_t> expected;
    bool inFunction = false;
    for (size_t i = 0; i < source.size(); i++) {
        const std::string &s = source[i];
        int32_t n = (int32_t)i + 1;
        if (!inFunction && s.find('(') != std::string::npos && i + 1 < source.size() && source[i + 1] == "{") {
            expected.insert(n);
            inFunction = true;
        } else if (inFunction && s == "}") {
            expected.insert(n);
            inFunction = false;
        } else if (inFunction && s.find(';') != std::string::npos &&
                   (s.find('=') != std::string::npos || s.find('(') != std::string::npos ||
                    s.find("return") != std::string::npos)) {
            expected.insert(n);
        }
    }
    ASSERT_GT(expected.size(), 20u);

    // Line -> first address, from the table; address -> line, by the entry
    // that covers the address in its function.
    std::map<int32_t, ADRT> first;
    std::map<int32_t, std::set<ADRT>> pieces;
    std::set<int32_t> seen;
    for (int f = 0; f < prog.prr()->hdr.ipdMax; f++) {
        SymProcedure *pd = prog.Pd(f);
        for (int32_t e = pd->ilineFirst; pd->ilineFirst > 0 && e < pd->ilineLim; e++) {
            SymLineEntry *le = prog.Line(e);
            ADRT a = pd->adr + le->offset;
            ASSERT_LT(a, pd->adrEnd) << "line " << le->line;
            if (!first.count(le->line) || a < first[le->line])
                first[le->line] = a;
            seen.insert(le->line);
            pieces[le->line].insert(a);
            // Back: the entry with the largest offset not above the address.
            int32_t back = -1;
            uint32_t best = 0;
            for (int32_t k = pd->ilineFirst; k < pd->ilineLim; k++)
                if (prog.Line(k)->offset <= le->offset && (back < 0 || prog.Line(k)->offset >= best)) {
                    best = prog.Line(k)->offset;
                    back = prog.Line(k)->line;
                }
            EXPECT_EQ(back, le->line) << "address " << std::hex << a;
        }
    }
    EXPECT_EQ(seen, expected);

    // The same through the symbol tables' own queries.
    SymModule *demo = nullptr;
    for (int i = 1; i < prog.prr()->hdr.ifdMax; i++)
        if (prog.prr()->rgfd[i].sbName && std::string(prog.prr()->rgfd[i].sbName) == "demo.c")
            demo = &prog.prr()->rgfd[i];
    ASSERT_NE(demo, nullptr);
    for (auto &[line, a] : first) {
        // A loop head has several pieces: its address is one of them.
        EXPECT_TRUE(pieces[line].count(sym_get_adrs_of_src_line_in_srcfile(prog.prr(), demo, "demo.c", line)))
            << "line " << line;
        int32_t back = -1, delta = -1;
        EXPECT_NE(sym_get_function_and_HLL_source_line(prog.prr(), &back, &delta, a), nullptr);
        EXPECT_EQ(back, line) << std::hex << a;
        EXPECT_EQ(delta, 0);
        EXPECT_EQ(sym_search_module_by_address(prog.prr(), a), demo) << "line " << line;
    }
    // The first address of each line grows with the line number.
    ADRT last = 0;
    for (auto &[line, a] : first) {
        EXPECT_GT(a, last) << "line " << line;
        last = a;
    }
}

}  // namespace
