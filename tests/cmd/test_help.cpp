// The command reference table and the history hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "cmd/help.h"

namespace {

const HelpRefEntry *Row(const char *name) {
    for (const HelpRefEntry *e = HelpFirstReferenceEntry(); e->name; e++)
        if (!strcmp(e->name, name))
            return e;
    return nullptr;
}

TEST(Help, TheTableHoldsItsHundredRowsInOrder) {
    EXPECT_EQ(cHelpNrCmdReferences(), 100);
    EXPECT_STREQ(HelpFirstReferenceEntry()->name, "a");
    EXPECT_STREQ(help_ref_table[99].name, "%");
    EXPECT_EQ(help_ref_table[100].name, nullptr);
    std::set<std::string> names;
    for (const HelpRefEntry *e = HelpFirstReferenceEntry(); e->name; e++)
        EXPECT_TRUE(names.insert(e->name).second) << e->name;
    EXPECT_EQ(cHelpLines, 5);
}

TEST(Help, LineCountsOfRows) {
    struct Case {
        const char *name;
        int lines;
    } cases[] = {{"l", 7}, {"sio", 5}, {"B", 1}, {"a", 4}, {"C", 3}, {"o", 4}, {"<exp>", 3}};
    for (const Case &c : cases) {
        ASSERT_NE(Row(c.name), nullptr) << c.name;
        EXPECT_EQ(HelpLinesInRefEntry(Row(c.name)), c.lines) << c.name;
    }
    EXPECT_EQ(HelpLinesInRefEntry(nullptr), 0);
}

TEST(Help, TheNoTopicRow) {
    const HelpRefEntry *e = HelpNoTopicFound();
    EXPECT_STREQ(e->name, "nono");
    ASSERT_EQ(HelpLinesInRefEntry(e), 1);
    EXPECT_STREQ(e->lines[0], "No such help topic");
}

// A first line begins with its syntax; a continuation line has 23 blanks and
// then its text; another form begins with two blanks. Where the syntax is
// short, the description starts in column 24.
TEST(Help, EveryLineKeepsTheColumns) {
    for (const HelpRefEntry *e = HelpFirstReferenceEntry(); e->name; e++) {
        // Two rows keep their traditional wording, which breaks the columns.
        if (!strcmp(e->name, "dump") || !strcmp(e->name, "#"))
            continue;
        for (int i = 0; e->lines[i]; i++) {
            std::string line = e->lines[i];
            SCOPED_TRACE(std::string(e->name) + ": " + line);
            EXPECT_EQ(line.find('\t'), std::string::npos);
            EXPECT_NE(line.back(), ' ');
            if (i == 0) {
                EXPECT_NE(line[0], ' ');
            }
            size_t lead = line.find_first_not_of(' ');
            EXPECT_TRUE(lead == 0 || lead == 2 || lead == 23) << lead;
            // A syntax that ends before column 23 is padded to it.
            size_t gap = line.find("  ", lead);
            if (lead != 23 && gap != std::string::npos && gap < 22) {
                EXPECT_EQ(line.find_first_not_of(' ', gap), 23u);
            }
        }
    }
}

TEST(Help, TheHistoryHooksChangeNothing) {
    const char *line = "#3";
    EXPECT_EQ(h_set(line), 0);
    EXPECT_EQ(h_modify(line), line);
    EXPECT_EQ(h_insert(line), line);
    EXPECT_EQ(h_print(7), 7);
    EXPECT_EQ(HelpRefPage(4), 4);
    EXPECT_EQ(Help(9), 9);
}

}  // namespace
