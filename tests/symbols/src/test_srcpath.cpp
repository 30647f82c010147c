// The source search path: items of a list, its limit of 64 directories, the
// listing, and the process records' copies of it.
#include <cstdlib>
#include <string>
#include <vector>

#include "symbols/symsrc.h"
#include "tests/symbols/src/src_testing.h"

namespace {

using SearchPath = SrcTest;

std::vector<std::string> Dirs()
{
    std::vector<std::string> d;
    for (int i = 0; i < vidirMac; i++)
        d.push_back(vrgSbDir[i]);
    return d;
}

TEST_F(SearchPath, ItemsLoseLeadingBlanksAndEndAtABlank)
{
    struct {
        const char *list;
        std::vector<std::string> dirs;
    } cases[] = {
        {" dir1 ;dir2", {"dir1", "dir2"}},
        {"my dir", {"my"}},
        {"a;;b;", {"a", "b"}},
        {";; ; ", {}},
        {"", {}},
        {"\t/abs/path", {"/abs/path"}},
    };
    for (auto &c : cases) {
        ResetSrcSearchPath();
        InstallSrcSearchPath(c.list);
        EXPECT_EQ(Dirs(), c.dirs) << '"' << c.list << '"';
        EXPECT_EQ(v->idirMac, vidirMac) << c.list;
        for (int i = 0; i < vidirMac; i++)
            EXPECT_EQ(v->rgSbDir[i], vrgSbDir[i]);
    }
    AddDir(nullptr);
    AddDir("");
    AddDir("extra");
    EXPECT_EQ(vidirMac, 2);  // "/abs/path" and "extra"
    EXPECT_EQ(v->idirMac, 1);  // AddDir leaves the copy alone
}

TEST_F(SearchPath, TheSixtyFifthDirectoryFailsAndTheFirstSixtyFourStay)
{
    std::string list;
    for (int i = 0; i < 65; i++)
        list += "d" + std::to_string(i) + ";";
    EXPECT_EQ(Error([&] { InstallSrcSearchPath(list.c_str()); }), "No more room for directories (> 64)");
    ASSERT_EQ(vidirMac, 64);
    EXPECT_STREQ(vrgSbDir[63], "d63");
    EXPECT_EQ(v->idirMac, 0);  // not refreshed after the failure
    EXPECT_EQ(Error([] { AddDir("more"); }), "No more room for directories (> 64)");
}

TEST_F(SearchPath, ListShowsTheOrderWithTheWorkingDirectoryLast)
{
    InstallSrcSearchPath("src;/usr/include");
    Output();
    ListDir();
    EXPECT_EQ(Output(), "Source directories - search order\n"
                        " 0  src\n"
                        " 1  /usr/include\n"
                        " 2  .\n");
}

// The records share the directory texts: a reset must leave none of them
// pointing at freed memory.
TEST_F(SearchPath, ResetClearsTheCopiesOfEveryRecord)
{
    InstallSrcSearchPath("one;two");
    ASSERT_GE(vcPrMax, 2);
    if (!vrgPr[1])
        vrgPr[1] = (PRR *)calloc(1, sizeof(PRR));
    PRR *other = vrgPr[1];
    InitProcessRecord(other);
    EXPECT_EQ(other->idirMac, 2);
    ResetSrcSearchPath();
    EXPECT_EQ(vidirMac, 0);
    EXPECT_EQ(v->idirMac, 0);
    EXPECT_EQ(other->idirMac, 0);
    EXPECT_EQ(other->rgSbDir[0], nullptr);
}

}  // namespace
