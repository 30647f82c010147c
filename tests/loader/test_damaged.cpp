// Damaged absolute files found by fuzzing the loader: each must be refused
// with the loader's own error, never read or written out of bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "loader_testing.h"

namespace {

I3wBytes Fixture(const std::string &name)
{
    std::ifstream in(std::string(QPK_SOURCE_DIR) + "/tests/loader/fixtures/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return I3wBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The filling pass closes more modules than the counting pass reserved
// records for; the module records must not be overrun.
TEST(DamagedFile, MoreModulesThanCountedIsRefused)
{
    LoadedProgram p;
    EXPECT_FALSE(p.Load(Fixture("modules_outnumber_count.abs")));
    EXPECT_NE(p.text().find("is not formatted correctly"), std::string::npos) << p.text();
}

}  // namespace
