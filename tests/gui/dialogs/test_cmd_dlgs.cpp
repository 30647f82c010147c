// The command dialogs' pieces that need no dialog: the go-to line reader
// and the search entry point, which searches at once with a known text and
// otherwise opens the search dialog (a recording opener in its place), on a
// recording fake of the interpreter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/dialogs/cmd_dlgs.h"
#include "gui/shell/invoke.h"
#include "gui/testing/fake_interp.h"
#include "gui/windows/windows.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

TEST(GotoLine, TheNumberAtTheStartIsTheCommand) {
    struct Case {
        const char *text;
        bool ok;
        const char *result;  // the command, or the message
    } cases[] = {
        {"42 ", true, "42"},
        {"  +7\t", true, "7"},
        {"-3", true, "-3"},
        {"", true, "0"},
        {"   ", true, "0"},
        {"4x2", false, "'x' is not a digit"},
        {"x", false, "'x' is not a digit"},
        {"12 3", false, "'3' is not a digit"},
        {"42;q", false, "';' is not a digit"},
        {"99999999999999999999", false, "The line number 99999999999999999999 is out of range."},
        {"-99999999999999999999", false, "The line number -99999999999999999999 is out of range."},
    };
    for (const Case &c : cases) {
        std::string command = "unset", error = "unset";
        EXPECT_EQ(goto_line_command(c.text, &command, &error), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(c.ok ? command : error, c.result) << '"' << c.text << '"';
    }
}

struct Opened {
    int count = 0;
    void *arg = nullptr;
} vOpened;

long RecordOpen(void *arg) {
    vOpened.count++;
    vOpened.arg = arg;
    return 0;
}

int vFreed;
void Free(XXSearchRecord *r) {
    vFreed++;
    std::free(r);
}

XXSearchRecord *Request(const char *text, long direction) {
    auto *r = static_cast<XXSearchRecord *>(std::calloc(1, sizeof(XXSearchRecord)));
    std::snprintf(r->text, sizeof r->text, "%s", text);
    r->direction = direction;
    r->free_fn = Free;
    return r;
}

class Search : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(false);
        search_state_reset();
        vOpened = Opened{};
        vFreed = 0;
        row = invoke_row(135);
        ASSERT_NE(row, nullptr);
        saved = *row;
        row->open = RecordOpen;
        row->open2 = nullptr;
        win = xvt_win_create(W_DOC, "Source", nullptr, nullptr, 0);
    }
    void TearDown() override {
        *row = saved;
        search_state_reset();
    }
    fake_interp::Scope fake;
    InvokeRow *row = nullptr;
    InvokeRow saved{};
    WINDOW win = nullptr;
};

TEST_F(Search, WithoutAKnownTextTheDialogOpensAlsoWithoutAsking) {
    XXSearch(win, nullptr, 0);
    EXPECT_EQ(vOpened.count, 1);
    EXPECT_EQ(vOpened.arg, win);
    XXSearch(win, Request("", 2), 0);
    EXPECT_EQ(vOpened.count, 2);
    EXPECT_EQ(vFreed, 1);
    EXPECT_TRUE(fake.interp.lines.empty());
}

TEST_F(Search, ARequestSetsTextAndDirectionAndIsReleased) {
    struct Step {
        const char *text;
        long direction;
        int ask;
        std::vector<std::string> lines;  // issued by this step
        int opened;                      // dialogs opened by this step
    } steps[] = {
        {"main", 0, 0, {"/main"}, 0},   // forward at first
        {"", 1, 0, {"?main"}, 0},       // an empty text keeps the last one
        {"loop", 0, 0, {"?loop"}, 0},   // direction 0 keeps backward
        {"x", 7, 0, {"/x"}, 0},         // any other value is forward
        {"y", 1, 1, {}, 1},             // asking opens the dialog instead
    };
    for (const Step &s : steps) {
        fake.interp.lines.clear();
        int opened = vOpened.count, freed = vFreed;
        XXSearch(win, Request(s.text, s.direction), s.ask);
        EXPECT_EQ(fake.interp.lines, s.lines) << s.text;
        EXPECT_EQ(vOpened.count - opened, s.opened) << s.text;
        EXPECT_EQ(vFreed - freed, 1) << s.text;
    }
    EXPECT_EQ(search_command_text(), "?y");
    fake.interp.lines.clear();
    XXSearch(win, nullptr, 0);
    EXPECT_EQ(fake.interp.lines, std::vector<std::string>{"?y"});
}

TEST_F(Search, ARequestTextWithoutTerminatorIsTakenUpTo200Characters) {
    auto *r = Request("", 0);
    std::memset(r->text, 'a', sizeof r->text);
    XXSearch(win, r, 0);
    ASSERT_EQ(fake.interp.lines.size(), 1u);
    EXPECT_EQ(fake.interp.lines[0], "/" + std::string(200, 'a'));
}

}  // namespace
