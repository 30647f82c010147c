// The symbol-table dump of demo.abs against a golden file: modules,
// functions with their frame information and stack deltas, lines, symbols
// with their types and lifetimes, the aux array and both code range trees.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "symbols/symbols.h"
#include "tests/symbols/symbols_testing.h"
#include "tests/testing/demo.h"

namespace {

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct DemoDump : SymTest {};

TEST_F(DemoDump, MatchesTheGoldenFile)
{
    std::string why;
    if (!LoadDemo(why))
        GTEST_SKIP() << why;
    unsetenv("DMPNOTEXTENDED");
    TakeOutput();
    dmp_list_all_Dozuv_Odo_symbol_tables(v);
    std::string got = TakeOutput();
    // The absolute file's path is the build's own.
    std::string path = v->sbSymFile ? v->sbSymFile : "";
    size_t at = got.find(path);
    ASSERT_NE(at, std::string::npos);
    got.replace(at, path.size(), "demo.abs");
    std::string want = Slurp(std::string(QPK_SOURCE_DIR) + "/tests/symbols/golden/demo_dump.txt");
    if (got != want) {
        std::ofstream(std::string(testing::TempDir()) + "demo_dump.txt") << got;
        FAIL() << "the dump differs; it is in " << testing::TempDir() << "demo_dump.txt";
    }
}

}  // namespace
