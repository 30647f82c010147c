// The stream-to-terminal dialog's handler without a display: which streams
// it lists and how, marking rows, and what OK and Cancel attach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exec/ios.h"
#include "gui/datawin/termsel.h"
#include "gui/datawin/termwin.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

class TermSel : public ::testing::Test {
protected:
    void SetUp() override
    {
        xvt_test_reset(false);
        DeleteAllRes();
        ios_init_admin(nullptr);
    }
    void TearDown() override
    {
        ios_free_all();
        DeleteAllRes();
    }
    void Event(int type, int id = 0, int detail = 0)
    {
        rgui_event_t ev{};
        ev.type = type;
        ev.id = static_cast<int16_t>(id);
        ev.detail = detail;
        ev.context = context;
        ios_terminal_select_event_handler(nullptr, &ev);
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const TermSelRow &r : termsel_rows())
            rows.push_back(termsel_row_text(r));
        return rows;
    }
    TermSelContext ctx{nullptr, "#7", 0};
    void *context = &ctx;
};

TEST_F(TermSel, NoStreamInUseListsNothingAndOkAttachesNothing)
{
    Event(M_CREATE);
    EXPECT_TRUE(Rows().empty());
    Event(M_CONTROL, 1);
    EXPECT_EQ(ctx.result, 1);
    EXPECT_EQ(ios_terminal_has_mapped_streams("#7"), 0);
}

TEST_F(TermSel, ListsStreamsWithoutATerminalAndOkAttachesTheMarkedOnes)
{
    int mapped = ios_wopen(IOS_FIO, "Busy");
    int plain = ios_open(IOS_FIO, "", 0, nullptr, nullptr);
    int dio = ios_open(IOS_DIO, "", 0, nullptr, nullptr);
    ASSERT_GE(mapped, 0);
    ASSERT_GE(plain, 0);
    ASSERT_GE(dio, 0);
    Event(M_CREATE);
    char fio[32], dio_row[32];
    snprintf(fio, sizeof fio, "  %5d FIO ", plain);
    snprintf(dio_row, sizeof dio_row, "  %5d DIO ", dio);
    // By kind, then number; the stream with a terminal is not listed.
    ASSERT_EQ(Rows(), (std::vector<std::string>{fio, dio_row}));

    termsel_flip(nullptr, 1);
    snprintf(dio_row, sizeof dio_row, "* %5d DIO ", dio);
    EXPECT_EQ(Rows()[1], dio_row);
    Event(M_CONTROL, 1);
    EXPECT_EQ(ctx.result, 1);
    EXPECT_STREQ(ios_get_terminal(dio, IOS_DIO), "#7");
    EXPECT_EQ(ios_get_terminal(plain, IOS_FIO), nullptr);
    EXPECT_STREQ(ios_get_terminal(mapped, IOS_FIO), "Busy");
}

TEST_F(TermSel, CancelAndTheNoContextOpeningAttachNothing)
{
    int plain = ios_open(IOS_FIO, "", 0, nullptr, nullptr);
    ASSERT_GE(plain, 0);
    Event(M_CREATE);
    termsel_flip(nullptr, 0);
    Event(M_CONTROL, 2);
    EXPECT_EQ(ctx.result, 0);
    EXPECT_EQ(ios_get_terminal(plain, IOS_FIO), nullptr);

    context = nullptr;
    Event(M_CREATE);
    termsel_flip(nullptr, 0);
    Event(M_CONTROL, 1);
    EXPECT_EQ(ios_get_terminal(plain, IOS_FIO), nullptr);
}

TEST_F(TermSel, RowsShowTheHostFile)
{
    TermSelRow row{1, 12, IOS_FSS, "data/in.txt"};
    EXPECT_EQ(termsel_row_text(row), "*    12 FSS data/in.txt");
}

} // namespace
