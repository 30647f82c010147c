// The toolkit string lists of the dialogs: the monitors' texts and the
// source files of the high-level modules, sorted and each once.
#include <gtest/gtest.h>

#include <string>

#include "expr/monitor.h"
#include "gui/shell/slists.h"
#include "support/output.h"
#include "tests/symbols/symbols_testing.h"

namespace {

// All addresses lie in space 1, so the modules below differ by offset alone.
ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }

// A semicolon follows each text, the last one too, so an empty entry would still show up in the
// comparison.
std::string Texts(SLIST list)
{
    std::string texts;
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e))
        texts += std::string(xvt_slist_get(list, e, nullptr)) + ";";
    return texts;
}

// The monitors are shared by the whole process, so they are deleted both before and after each
// test. The hook stays set until the last deletion is done.
class Monitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitMon();
        print_hook = Quiet;
        DeleteAllMon();
    }
    void TearDown() override
    {
        DeleteAllMon();
        print_hook = nullptr;
    }
    static const char *Quiet(const char *text, void *) { return text; }
};

// The monitors' texts go into a sorted string list, each once.
TEST_F(Monitor, TextsIntoASortedList)
{
    SLIST list = xvt_slist_create();
    EXPECT_EQ(AllMon2Slist(list), 0);
    InsertMon("g_pt.y", 6);
    InsertMon("G_color", 7);
    InsertMon("g_color", 7);
    EXPECT_EQ(AllMon2Slist(list), 3);
    // The result is 3 again although nothing was added, so it does not count insertions.
    EXPECT_EQ(AllMon2Slist(list), 3);  // added again: nothing new in the list
    // Case counts both for order and for equality: G_color sorts before g_color, and the two are
    // separate entries.
    EXPECT_EQ(Texts(list), "G_color;g_color;g_pt.y;");
    xvt_slist_destroy(list);
}

TEST_F(Monitor, TextsById)
{
    InsertMon("g_pt.y", 6);
    InsertMon("g_color", 7);
    // Ids start at 0 in the order of insertion; one below or above the range gives null.
    EXPECT_STREQ(MonText(0), "g_pt.y");
    EXPECT_STREQ(MonText(1), "g_color");
    EXPECT_EQ(MonText(2), nullptr);
    EXPECT_EQ(MonText(-1), nullptr);
}

struct Modules : SymTest {};

TEST_F(Modules, SourceFilesOfTheHighLevelModulesGoToASortedList)
{
    SymBuild b;
    b.module("one", P(0x100), P(0x200), false, "one.c");
    b.function("f", P(0x100), P(0x200));
    b.line(1, 0);
    b.end_function();
    // One.c and ONE.C are the same name without case, and the first spelling stays. b.h sorting
    // before One.c shows that the order ignores case too, since 'O' comes before 'b' in ASCII.
    b.srcfile(P(0x100), "One.c");
    b.srcfile(P(0x140), "b.h");
    b.srcfile(P(0x180), "ONE.C");
    b.end_module();
    // This module is built with true as its last argument where "one" has false, and its asm.s
    // must not reach the list.
    b.module("asm", P(0x200), P(0x300), true);
    b.srcfile(P(0x200), "asm.s");
    b.end_module();
    build(b);
    SLIST list = xvt_slist_create();
    ASSERT_NE(list, nullptr);
    // Two names go in but the result is 1, so it is not the number of files.
    EXPECT_EQ(AllModules2Slist(list), 1);
    EXPECT_EQ(Texts(list), "b.h;One.c;");
    xvt_slist_destroy(list);
}

TEST(XvtSlist, SortedInsertionWithDuplicateAndCaseFlags)
{
    SLIST list = xvt_slist_create();
    ASSERT_NE(list, nullptr);
    // Rows 3 and 4 are dropped: "b" is there already, and "A" equals "a" once case is ignored. The
    // two "c" rows are not unique, so both stay in the order they came.
    struct Row {
        const char *text;
        bool unique, caseSensitive;
    } rows[] = {{"b", true, true}, {"a", true, true}, {"B", true, true}, {"b", true, true},
                {"A", true, false}, {"c", false, true}, {"c", false, true}};
    // The row number is stored as data and shows which insertion an entry came from. Dropping a
    // duplicate still returns true.
    for (long i = 0; i < (long)(sizeof rows / sizeof rows[0]); i++)
        EXPECT_TRUE(xvt_slist_add_sorted(list, rows[i].text, i, rows[i].unique, rows[i].caseSensitive));
    std::string got;
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e)) {
        long data = -1;
        std::string text = xvt_slist_get(list, e, &data);
        got += text + std::to_string(data) + " ";
    }
    EXPECT_EQ(got, "B2 a1 b0 c5 c6 ");
    EXPECT_EQ(xvt_slist_count(list), 5);
    // A missing list or text is refused with false, and destroying a null list below is allowed.
    EXPECT_FALSE(xvt_slist_add_sorted(nullptr, "x", 0, true, true));
    EXPECT_FALSE(xvt_slist_add_sorted(list, nullptr, 0, true, true));
    xvt_slist_destroy(list);
    xvt_slist_destroy(nullptr);
}

}  // namespace
